// The Formatted... columns of the report procedures: empty texts that a report's localisation fills,
// declared wide enough for what it writes.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Platform/ado/ProcedureCall.h"

namespace kx::db {

inline constexpr std::int32_t kBlockSize = 1000;  // an address block
inline constexpr std::int32_t kTextSize = 200;    // a date, a number, an amount

// The columns as wide texts (name, size).
inline std::vector<ado::ColumnType> formatted(const std::vector<std::pair<const char*, std::int32_t>>& columns) {
    std::vector<ado::ColumnType> types;
    for (const auto& [name, size] : columns) types.push_back({name, ado::adVarWChar, size});
    return types;
}

// The columns of a select list: ", '' AS FormattedCreateDate, ...".
inline std::string placeholders(const std::vector<ado::ColumnType>& columns) {
    std::string text;
    for (const auto& c : columns) text += ", '' AS " + c.name;
    return text;
}

}  // namespace kx::db
