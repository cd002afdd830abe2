// "KxWF03.BorgSpecialApprover": one approver for the requisition's special-request lines: the first
// qualifying row of the organization's special-item approvers.
#pragma once
#include "Server/KxWF/LineScopedRule.h"

namespace kx::wf {

class BorgSpecialApprover : public LineScopedRule {
public:
    BorgSpecialApprover();
};

}  // namespace kx::wf
