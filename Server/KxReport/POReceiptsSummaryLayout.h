// The order summary at the head of the receipts report: the order's number, supplier and receive
// status once, then one row per order line with its ordered, received and packing-slip quantities.
// An order without lines cancels the summary's run, so it prints nothing.
#pragma once
#include "Server/KxReport/ReportLayout.h"

namespace kx::reports {

class POReceiptsSummaryLayout : public ReportLayout {
public:
    POReceiptsSummaryLayout();
};

}  // namespace kx::reports
