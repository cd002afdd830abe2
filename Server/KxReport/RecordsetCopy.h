// Disconnected copies of a report's recordsets: an empty recordset with the source's fields (name,
// type, defined size, attributes, precision and scale), opened optimistic and static, and the walk
// that fills it from the source's current row to its end. The catalogue filters rows this way and
// every report's localisation fills its Formatted columns this way.
#pragma once
#include <functional>
#include <memory>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Recordset;
}

namespace kx::reports {

std::shared_ptr<ado::Recordset> emptyLike(ado::Recordset& source);

// For each source row from the current one (none when the source is empty): `keep` decides whether
// the row is copied; `value` gives the value of field i (upper-cased name given) for a copied row.
// The source is left at its end, the copy on its first row when it has any.
using KeepRow = std::function<bool()>;
using FieldValue = std::function<Variant(std::int32_t index, const std::string& upperName)>;
std::shared_ptr<ado::Recordset> copyRows(ado::Recordset& source, const KeepRow& keep, const FieldValue& value);

}  // namespace kx::reports
