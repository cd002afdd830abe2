// The header of one purchase order as a property bag; PurchaseOrder.GetHeader fills it and UpdateHeader saves it.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POHeader : public utility::RecordFrame, public IPOHeader {
public:
    POHeader();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::po
