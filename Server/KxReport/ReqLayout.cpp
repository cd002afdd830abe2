/*
 * Lays out the requisition report in two stages. The constructor places the sections and controls
 * once and hangs its work on the report's events. During a run, the start event creates two nested
 * reports, the Detail event points them at the current line's rows, and the end event unloads
 * them. The line's keys reach the Detail event through two invisible text boxes bound to ReqID and
 * LineNum. The start event must come before the first Detail event, because the nested reports are
 * used there without a null check.
 */
#include "Server/KxReport/ReqLayout.h"

#include "Platform/com/Vb.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/SubReport.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {
namespace {

using report::Alignment;

// Message number under which formatDetail looks up the font name for both nested reports; "Arial"
// is passed along with it.
constexpr std::int16_t kFontMessage = 11071;
// Each entry pairs a message number with its English text. The order is heading, first column,
// second column, the same order as the three label names in kSmartForm, so reorder both together.
constexpr LineSubReport::Caption kSmartCaptions[3] = {
    {11075, "ADDITIONAL INFORMATION"}, {11076, "Attribute"}, {11077, "Description"}};
constexpr LineSubReport::Caption kCostCaptions[3] = {
    {11078, "COST DISTRIBUTION"}, {11079, "Cost Center"}, {11080, "Percent"}};

const LineSubReport::Design kSmartForm{"arReqSmartForm", "dcReqSmartForm", "lblAdditional", "lblAttribute",
                                       "lblDescription", "ElementName",    "ElementValue"};
const LineSubReport::Design kCostDistribution{"arReqCostDistribution",
                                              "dcReqCostDistribution",
                                              "lblDistribution",
                                              "lblCostCenter",
                                              "lblPercent",
                                              "Description",
                                              "DistribPct"};

}  // namespace

// The three handlers capture this, so the layout has to stay at the same address for as long as
// they can be called.
ReqLayout::ReqLayout() : ReportLayout("arRequisition") {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    design();
    // Both nested reports are made once per run and then rebound for each line, so every run
    // starts with fresh ones.
    onReportStart = [this] {
        applyPaper();
        smartForm_ = std::make_shared<LineSubReport>(kSmartForm);
        costDistribution_ = std::make_shared<LineSubReport>(kCostDistribution);
    };
    // A holder has a report only if formatDetail got past its key check at least once, hence the
    // null test for a run without lines. The reset drops only the holder's share; smartForm_ and
    // costDistribution_ keep theirs until the next start replaces them.
    onReportEnd = [this] {
        for (const char* holder : {"ReqSmartForm", "ReqCostDistribution"}) {
            report::SubReport& sub = subReport(holder);
            if (sub.report) sub.report->Unload();
            sub.report.reset();
        }
    };
    // This must follow design(), which is what adds the Detail section looked up here.
    section("Detail").onFormat = [this] { formatDetail(); };
}

