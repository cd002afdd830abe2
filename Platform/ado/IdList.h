// Lists of ids that callers pass as text ("5, 8, 9"): parsed into integers and bound as values, never
// written into a statement, so a list cannot carry SQL.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx::ado {

class IdList {
public:
    // The ids of a comma-separated list (blanks around each allowed; "" is the empty list), or
    // std::nullopt when an item is not a whole number of 32 bits.
    static std::optional<std::vector<std::int32_t>> parse(std::string_view text);
    // "(?, ?, ?)" for an IN clause with one marker per id, or "(NULL)" for no id (which matches nothing).
    static std::string markers(std::size_t count);
    static VariantList values(const std::vector<std::int32_t>& ids);
    // The list as callers pass it ("5, 8, 9"; "" for none), in the order given: what parse reads back.
    template <class Ids>
    static std::string text(const Ids& ids) {
        std::string out;
        for (const std::int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
        return out;
    }
};

}  // namespace kx::ado
