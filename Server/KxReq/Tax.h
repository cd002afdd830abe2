// The default tax component: a line's sales tax from its own rate, quantity and unit price, written
// into the line's SalesTaxAmt. The session and the requisition header are for replacement components.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class Tax : public utility::ClassFrame, public ITax {
public:
    Tax();
    bool CalcTax(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqHeader>& p_Req,
                 const std::shared_ptr<IReqItem>& p_ReqItem, const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
