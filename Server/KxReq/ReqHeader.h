// The header of one requisition as a property bag: identity, name and number, status, requisitioner and
// submitter, dates, justification, the edit lock's holder and five free fields. Requisition.GetHeader
// fills it from the header view; AddHeader and UpdateHeader send it.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqHeader : public utility::RecordFrame, public IReqHeader {
public:
    ReqHeader();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
