// The privileges-by-organization layout: organization, user, role and scope groups, each indented under
// the one above, and one line per privilege; a privilege without a description prints no line and
// takes no room.
#pragma once
#include "Server/KxReport/ReportLayout.h"

namespace kx::reports {

class PrivByBorgLayout : public ReportLayout {
public:
    PrivByBorgLayout();

private:
    void design();
};

}  // namespace kx::reports
