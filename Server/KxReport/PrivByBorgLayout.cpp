/*
 * Builds the privilege listing as four nested groups over a detail line, and decides for each row,
 * as the detail is formatted, whether that line prints. The groups follow the order in which they
 * are added, so the rows should arrive sorted by organization, user, role and scope.
 */
#include "Server/KxReport/PrivByBorgLayout.h"

#include "Platform/com/VbString.h"
#include "Platform/report/DataControl.h"

namespace kx::reports {

PrivByBorgLayout::PrivByBorgLayout() : ReportLayout("arPrivByBorg") {
    design();
    report::Section& detail = section("Detail");
    detail.onFormat = [this, &detail] {
        // Trimmed first, so a description of blanks alone counts as none.
        if (!vb::Trim(textBox("txtPrivilegeDescription").Text()).empty()) {
            // Set again for each described row, because an earlier row may have hidden the
            // section.
            detail.visible = true;
            return;
        }
        detail.visible = false;
        detail.height = 0;
    };
}

void PrivByBorgLayout::design() {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 500);
    addBandTitle(header, "lblTitle", "Privileges By Buying Organization/User");
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 240);
    detail.add<report::DataControl>("dcPrivByBorg");
    addField(detail, "txtPrivilegeDescription", "PrivilegeDescription", {1200, 0, 8500, 0}).font.size = 8;
    addPrintDateFooter();
    addSection(report::SectionType::ReportFooter, "ReportFooter", 0);

    // Each level starts 300 further right, at 0, 300, 600 and 900, with the privilege line at
    // 1200. The widths shrink to match, so each ends at 9700, as 300 + 900 + 8500 does for the
    // user.
    report::Section& borg = addGroup("ghBorgName", "GroupFooter1", "BorgName", 420);
    addPairs(borg, {{"lblBorg", "Buying Organization:", "txtBorgName", "BorgName", 0, 40}}, 2400, 7300);
    addRule(borg, "Line1", 360);
    setFont({"lblBorg", "txtBorgName"}, 11, true);
    report::Section& user = addGroup("ghUserName", "GroupFooter2", "Name", 300);
    addPairs(user, {{"lblUser", "User:", "txtName", "Name", 300, 20}}, 900, 8500);
    setFont({"lblUser", "txtName"}, 10, true);
    report::Section& role = addGroup("ghRoleName", "GroupFooter3", "RoleName", 300);
    addPairs(role, {{"lblRole", "Role:", "txtRoleName", "RoleName", 600, 20}}, 900, 8200);
    setFont({"lblRole", "txtRoleName"}, 10, true);
    report::Section& scope = addGroup("ghScope", "GroupFooter4", "ScopeName", 280);
    addPairs(scope, {{"lblPrivileges", "Privileges within scope: ", "txtScopeName", "ScopeName", 900, 10}}, 2400, 6400);
    setFont({"lblPrivileges", "txtScopeName"}, 9, false);
}

}  // namespace kx::reports
