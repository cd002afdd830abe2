// One requisition line as a property bag of 80 properties, the same the line row's columns fill. The
// ordered quantity is held and read as a Decimal (Null and an unwritten one read as 0).
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqItem : public utility::RecordFrame, public IReqItem {
public:
    ReqItem();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
