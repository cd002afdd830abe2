// A user's link to one payment method with its priority; the lookups of a user's links and card
// expiry, and the one update of the library: a card's expiry and priority.
#pragma once
#include "Server/KxCom/KxCom.h"

namespace kx::com {

class UserPaymentMethod : public RecordFrame, public IUserPaymentMethod {
public:
    UserPaymentMethod();
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetDatabySysUserIDPayMethID(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID, std::int32_t p_PaymentMethodID,
        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetDatabySysUserID(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_SysUserID,
                                                       const Variant& p_CustomData = Variant::missing()) override;
    bool SetCreditCardValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID,
                             std::int32_t p_PaymentMethodID, const Variant& p_CCExpiration, std::int32_t p_Priority,
                             const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
