// A manufacturer of goods, read by id or listed; nothing is written.
#pragma once
#include "Server/KxCom/KxCom.h"

namespace kx::com {

class Mfr : public RecordFrame, public IMfr {
public:
    Mfr();
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
