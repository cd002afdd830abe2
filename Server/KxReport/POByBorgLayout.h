// The orders-by-organization layout: organization and submitter groups, one line per order, a subtotal
// in the report currency after each group and the grand total at the end.
#pragma once
#include "Server/KxReport/SummaryLayout.h"

namespace kx::reports {

class POByBorgLayout : public SummaryLayout {
public:
    POByBorgLayout();

private:
    void design();
};

}  // namespace kx::reports
