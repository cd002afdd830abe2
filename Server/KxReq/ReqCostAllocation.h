// One account-assignment allocation of a requisition line as a property bag. Its Delete removes every
// allocation of the line it names, under the requisition's edit privilege with its scope.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

// The allocation's properties, the row's columns they come from, in the order its store takes them.
const std::vector<utility::FieldSpec>& allocationFields();

class ReqCostAllocation : public utility::RecordFrame, public IReqCostAllocation {
public:
    ReqCostAllocation();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
