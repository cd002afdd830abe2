// The library's module procedures.
#pragma once
#include <memory>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Recordset;
}

namespace kx::wf {

// The dates the workflow stores for "not set", where a column takes no Null: 1800-01-01 for a start or
// creation date, 4000-01-01 for an end or due date (a step that has not ended, a delegation without end).
inline constexpr Date kBeginningOfTime{-36522.0};
inline constexpr Date kEndOfTime{767011.0};

// A static, optimistic recordset of its own with the source's fields (name, type, defined size,
// attributes, precision, scale) and rows, on its first row; the source is left at its end. Nothing
// for nothing. A defined size beyond 32767 fails with the overflow error.
std::shared_ptr<ado::Recordset> CopyToUpdatableRecordset(const std::shared_ptr<ado::Recordset>& source);

}  // namespace kx::wf
