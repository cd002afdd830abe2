// A supplier as the buying side sees it: its row with its address, read by id or listed. The dispatch,
// trading-network, terms, tolerance and limit values are held for the caller only.
#pragma once
#include "Server/KxCom/KxCom.h"

namespace kx::com {

class SupplierView : public RecordFrame, public ISupplierView {
public:
    SupplierView();
    bool GetData(const std::shared_ptr<IKxSession>& Session, const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
