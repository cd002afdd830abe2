#include "Server/KxCom/UserPaymentMethod.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxCom/CardHolder.h"
#include "Server/KxCom/OrganizationReach.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::com {
namespace {

const std::vector<FieldSpec> kFields = {
    {"SysUserID", "SysUserID", FieldType::Long},
    {"PaymentMethodID", "PaymentMethodID", FieldType::Long},
    {"Priority", "Priority", FieldType::Long},
};

}  // namespace

UserPaymentMethod::UserPaymentMethod() : RecordFrame({"UserPaymentMethod", std::string(kComTitle)}, kFields) {}

// No row is still True: the link reads as no user at the first priority. The procedure takes the value of
// PaymentMethodID as the user whose links it reads, so that user must be in the session's reach.
bool UserPaymentMethod::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    constexpr std::string_view member = "IUserPaymentMethod_GetData";
    return run<Outcome::FailureOnly>(
        member,
        [&] {
            requireUserInReach(p_Session, vb::CLng(field("PaymentMethodID")), location(member));
            const bool found = load(member, p_Session, "UserPaymentMethod_Sel", {{field("PaymentMethodID")}});
            if (found || !Success()) return found;
            assign("SysUserID", Variant(0));
            assign("Priority", Variant(1));
            return true;
        },
        false);
}

// The three members below pass the own-cards check with 0 as with the caller's own id, but send the user
// named as given: 0 is no one's, so it finds nothing and writes nothing (the supplier list of
// PaymentMethod is the one that reads 0 as the caller).
std::shared_ptr<ado::Recordset> UserPaymentMethod::GetDatabySysUserIDPayMethID(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID, std::int32_t p_PaymentMethodID,
    const Variant&) {
    return run<Outcome::FailureOnly>("GetDatabySysUserIDPayMethID", [&] {
        auto& s = utility::required(p_Session);
        requireOwnCards(s, p_SysUserID);
        return list("GetDatabySysUserIDPayMethID", p_Session, "UserPaymentMethod_Sel_CCExp",
                    {{Variant(p_SysUserID), Variant(p_PaymentMethodID)}}, true);
    });
}

std::shared_ptr<ado::Recordset> UserPaymentMethod::GetDatabySysUserID(const std::shared_ptr<IKxSession>& p_Session,
                                                                      std::int32_t p_SysUserID, const Variant&) {
    return run<Outcome::FailureOnly>("GetDatabySysUserID", [&] {
        auto& s = utility::required(p_Session);
        requireOwnCards(s, p_SysUserID);
        return list("GetDatabySysUserID", p_Session, "UserPaymentMethod_Sel", {{Variant(p_SysUserID)}}, true);
    });
}

// The priority goes before the expiry, as the procedure takes them; the expiry is passed as given.
bool UserPaymentMethod::SetCreditCardValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID,
                                            std::int32_t p_PaymentMethodID, const Variant& p_CCExpiration,
                                            std::int32_t p_Priority, const Variant&) {
    return run<Outcome::Untouched>(
        "SetCreditCardValues",
        [&] {
            auto& s = utility::required(p_Session);
            requireOwnCards(s, p_SysUserID);
            utility::requireSignedIn(p_Session, location("SetCreditCardValues"));
            const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
            data->setConnString(s.ConnectionString());
            const bool done = data->SqlExecSp(
                "UserPaymentMethod_Upd_CCExp",
                {{Variant(p_SysUserID), Variant(p_PaymentMethodID), Variant(p_Priority), p_CCExpiration}});
            setSuccess(done && data->Success());
            if (!Success()) recordFailureOf("SetCreditCardValues", *data);
            setDirty(false);
            return Success();
        },
        false, [&] { setSuccess(false); });
}

const DispatchTable& UserPaymentMethod::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<UserPaymentMethod>()
            .extends(recordMembers(kFields))
            .method("GetData", &UserPaymentMethod::GetData, {Variant::missing()})
            .method("GetDatabySysUserIDPayMethID", &UserPaymentMethod::GetDatabySysUserIDPayMethID,
                    {Variant::missing()})
            .method("GetDatabySysUserID", &UserPaymentMethod::GetDatabySysUserID, {Variant::missing()})
            .method("SetCreditCardValues", &UserPaymentMethod::SetCreditCardValues, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxCom03.UserPaymentMethod", UserPaymentMethod);

}  // namespace kx::com
