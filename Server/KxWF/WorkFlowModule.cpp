/*
 * Copies a recordset into a new one that can be edited, first the field layout and then the rows,
 * matching values by field position.
 */
#include "Server/KxWF/WorkFlowModule.h"

#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"

namespace kx::wf {

std::shared_ptr<ado::Recordset> CopyToUpdatableRecordset(const std::shared_ptr<ado::Recordset>& source) {
    if (!source) return nullptr;
    auto copy = ado::emptyRecordsetLike(*source, {{.attributes = true, .precisionAndScale = true, .integerSizes = true},
                                                  ado::Opening::StaticOptimistic});
    // Leaves before the closing MoveFirst, which ADO answers with an error on a recordset without
    // rows.
    if (ado::holdsNoRow(*source)) return copy;
    const std::int32_t count = source->Fields()->Count();
    for (; !source->Eof(); source->MoveNext()) {
        copy->AddNew();
        for (std::int32_t i = 0; i < count; ++i) copy->setCollect(Variant(i), source->Collect(Variant(i)));
        copy->Update();
    }
    copy->MoveFirst();
    return copy;
}

}  // namespace kx::wf
