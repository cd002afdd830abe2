// The filters of the document lists a page asks for: the names it sends as text literals' bodies, the
// filters matched anywhere in a column, and the lists of ids. Every value is bound, never spliced.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Platform/ado/IdList.h"
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {

// A name filter comes as a text literal's body, its quotes doubled; read it back (SqlText says why).
inline std::string literalBody(const Variant& value) { return ado::SqlText::undoubledQuotes(vb::CStr(value)); }

// " AND <column> LIKE ?" for each (column, text) whose text is not blank, the text matched anywhere.
inline void addContains(ado::ProcedureCall& call, std::string& sql, VariantList& values,
                        const std::vector<std::pair<std::string, std::string>>& filters) {
    for (const auto& [column, text] : filters) {
        if (vb::Trim(text).empty()) continue;
        sql += " AND " + call.like(column);
        values.push_back(Variant(ado::LikePattern::contains(text)));
    }
}

// " AND <column> IN (...)" when the list holds ids; an empty list filters nothing.
inline void addAnyOf(std::string& sql, VariantList& values, const std::string& column,
                     const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return;
    sql += " AND " + column + " IN " + ado::IdList::markers(ids.size());
    for (const Variant& v : ado::IdList::values(ids)) values.push_back(v);
}

}  // namespace kx::db
