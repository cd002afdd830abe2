// A payment instrument a user charges purchases to; read by id, listed, or listed for a user and a
// supplier. Nothing is written.
#pragma once
#include "Server/KxCom/KxCom.h"

namespace kx::com {

class PaymentMethod : public RecordFrame, public IPaymentMethod {
public:
    PaymentMethod();
    void LetProperty(const std::string& name, const Variant& value) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListByUserIDAndSupplierID(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngSupplierID, std::int32_t p_SysUserID,
        const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
