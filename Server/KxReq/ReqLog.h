// One entry of a requisition's log on its way in: source, category and comment.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqLog : public utility::RecordFrame, public IReqLog {
public:
    ReqLog();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
