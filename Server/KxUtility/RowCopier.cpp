#include "Server/KxUtility/RowCopier.h"

#include "Platform/ado/Recordset.h"

namespace kx::utility {
namespace {

constexpr std::size_t kUnresolved = static_cast<std::size_t>(-1);

}  // namespace

RowCopier::RowCopier(const std::vector<FieldSpec>& fields) : fields_(fields), columns_(fields.size(), kUnresolved) {}

void RowCopier::copy(ado::Recordset& rows, IRecord& record) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldSpec& spec = fields_[i];
        if (spec.column.empty()) continue;
        if (columns_[i] == kUnresolved) columns_[i] = rows.fieldIndex(Variant(spec.column));
        record.LetProperty(spec.name, columnValue(spec, rows.heldValue(columns_[i])));
    }
}

}  // namespace kx::utility
