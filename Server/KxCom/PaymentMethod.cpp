#include "Server/KxCom/PaymentMethod.h"

#include "Database/CardCipher.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxCom/CardHolder.h"
#include "Server/KxUtility/DocumentAccess.h"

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

// Only a user the card is linked to opens it, and only here, after that check: the procedure hands out
// the sealed texts. A card that cannot be opened copies nothing into the record.
bool PaymentMethod::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    constexpr std::string_view member = "IPaymentMethod_GetData";
    return run<Outcome::FailureOnly>(
        member,
        [&] {
            auto& s = utility::required(p_Session);
            const Variant id = field("PaymentMethodID");
            const auto link = dataFor(p_Session);
            link->SqlExecSpRs("UserPaymentMethod_Sel_CCExp", {{Variant(s.UserID()), id}});
            if (!link->Success()) utility::raiseFailureOf(*link);
            if (link->NoRows()) refuseCards();
            // Opens the card in the clear: a session object kept past sign-out opens nothing.
            utility::requireSignedIn(p_Session, location(member));

            const auto data = dataFor(p_Session);
            const auto row = data->SqlExecSpRs("PaymentMethod_Sel", {{id}});
            if (!data->Success()) {
                setDirty(false);
                recordFailureOf(member, *data);
                setSuccess(false);
                return false;
            }
            setSuccess(true);
            setDirty(false);
            if (data->NoRows()) return false;
            const auto opened = [&](const char* column) {
                const Variant sealed = utility::required(row).Collect(Variant(column));
                if (sealed.isNull()) return std::string();
                return db::CardCipher::open(vb::CStr(sealed),
                                            db::CardCipher::binding("PaymentMethod", vb::CLng(id), column));
            };
            const std::string number = opened("CreditNum"), authCode = opened("CardAuthCode");
            copyRow(*row);
            assign("CreditNum", Variant(number));
            assign("CardAuthCode", Variant(authCode));
            return true;
        },
        false);
}

// The cards of the session's organization, of those below it and of their users, masked.
std::shared_ptr<ado::Recordset> PaymentMethod::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    constexpr std::string_view member = "IPaymentMethod_GetList";
    return run<Outcome::FailureOnly>(member, [&] {
        utility::requireSignedIn(p_Session, location(member));
        return list(member, p_Session, "PaymentMethod_Lst_Reach", {{Variant(p_Session->BorgID())}}, true);
    });
}

std::shared_ptr<ado::Recordset> PaymentMethod::GetListByUserIDAndSupplierID(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngSupplierID, std::int32_t p_SysUserID,
    const Variant&) {
    return run<Outcome::FailureOnly>("GetListByUserIDAndSupplierID", [&] {
        auto& s = utility::required(p_Session);
        requireOwnCards(s, p_SysUserID);
        return list("GetListByUserIDAndSupplierID", p_Session, "PaymentMethod_Lst_UserSupp",
                    {{Variant(cardHolder(s, p_SysUserID)), Variant(plngSupplierID)}});
    });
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
