#include "Platform/ado/EmptyRecordset.h"

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

void append(Recordset& rs, const FieldShape& shape) {
    const auto fields = rs.Fields();
    fields->Append(shape.name, shape.type, shape.definedSize, shape.attributes);
    if (!shape.precision && !shape.numericScale) return;
    const auto added = fields->Item(Variant(static_cast<std::int32_t>(rs.fieldCount()) - 1));
    if (shape.precision) added->setPrecision(*shape.precision);
    if (shape.numericScale) added->setNumericScale(*shape.numericScale);
}

FieldShape shapeOf(Field& field, const CopiedParts& copied) {
    FieldShape shape{field.Name(), field.Type(), field.DefinedSize()};
    if (copied.integerSizes) {
        shape.type = vb::CInt(Variant(shape.type));
        shape.definedSize = vb::CInt(Variant(shape.definedSize));
    }
    if (copied.attributes) shape.attributes = field.Attributes();
    if (copied.precisionAndScale) {
        shape.precision = field.Precision();
        shape.numericScale = field.NumericScale();
    }
    return shape;
}

void finish(Recordset& rs, Opening opening) {
    if (opening == Opening::Closed) return;
    if (opening == Opening::StaticOptimistic) {
        rs.setLockType(adLockOptimistic);
        rs.setCursorType(adOpenStatic);
    }
    rs.Open();
}

}  // namespace

std::shared_ptr<Recordset> emptyRecordsetLike(Recordset& source, const EmptyRecordsetOptions& options) {
    auto copy = std::make_shared<Recordset>();
    const auto fields = source.Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i)
        append(*copy, shapeOf(*fields->Item(Variant(i)), options.copied));
    finish(*copy, options.opening);
    return copy;
}

std::shared_ptr<Recordset> emptyRecordset(std::span<const FieldShape> fields, Opening opening) {
    auto rs = std::make_shared<Recordset>();
    for (const auto& shape : fields) append(*rs, shape);
    finish(*rs, opening);
    return rs;
}

}  // namespace kx::ado
