// A record of fixed columns built for a page from business properties (a bill-to point, an approval
// header): client-side, not connected, opened without a source, holding one added row.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Recordset;
}

namespace kx::ui {

struct FixedColumn {
    std::string name;
    std::int32_t type;
    std::int32_t definedSize;
    Variant value;
};

enum class RowState {
    Saved,  // Update called: the row is the recordset's first
    Added,  // left as AddNew left it, for the pages that read the new row without moving
};

// The columns in order, each with attributes -1, then one row of their values. A text column is as wide
// as stated, or as its value when that is longer: a long value is shown whole rather than failing the
// page.
std::shared_ptr<ado::Recordset> oneRowRecord(const std::vector<FixedColumn>& columns, RowState state);

}  // namespace kx::ui
