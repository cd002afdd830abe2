/*
 * Copies recordsets row by row into a new one of the same shape, with the caller's callbacks
 * choosing the rows and supplying the values. Both callbacks read the source's current row, so
 * they must not move it.
 */
#include "Server/KxReport/RecordsetCopy.h"

#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbString.h"

namespace kx::reports {

std::shared_ptr<ado::Recordset> emptyLike(ado::Recordset& source) {
    return ado::emptyRecordsetLike(source,
                                   {{.attributes = true, .precisionAndScale = true}, ado::Opening::StaticOptimistic});
}

std::shared_ptr<ado::Recordset> copyRows(ado::Recordset& source, const KeepRow& keep, const FieldValue& value) {
    auto copy = emptyLike(source);
    if (ado::holdsNoRow(source)) return copy;
    std::vector<std::string> names;
    const auto fields = source.Fields();
    // Upper-cased once here rather than for each row.
    for (std::int32_t i = 0; i < fields->Count(); ++i) names.push_back(vb::UCase(fields->Item(Variant(i))->Name()));
    bool any = false;
    for (; !source.Eof(); source.MoveNext()) {
        if (!keep()) continue;
        copy->AddNew();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(names.size()); ++i)
            copy->setCollect(Variant(i), value(i, names[static_cast<std::size_t>(i)]));
        copy->Update();
        any = true;
    }
    // Moving to the first row of an empty recordset is an error in ADO, so a copy without rows
    // stays as opened.
    if (any) copy->MoveFirst();
    return copy;
}

}  // namespace kx::reports