// Positions are laid against a width of 9700, the width of the title; right-hand columns and
// blocks end there, so widening one control means narrowing or moving its neighbours.
void ReqLayout::design() {
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 2000);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 4300);
    report::Label& title = addLabel(header, "lblTitle", {0, 0, 9700, 400}, "Purchase Requisition", Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    addRule(header, "Label16", 420);
    // Labels take 1600 and values 3100: the left pairs end at 0 + 1600 + 3100 = 4700, before the
    // right pair starts at 5000, and that one ends at 9700.
    addPairs(header,
             {{"lblReqName", "Req. Name:", "txtReqName", "ReqName", 0, 500},
              {"lblReqNumber", "Req. Number:", "txtReqNum", "ReqNum", 5000, 500},
              {"lblReqDate", "Date:", "txtFormattedCreateDate", "FormattedCreateDate", 0, 780}},
             1600, 3100);
    addLabel(header, "lblJustification", {0, 1060, 1600, 0}, "Justification:");
    addField(header, "txtJustification", "Justification", {1600, 1060, 8100, 0});
    // Each column starts where the one before it ends: 3700 + 2300 = 6000 for the price, 6000 +
    // 1300 = 7300 for the tax, 7300 + 1100 = 8400 for the total. The quantity and unit widths
    // together have to fit in the 1600 before the part number.
    addLineColumns(
        header, 1500, detail,
        {{"lblQty", "Qty.", "txtFormattedOrderQty", "FormattedOrderQty", 0, kDocumentQtyWidth, Alignment::Left},
         {"lblUOM", "UOM", "txtUOM", "UOMDesc", kDocumentQtyWidth, kDocumentUnitWidth, Alignment::Left},
         {"lblPartNumber", "Supplier Part Number", "txtSupplierPartNum", "SupplierPartNum", 1600, 2100,
          Alignment::Left},
         {"lblDescription", "Item Description", "txtPartDesc", "PartDesc", 3700, 2300, Alignment::Left},
         {"lblUnitPrice", "Unit Price", "txtFormattedPrice", "FormattedPrice", 6000, 1300, Alignment::Right},
         {"lblTax", "Est. Tax", "txtFormattedSalesTaxAmt", "FormattedSalesTaxAmt", 7300, 1100, Alignment::Right},
         {"lblTotal", "Total", "txtFormattedTotalAmt", "FormattedTotalAmt", 8400, 1300, Alignment::Right}});
    addRule(header, "Label12", 1800);

    detail.add<report::DataControl>("dcRequisition");
    addPairs(detail,
             {{"lblDelDate", "Delivery Date:", "txtFormattedDeliverByDate", "FormattedDeliverByDate", 300, 400},
              {"lblShipMethod", "Shipping Method:", "txtShipMethodDesc", "ShipMethodDesc", 5000, 400},
              {"lblShipInst", "Shipping Instructions:", "txtShipInstructions", "ShipInstructions", 300, 680},
              {"lblShipFOB", "Ship FOB:", "txtShipFOB", "ShipFOB", 5000, 680},
              {"lblPmntMethod", "Payment Method:", "txtPaymentMethodDesc", "PaymentMethodDesc", 300, 960},
              {"lblPmntTerms", "Payment Terms:", "txtPaymentTerms", "PaymentTerms", 5000, 960},
              {"lblSpecialInst", "Special Instructions:", "txtSpecialInstructions", "SpecialInstructions", 300, 1240}},
             2000, 2600);
    addLabel(detail, "lblBillTo", {300, 1600, 3000, 0}, "Bill To:").font.bold = true;
    addLabel(detail, "lblShipTo", {3500, 1600, 3000, 0}, "Ship To:").font.bold = true;
    addLabel(detail, "lblSupplier", {6700, 1600, 3000, 0}, "Supplier:").font.bold = true;
    // The three address blocks run from 1880 to 2980, which leaves the contact rows below them
    // free to start at 3000.
    addField(detail, "txtFormattedBillTo", "FormattedBillTo", {300, 1880, 3100, 1100});
    addField(detail, "txtFormattedShipTo", "FormattedShipTo", {3500, 1880, 3100, 1100});
    addField(detail, "txtFormattedSupplier", "FormattedSupplier", {6700, 1880, 3000, 1100});
    addContactRows(detail, "BillTo", "BillTo", 300, 3000);
    addContactRows(detail, "ShipTo", "ShipTo", 3500, 3000);
    // Invisible carriers of the row's keys: formatDetail reads them by these names, and without
    // their text it binds no nested report.
    for (const auto& [name, column] : {std::pair{"txtReqID", "ReqID"}, std::pair{"txtLineNum", "LineNum"}})
        addField(detail, name, column, {9000, 0, 300, 0}).visible = false;
    // The holders start without a report or a size. Their names are repeated in formatDetail and
    // in the end handler, so a rename has to be made in all three places.
    detail.add<report::SubReport>("ReqSmartForm", report::Rect{300, 4100, 0, 0});
    detail.add<report::SubReport>("ReqCostDistribution", report::Rect{300, 4100, 0, 0});
    addRule(detail, "Label19", 4200);

    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 700);
    addRule(footer, "Label14", 0);
    addLabel(footer, "lblRequested", {0, 100, 1500, 0}, "Requested By:");
    addField(footer, "txtRequisitionerName", "RequisitionerName", {1500, 100, 2800, 0});
    addLabel(footer, "lblPrint_Date", {4400, 100, 1100, 0}, "Print Date:");
    addLabel(footer, "lblPrintDate", {5500, 100, 1800, 0}, "PrintDate");
    addPageNumbers(footer, 7500, 100);
    report::Section& reportFooter = addSection(report::SectionType::ReportFooter, "ReportFooter", 400);
    addLabel(reportFooter, "lblGrandTotal", {6000, 80, 1300, 0}, "Total:", Alignment::Right).font.bold = true;
    // Ends at 7300 + 2400 = 9700, the right edge of the Total column, so the grand total lines up
    // under the line totals while having more room to the left.
    addField(reportFooter, "txtFormattedGrandTotal", "FormattedGrandTotal", {7300, 80, 2400, 0}, Alignment::Right)
        .font.bold = true;
}

// Works once per formatted Detail section and calls lineRows twice each time, so a requisition of
// 1,000 lines makes 2,000 such calls.
void ReqLayout::formatDetail() {
    const std::string reqText = textBox("txtReqID").Text();
    const std::string lineText = textBox("txtLineNum").Text();
    // A row without keys has nothing to look up, and CLng could not turn an empty text into a
    // number.
    if (reqText.empty() || lineText.empty()) return;
    // The holders get the same two objects on every line; what changes from line to line is the
    // rows bound to them below.
    subReport("ReqSmartForm").report = smartForm_;
    subReport("ReqCostDistribution").report = costDistribution_;
    const std::string conn = Session->ConnectionString();
    const std::int32_t req = vb::CLng(Variant(reqText));
    const std::int32_t line = vb::CLng(Variant(lineText));
    const std::string font = message(kFontMessage, "Arial");
    smartForm_->bind(lineRows(conn, "rpt_ReqSmart", req, line), font, *this, kSmartCaptions);
    costDistribution_->bind(lineRows(conn, "rpt_ReqCostDistribution", req, line), font, *this, kCostCaptions);
    costDistribution_->CustomHeight = ReportUtil::GetPageSize("Height", Session->CountryCode());
    costDistribution_->CustomWidth = ReportUtil::GetPageSize("Width", Session->CountryCode());
}

}  // namespace kx::reports
