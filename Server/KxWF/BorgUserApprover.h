// "KxWF03.BorgUserApprover": the spending-limit chain. When a requisition's total exceeds its
// requisitioner's spending limit, the walk goes up from the requisitioner through each user's first
// qualifying spending-limit approver until one whose approval limit (converted into the
// requisitioner's currency) covers the total; every approver met is one step, in walk order. The steps
// cover the whole requisition.
#pragma once
#include "Server/KxWF/ApproverRule.h"

namespace kx::wf {

class BorgUserApprover : public ApproverRule {
public:
    BorgUserApprover() : ApproverRule("BorgUserApprover") {}

    std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_lReqID) override;
    std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                  const Variant&) override {
        return nullptr;
    }
};

}  // namespace kx::wf
