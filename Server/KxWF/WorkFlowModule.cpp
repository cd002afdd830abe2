#include "Server/KxWF/WorkFlowModule.h"

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"

namespace kx::wf {

std::shared_ptr<ado::Recordset> CopyToUpdatableRecordset(const std::shared_ptr<ado::Recordset>& source) {
    if (!source) return nullptr;
    auto copy = std::make_shared<ado::Recordset>();
    const auto fields = source->Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) {
        const auto field = fields->Item(Variant(i));
        // The type and the size are held as 16-bit integers.
        const std::int16_t type = vb::CInt(Variant(field->Type()));
        const std::int16_t size = vb::CInt(Variant(field->DefinedSize()));
        copy->Fields()->Append(field->Name(), type, size, field->Attributes());
        const auto added = copy->Fields()->Item(Variant(field->Name()));
        added->setPrecision(field->Precision());
        added->setNumericScale(field->NumericScale());
    }
    copy->setLockType(ado::adLockOptimistic);
    copy->setCursorType(ado::adOpenStatic);
    copy->Open();
    if (source->Bof() && source->Eof()) return copy;
    const std::int32_t count = fields->Count();
    for (; !source->Eof(); source->MoveNext()) {
        copy->AddNew();
        for (std::int32_t i = 0; i < count; ++i) copy->setCollect(Variant(i), source->Collect(Variant(i)));
        copy->Update();
    }
    copy->MoveFirst();
    return copy;
}

}  // namespace kx::wf
