// The purchase-order report's layout: the order's header, bill-to, ship-to and supplier blocks on every
// page, one block per order line with its delivery details, under each line its smart-form values
// (read by the layout itself), and the order total at the end.
#pragma once
#include <memory>

#include "Server/KxReport/LineSubReport.h"

namespace kx::reports {

class POLayout : public ReportLayout {
public:
    POLayout();

private:
    void design();
    void formatDetail();

    std::shared_ptr<LineSubReport> smartForm_;
};

}  // namespace kx::reports
