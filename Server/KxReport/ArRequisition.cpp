/*
 * Lays out a requisition page by page and attaches two small tables to each line, one for its form
 * values and one for its cost distribution. The constructor places all controls and installs the
 * handlers; the data arrives later through the column names given to the fields. At report start
 * the two sub-reports are created once, formatDetail rebinds them for every detail row, and report
 * end unloads them. Hidden fields carry the requisition and line numbers that select the rows of
 * those tables.
 */
#include "Server/KxReport/ArRequisition.h"

#include "Platform/com/Vb.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/SubReport.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {
namespace {

using report::Alignment;

// The font name is itself a message, so a translation can choose another typeface; Arial is the
// fallback.
constexpr std::int16_t kFontMessage = 11071;
// Same order as the three label names in kSmartForm: heading, first column, second column.
// Reordering one without the other puts captions on the wrong labels; the cost pair below follows
// the same rule.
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

// The handlers capture this, so the object must stay at its address while they can fire. The
// Detail handler is installed last because it looks the section up by name, and designDetail has
// to have added it.
ArRequisition::ArRequisition() : ReportLayout("arRequisition") {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    designHeader();
    designDetail();
    designFooters();
    onReportStart = [this] {
        applyPaper();
        // Created at the start of the run, before any detail row is formatted, since formatDetail
        // dereferences both pointers without a test.
        smartForm_ = std::make_shared<LineSubReport>(kSmartForm);
        costDistribution_ = std::make_shared<LineSubReport>(kCostDistribution);
    };
    onReportEnd = [this] {
        for (const char* holder : {"ReqSmartForm", "ReqCostDistribution"}) {
            report::SubReport& sub = subReport(holder);
            // The holder is empty if no row got as far as attaching a sub-report, hence the test.
            // Unload comes before the reset, while the holder still has the pointer.
            if (sub.report) sub.report->Unload();
            sub.report.reset();
        }
    };
    section("Detail").onFormat = [this] { formatDetail(); };
}

void ArRequisition::designHeader() {
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 2000);
    report::Label& title = addLabel(header, "lblTitle", {0, 0, 9700, 400}, "Purchase Requisition", Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    addRule(header, "Label16", 420);
    addLabel(header, "lblReqName", {0, 500, 1600, 0}, "Req. Name:");
    addField(header, "txtReqName", "ReqName", {1600, 500, 3300, 0});
    addLabel(header, "lblReqNumber", {5000, 500, 1600, 0}, "Req. Number:");
    addField(header, "txtReqNum", "ReqNum", {6600, 500, 3100, 0});
    addLabel(header, "lblReqDate", {0, 780, 1600, 0}, "Date:");
    addField(header, "txtFormattedCreateDate", "FormattedCreateDate", {1600, 780, 3300, 0});
    addLabel(header, "lblJustification", {0, 1060, 1600, 0}, "Justification:");
    addField(header, "txtJustification", "Justification", {1600, 1060, 8100, 0});
    struct Heading {
        const char* name;
        const char* caption;
        int left, width;
        Alignment alignment;
    };
    // Left edges, widths and alignments repeat those of the first row of fields in designDetail,
    // so that headings stand over their columns. They leave no gaps: UOM runs from 600 to 1200,
    // where the part number starts, and Total ends at 8400 + 1300 = 9700, the width of the title.
    const Heading headings[] = {
        {"lblQty", "Qty.", 0, 600, Alignment::Left},
        {"lblUOM", "UOM", 600, 600, Alignment::Left},
        {"lblPartNumber", "Supplier Part Number", 1200, 2100, Alignment::Left},
        {"lblDescription", "Item Description", 3300, 2700, Alignment::Left},
        {"lblUnitPrice", "Unit Price", 6000, 1300, Alignment::Right},
        {"lblTax", "Est. Tax", 7300, 1100, Alignment::Right},
        {"lblTotal", "Total", 8400, 1300, Alignment::Right},
    };
    for (const Heading& h : headings)
        addLabel(header, h.name, {h.left, 1500, h.width, 0}, h.caption, h.alignment).font.bold = true;
    addRule(header, "Label12", 1800);
}

void ArRequisition::designDetail() {
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 4300);
    detail.add<report::DataControl>("dcRequisition");
    addField(detail, "txtFormattedOrderQty", "FormattedOrderQty", {0, 0, 600, 0});
    addField(detail, "txtUOM", "UOMDesc", {600, 0, 600, 0});
    addField(detail, "txtSupplierPartNum", "SupplierPartNum", {1200, 0, 2100, 0});
    addField(detail, "txtPartDesc", "PartDesc", {3300, 0, 2700, 0});
    addField(detail, "txtFormattedPrice", "FormattedPrice", {6000, 0, 1300, 0}, Alignment::Right);
    addField(detail, "txtFormattedSalesTaxAmt", "FormattedSalesTaxAmt", {7300, 0, 1100, 0}, Alignment::Right);
    addField(detail, "txtFormattedTotalAmt", "FormattedTotalAmt", {8400, 0, 1300, 0}, Alignment::Right);
    struct Pair {
        const char* label;
        const char* caption;
        const char* field;
        const char* column;
        int left, top;
    };
    // Two columns of caption and value, starting at 300 and 5000, with rows 280 apart.
    const Pair pairs[] = {
        {"lblDelDate", "Delivery Date:", "txtFormattedDeliverByDate", "FormattedDeliverByDate", 300, 400},
        {"lblShipMethod", "Shipping Method:", "txtShipMethodDesc", "ShipMethodDesc", 5000, 400},
        {"lblShipInst", "Shipping Instructions:", "txtShipInstructions", "ShipInstructions", 300, 680},
        {"lblShipFOB", "Ship FOB:", "txtShipFOB", "ShipFOB", 5000, 680},
        {"lblPmntMethod", "Payment Method:", "txtPaymentMethodDesc", "PaymentMethodDesc", 300, 960},
        {"lblPmntTerms", "Payment Terms:", "txtPaymentTerms", "PaymentTerms", 5000, 960},
        {"lblSpecialInst", "Special Instructions:", "txtSpecialInstructions", "SpecialInstructions", 300, 1240},
    };
    for (const Pair& p : pairs) {
        addLabel(detail, p.label, {p.left, p.top, 2000, 0}, p.caption);
        // The value starts 2000 right of its caption, and its width depends on the column. On the
        // left it ends at 300 + 2000 + 2600 = 4900, short of the right column at 5000; on the
        // right it ends at 5000 + 2000 + 2700 = 9700, the page content's edge.
        addField(detail, p.field, p.column, {p.left + 2000, p.top, p.left == 300 ? 2600 : 2700, 0});
    }
    addLabel(detail, "lblBillTo", {300, 1600, 3000, 0}, "Bill To:").font.bold = true;
    addLabel(detail, "lblShipTo", {3500, 1600, 3000, 0}, "Ship To:").font.bold = true;
    addLabel(detail, "lblSupplier", {6700, 1600, 3000, 0}, "Supplier:").font.bold = true;
    addField(detail, "txtFormattedBillTo", "FormattedBillTo", {300, 1880, 3100, 1100});
    addField(detail, "txtFormattedShipTo", "FormattedShipTo", {3500, 1880, 3100, 1100});
    addField(detail, "txtFormattedSupplier", "FormattedSupplier", {6700, 1880, 3000, 1100});
    // The three arrays run in parallel by index. Label names and column names differ, so index 0
    // gives lblBillToPhone for the caption but txtBillToTelephone, bound to BillToTelephone, for
    // the value.
    const char* kinds[] = {"Phone", "Fax", "Email", "Location"};
    const char* captions[] = {"Phone:", "Fax:", "Email:", "Location:"};
    const char* columns[] = {"Telephone", "Fax", "Email", "ContactLocation"};
    for (int i = 0; i < 4; ++i) {
        // Rows fall at 3000, 3260, 3520 and 3780, below the address blocks, which end at 1880 +
        // 1100 = 2980, and above the sub-reports at 4100.
        const int top = 3000 + 260 * i;
        for (const auto& [side, left] :
             {std::pair{std::string("BillTo"), 300}, std::pair{std::string("ShipTo"), 3500}}) {
            addLabel(detail, "lbl" + side + kinds[i], {left, top, 900, 0}, captions[i]);
            addField(detail, "txt" + side + columns[i], side + columns[i], {left + 900, top, 2200, 0});
        }
    }
    // Never printed, though they overlap the total column: formatDetail reads their text to learn
    // which line is being formatted. Removing them would leave it without its keys.
    for (const auto& [name, column] : {std::pair{"txtReqID", "ReqID"}, std::pair{"txtLineNum", "LineNum"}})
        addField(detail, name, column, {9000, 0, 300, 0}).visible = false;
    // Both holders start at the same place with no size of their own; formatDetail supplies their
    // reports.
    detail.add<report::SubReport>("ReqSmartForm", report::Rect{300, 4100, 0, 0});
    detail.add<report::SubReport>("ReqCostDistribution", report::Rect{300, 4100, 0, 0});
    addRule(detail, "Label19", 4200);
}

