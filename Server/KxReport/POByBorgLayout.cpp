/*
 * Builds a grouped summary report whose totals come in pairs: a box that sums ReportPOAmount and a
 * formatted box that holds the printed text. design() creates the sections and controls in the
 * constructor; the footer handlers run later, when a footer is formatted, and pass both names of a
 * pair to showAmount. Sections and boxes are tied together by name strings, so a renamed control
 * must be renamed in design(), in the handlers and in the font lists alike.
 */
#include "Server/KxReport/POByBorgLayout.h"

#include "Platform/com/VbString.h"
#include "Platform/report/DataControl.h"

namespace kx::reports {
namespace {

using report::Alignment;

// The column ends at 7200 + 2500 = 9700. The order amount column before it ends at 4900 + 2300 =
// 7200, so moving this left edge means resizing that one too.
constexpr int kAmountLeft = 7200;  // the converted column: its subtotals and rules line up under it
constexpr int kAmountWidth = 2500;

}  // namespace

POByBorgLayout::POByBorgLayout() : SummaryLayout("arPOByBorg") {
    // Must come before the handlers below, because section() looks up footers that design() adds.
    // The handlers capture this, so they stay bound to this very object.
    design();
    section("gfSubmitter").onFormat = [this] {
        // The footer's caption takes the name from the text box in the group's header, trimmed of
        // outer blanks.
        captionTotal("lblSubmitterSubtotal", vb::Trim(textBox("txtSubmitterName").Text()));
        showAmount("txtSubmitterSubtotal", "txtFormattedSubmitterSubtotal");
    };
    section("gfBorgName").onFormat = [this] {
        captionTotal("lblBorgTotal", vb::Trim(textBox("txtBorgName").Text()));
        showAmount("txtBorgSubtotal", "txtFormattedBorgSubtotal");
    };
    section("ReportFooter").onFormat = [this] { showAmount("txtGrandTotal", "txtFormattedGrandTotal"); };
}

void POByBorgLayout::design() {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 900);
    addBandTitle(header, "lblTitle", "Purchase Orders By Buying Organization/Submitter");
    addRule(header, "Label12", 480);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 260);
    addLineColumns(
        header, 540, detail,
        {{"lblCreated", "Created", "txtFormattedCreateDate", "FormattedCreateDate", 300, 1300, Alignment::Left},
         {"lblPONumber", "PO Number", "txtPONum", "PONum", 1600, 1300, Alignment::Left},
         {"lblSupplier", "Supplier", "txtSupplierName", "SupplierName", 2900, 2000, Alignment::Left},
         {"lblPOAmount", "Actual PO Amount", "txtFormattedPOAmount", "FormattedPOAmount", 4900, 2300, Alignment::Right},
         {"lblConverted", "Converted PO Amount", "txtFormattedReportPOAmount", "FormattedReportPOAmount", kAmountLeft,
          kAmountWidth, Alignment::Right}});
    addRule(header, "Label32", 860);
    setFont({"lblCreated", "lblPONumber", "lblSupplier", "lblPOAmount", "lblConverted"}, 9, true);
    setFont(
        {"txtFormattedCreateDate", "txtPONum", "txtSupplierName", "txtFormattedPOAmount", "txtFormattedReportPOAmount"},
        8, false);
    detail.add<report::DataControl>("dcPOByBorg");
    // Carries the unformatted amount in the detail without printing it. The visible column shows
    // FormattedReportPOAmount, while the sums below name ReportPOAmount, the column this box is
    // bound to.
    report::TextBox& amount = addField(detail, "txtReportPOAmount", "ReportPOAmount", {9000, 0, 300, 0});
    amount.visible = false;
    amount.outputFormat = "#,##0";

    addPrintDateFooter();

    report::Section& end = addSection(report::SectionType::ReportFooter, "ReportFooter", 500);
    // The caption ends at 2700 + 4500 = 7200, right where the amount begins; the subtotal captions
    // do the same with 1000 + 6200.
    addLabel(end, "lblGrandTotal", {2700, 60, 4500, 0}, "Grand Total:", Alignment::Right);
    addSum(end, "txtGrandTotal", "ReportPOAmount", "");
    addField(end, "txtFormattedGrandTotal", "", {kAmountLeft, 60, kAmountWidth, 0}, Alignment::Right);
    // Two rules 40 twips apart give the grand total a double underline.
    addRule(end, "Label34", 360, kAmountLeft, kAmountWidth);
    addRule(end, "Label35", 400, kAmountLeft, kAmountWidth);
    setFont({"lblGrandTotal", "txtFormattedGrandTotal"}, 8, true);

    // The calls go from the outer group to the inner one, and the submitter's texts are indented
    // by 150 to show the level.
    report::Section& borg = addGroup("ghBorgName", "gfBorgName", "BorgName", 400, 400);
    addRule(borg, "Label36", 0);
    addPairs(borg, {{"lblBorg", "Buying Organization:", "txtBorgName", "BorgName", 0, 60}}, 2200, 7500);
    addRule(borg, "Label37", 360);
    report::Section& submitter = addGroup("ghSubmitter", "gfSubmitter", "SubmitterName", 300, 360);
    addPairs(submitter, {{"lblSubmitter", "Submitter:", "txtSubmitterName", "SubmitterName", 150, 20}}, 1500, 7000);
    setFont({"lblBorg", "txtBorgName", "lblSubmitter", "txtSubmitterName"}, 9, true);

    report::Section& submitterTotal = section("gfSubmitter");
    addRule(submitterTotal, "Label2", 0, kAmountLeft, kAmountWidth);
    addLabel(submitterTotal, "lblSubmitterSubtotal", {1000, 40, 6200, 0}, "Submitter Subtotal:", Alignment::Right);
    addSum(submitterTotal, "txtSubmitterSubtotal", "ReportPOAmount", "ghSubmitter");
    addField(submitterTotal, "txtFormattedSubmitterSubtotal", "", {kAmountLeft, 40, kAmountWidth, 0}, Alignment::Right);
    report::Section& borgTotal = section("gfBorgName");
    addLabel(borgTotal, "lblBorgTotal", {1000, 20, 6200, 0}, "Borg Subtotal:", Alignment::Right);
    addSum(borgTotal, "txtBorgSubtotal", "ReportPOAmount", "ghBorgName");
    addField(borgTotal, "txtFormattedBorgSubtotal", "", {kAmountLeft, 20, kAmountWidth, 0}, Alignment::Right);
    addRule(borgTotal, "Label33", 320, kAmountLeft, kAmountWidth);
    setFont({"lblSubmitterSubtotal", "txtFormattedSubmitterSubtotal", "lblBorgTotal", "txtFormattedBorgSubtotal"}, 8,
            true);
}

}  // namespace kx::reports
