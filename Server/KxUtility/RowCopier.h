// copyRowInto for the rows of one result, row after row: each field's column is looked up by name once,
// when a row first needs it, and found by position after that (a read of thousands of rows looked up
// every column of every row by name). The same writes, conversions and failures as copyRowInto.
#pragma once
#include <cstddef>
#include <vector>

#include "Server/KxUtility/RecordFrame.h"

namespace kx::utility {

class RowCopier {
public:
    explicit RowCopier(const std::vector<FieldSpec>& fields);
    // Copies the current row of `rows`, the result every call of this copier reads, into the record.
    void copy(ado::Recordset& rows, IRecord& record);

private:
    const std::vector<FieldSpec>& fields_;
    std::vector<std::size_t> columns_;  // each field's column position; kUnresolved until a row needs it
};

}  // namespace kx::utility
