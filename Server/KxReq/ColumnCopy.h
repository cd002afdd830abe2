// Copying a result row into a record by column name, with the null-safe conversions the requisition
// reads its rows with: a Null number, flag or date becomes its type's empty value; a text loses its
// leading blanks only (a Null text is empty).
#pragma once
#include <vector>

#include "Platform/com/Variant.h"
#include "Server/References/KxReq03.h"

namespace kx::ado {
class Recordset;
}

namespace kx::req {

enum class Conversion { Long, Date, Boolean, Double, Currency, Single, Text, TextToLong };

struct ColumnCopy {
    const char* property;
    const char* column;  // looked up without regard to case
    Conversion conversion;
};

Variant convertColumn(Conversion conversion, const Variant& value);

// Sets each property from its column, in the table's order. A missing column, a value that does not
// convert or a property that refuses it raises; the properties set before stay.
void copyColumns(IRecord& record, ado::Recordset& row, const std::vector<ColumnCopy>& table);

// The 80 columns of a line row and the line record's properties they fill.
const std::vector<ColumnCopy>& lineColumns();

}  // namespace kx::req
