// "KxWF03.BorgSupplierApprover": an approver per supplier the requisition's lines buy from.
#pragma once
#include "Server/KxWF/LineScopedRule.h"

namespace kx::wf {

class BorgSupplierApprover : public LineScopedRule {
public:
    BorgSupplierApprover();
};

}  // namespace kx::wf
