// The requisition report's layout: the requisition's header on every page, one block per line
// (quantities and amounts, delivery and payment details, bill-to, ship-to and supplier blocks), and
// under each line its smart-form values and its cost distribution, whose rows the layout reads itself.
#pragma once
#include <memory>

#include "Server/KxReport/LineSubReport.h"

namespace kx::reports {

class ReqLayout : public ReportLayout {
public:
    ReqLayout();

private:
    void design();
    void formatDetail();

    std::shared_ptr<LineSubReport> smartForm_;
    std::shared_ptr<LineSubReport> costDistribution_;
};

}  // namespace kx::reports