void ArRequisition::designFooters() {
    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 700);
    addRule(footer, "Label14", 0);
    addLabel(footer, "lblRequested", {0, 100, 1500, 0}, "Requested By:");
    addField(footer, "txtRequisitionerName", "RequisitionerName", {1500, 100, 2800, 0});
    addLabel(footer, "lblPrint_Date", {4400, 100, 1100, 0}, "Print Date:");
    // Easily confused with the label before it: lblPrint_Date is the caption, while this one isn't
    // bound to a column, so the date has to be set by code.
    addLabel(footer, "lblPrintDate", {5500, 100, 1800, 0}, "PrintDate");
    addPageNumbers(footer, 7500, 100);
    report::Section& reportFooter = addSection(report::SectionType::ReportFooter, "ReportFooter", 400);
    addLabel(reportFooter, "lblGrandTotal", {6000, 80, 1300, 0}, "Total:", Alignment::Right).font.bold = true;
    // AR_Req computes this column as a running sum, so the footer needs the value of the last row;
    // an earlier row would show a partial total.
    addField(reportFooter, "txtFormattedGrandTotal", "FormattedGrandTotal", {7300, 80, 2400, 0}, Alignment::Right)
        .font.bold = true;
}

void ArRequisition::formatDetail() {
    const std::string reqText = textBox("txtReqID").Text();
    const std::string lineText = textBox("txtLineNum").Text();
    // Without both keys there is nothing to look up, so the row leaves before anything is attached
    // or queried, and CLng never sees an empty string.
    if (reqText.empty() || lineText.empty()) return;
    // The same two objects serve every line: they are attached again each time and refilled below,
    // so nothing of one line may be kept in them for a later one.
    subReport("ReqSmartForm").report = smartForm_;
    subReport("ReqCostDistribution").report = costDistribution_;
    const std::string conn = Session->ConnectionString();
    const std::int32_t req = vb::CLng(Variant(reqText));
    const std::int32_t line = vb::CLng(Variant(lineText));
    const std::string font = message(kFontMessage, "Arial");
    // Each detail row runs two procedures, one per table, so a requisition of 20 lines makes 40
    // reads. The rows are bound together with the translated font and the captions.
    smartForm_->bind(lineRows(conn, "rpt_ReqSmart", req, line), font, *this, kSmartCaptions);
    costDistribution_->bind(lineRows(conn, "rpt_ReqCostDistribution", req, line), font, *this, kCostCaptions);
    // Page size follows the session's country, as paper formats differ between countries.
    costDistribution_->CustomHeight = ReportUtil::GetPageSize("Height", Session->CountryCode());
    costDistribution_->CustomWidth = ReportUtil::GetPageSize("Width", Session->CountryCode());
}

}  // namespace kx::reports
