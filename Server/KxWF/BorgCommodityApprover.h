// "KxWF03.BorgCommodityApprover": an approver per commodity the requisition orders, once it orders at
// least the row's quantity of it.
#pragma once
#include "Server/KxWF/LineScopedRule.h"

namespace kx::wf {

class BorgCommodityApprover : public LineScopedRule {
public:
    BorgCommodityApprover();
};

}  // namespace kx::wf
