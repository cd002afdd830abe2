#include "Server/KxCom/PaymentMethod.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"

namespace kx::com {
namespace {

// In the order a row is read; the buyer's code, the user and the priority are the caller's alone.
const std::vector<FieldSpec> kFields = {
    {"PaymentMethodID", "PaymentMethodID", FieldType::Long},
    {"PaymentTypeID", "PaymentTypeID", FieldType::Long},
    {"CreditName", "CreditName"},
    {"CreditNum", "CreditNum"},
    {"CreditExpiration", "CreditExpiration", FieldType::Date},
    {"CorpCard", "CorpCard", FieldType::LongFlag},
    {"BuyerDesc", "BuyerDesc"},
    {"CardAuthCode", "CardAuthCode"},
    {"CardRefNum", "CardRefNum"},
    {"BuyerCode", ""},
    {"SysUserID", "", FieldType::Long},
    {"Priority", "", FieldType::Long},
};

}  // namespace

PaymentMethod::PaymentMethod() : RecordFrame({"PaymentMethod", std::string(kComTitle)}, kFields) {}

// The buyer's code is stored without marking the record: nothing reads the flag for it.
void PaymentMethod::LetProperty(const std::string& name, const Variant& value) {
    const bool dirty = IsDirty();
    RecordFrame::LetProperty(name, value);
    if (vb::EqualsText(name, "BuyerCode")) setDirty(dirty);
}

bool PaymentMethod::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        clearFields();
        return true;
    });
}

bool PaymentMethod::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return load("IPaymentMethod_GetData", p_Session, "PaymentMethod_Sel", {{field("PaymentMethodID")}});
}

std::shared_ptr<ado::Recordset> PaymentMethod::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return list("IPaymentMethod_GetList", p_Session, "PaymentMethod_Lst", {}, true);
}

std::shared_ptr<ado::Recordset> PaymentMethod::GetListByUserIDAndSupplierID(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngSupplierID, std::int32_t p_SysUserID,
    const Variant&) {
    const std::int32_t user = p_SysUserID == 0 && p_Session ? p_Session->UserID() : p_SysUserID;
    return list("GetListByUserIDAndSupplierID", p_Session, "PaymentMethod_Lst_UserSupp",
                {{Variant(user), Variant(plngSupplierID)}});
}

const DispatchTable& PaymentMethod::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<PaymentMethod>()
            .extends(recordMembers(kFields))
            .method("Clear", &PaymentMethod::Clear, {Variant::missing()})
            .method("GetData", &PaymentMethod::GetData, {Variant::missing()})
            .method("GetList", &PaymentMethod::GetList, {Variant::missing()})
            .method("GetListByUserIDAndSupplierID", &PaymentMethod::GetListByUserIDAndSupplierID, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxCom03.PaymentMethod", PaymentMethod);

}  // namespace kx::com
