// One entry of an order's log: Source, Category and Comment, stored as written; Add writes it (cut to
// 20, 10 and 255 characters) after asking the edit privilege over the order.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POLog : public utility::RecordFrame, public IPOLog {
public:
    POLog();
    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    bool Add(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
             const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::po
