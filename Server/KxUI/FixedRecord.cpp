/*
 * Builds a one-row ADO recordset in memory: the columns are appended, the recordset is opened
 * without a source, then the row is added and filled by position.
 */
#include "Server/KxUI/FixedRecord.h"

#include <algorithm>

#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ui {

std::shared_ptr<ado::Recordset> oneRowRecord(const std::vector<FixedColumn>& columns, RowState state) {
    auto record = std::make_shared<ado::Recordset>();
    record->setCursorLocation(ado::adUseClient);
    const auto fields = record->Fields();
    for (const FixedColumn& c : columns) {
        // A 40-character value in a text column stated as 35 gives width 40. A Null value, or a
        // column of another type, keeps the stated width.
        const std::int32_t width = c.value.isNull() || c.type != ado::adVarWChar
                                       ? c.definedSize
                                       : std::max<std::int32_t>(c.definedSize, vb::Len(vb::CStr(c.value)));
        fields->Append(c.name, c.type, width, ado::adFldUnspecified);
    }
    record->Open(Variant::missing(), Variant::missing(), ado::adOpenUnspecified, ado::adLockUnspecified,
                 ado::adCmdUnspecified);
    record->AddNew();
    for (std::size_t i = 0; i < columns.size(); ++i) record->setFieldValue(i, columns[i].value);
    if (state == RowState::Saved) record->Update();
    return record;
}

}  // namespace kx::ui
