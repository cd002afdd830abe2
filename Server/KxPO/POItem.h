// One purchase-order line as a property bag; the quantities are held and read as Decimals.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POItem : public utility::RecordFrame, public IPOItem {
public:
    POItem();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::po
