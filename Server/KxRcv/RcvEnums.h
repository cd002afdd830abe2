// "KxRcv03.RcvEnums": the library's two enumerations as a creatable class, so a script reads the
// document type and the new line's status by name instead of writing their numbers.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxRcv03.h"

namespace kx::rcv {

class RcvEnums : public utility::ClassFrame, public IRcvEnums {
public:
    RcvEnums();

    std::int32_t PurchaseOrder() const { return vlorPurchaseOrder; }
    std::int32_t ReceiptItemStatusID() const { return vlorReceiptItemStatusID; }

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::rcv
