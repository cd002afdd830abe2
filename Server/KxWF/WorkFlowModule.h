// The library's module procedures.
#pragma once
#include <memory>

namespace kx::ado {
class Recordset;
}

namespace kx::wf {

// A static, optimistic recordset of its own with the source's fields (name, type, defined size,
// attributes, precision, scale) and rows, on its first row; the source is left at its end. Nothing
// for nothing. A defined size beyond 32767 fails with the overflow error.
std::shared_ptr<ado::Recordset> CopyToUpdatableRecordset(const std::shared_ptr<ado::Recordset>& source);

}  // namespace kx::wf
