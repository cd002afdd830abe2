// "KxWF03.BorgCostCenterApprover": an approver per cost centre the requisition's cost distributions
// charge.
#pragma once
#include "Server/KxWF/LineScopedRule.h"

namespace kx::wf {

class BorgCostCenterApprover : public LineScopedRule {
public:
    BorgCostCenterApprover();
};

}  // namespace kx::wf
