/*
 * Builds the requisition line's property table from lineColumns(), the list that also drives the
 * copying of a stored row into a line, so a column added there becomes a property here without a
 * second edit.
 */
#include "Server/KxReq/ReqItem.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Server/KxReq/ReqTitle.h"

namespace kx::req {
namespace {

using utility::FieldType;

// TextToLong shares the Long case because what counts is the type held after conversion. The
// switch has no default, so a compiler can warn when Conversion gains a member.
FieldType typeOf(Conversion conversion) {
    switch (conversion) {
        case Conversion::Long:
        case Conversion::TextToLong: return FieldType::Long;
        case Conversion::Date: return FieldType::Date;
        case Conversion::Boolean: return FieldType::Boolean;
        case Conversion::Double: return FieldType::Decimal;  // the quantity, read as a Double, held as a Decimal
        case Conversion::Currency: return FieldType::Currency;
        case Conversion::Single: return FieldType::Single;
        case Conversion::Text: return FieldType::Text;
    }
    return FieldType::Text;
}

// The properties are the line row's: one table for both.
const std::vector<utility::FieldSpec>& itemFields() {
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<utility::FieldSpec> table = [] {
        std::vector<utility::FieldSpec> specs;
        for (const ColumnCopy& c : lineColumns()) specs.emplace_back(c.property, typeOf(c.conversion));
        return specs;
    }();
    return table;
}

}  // namespace

ReqItem::ReqItem() : RecordFrame({"ReqItem", std::string(kReqTitle)}, itemFields()) {}

const DispatchTable& ReqItem::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReqItem>().extends(recordMembers(itemFields())).build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqItem", ReqItem);

}  // namespace kx::req
