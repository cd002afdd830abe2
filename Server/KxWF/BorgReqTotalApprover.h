// "KxWF03.BorgReqTotalApprover": the approver by requisition total. The organization's rows are taken
// in order and the first that applies is the one approver: its total (in the approver's currency,
// converted into the organization's) is reached by the requisition's total, and its approver is of
// the requisition's organization or holds the approve privilege over child organizations. The step
// covers the whole requisition.
#pragma once
#include "Server/KxWF/ApproverRule.h"

namespace kx::wf {

class BorgReqTotalApprover : public ApproverRule {
public:
    BorgReqTotalApprover() : ApproverRule("BorgReqTotalApprover") {}

    std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_lReqID) override;
    std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                  const Variant&) override {
        return nullptr;
    }
};

}  // namespace kx::wf
