// The orders-by-commodity layout: root commodity, organization and submitter groups, one line per order
// line, quantity and amount subtotals after each group (the commodity's caption takes the first 50
// characters of its description) and grand totals at the end.
#pragma once
#include "Server/KxReport/SummaryLayout.h"

namespace kx::reports {

class POByCommodityLayout : public SummaryLayout {
public:
    POByCommodityLayout();

private:
    void design();
    // A group footer: its caption label, the hidden quantity and amount sums over the group, and the
    // shown texts under the quantity and extended columns.
    void addTotals(report::Section& footer, const std::string& prefix, const std::string& caption,
                   const std::string& group);
    void showTotals(const std::string& prefix);
};

}  // namespace kx::reports
