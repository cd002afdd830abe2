/*
 * Lays out a purchase order document and, for each detail it formats, fills a nested report with
 * that line's smart-form rows. The constructor places the controls through design() and attaches
 * handlers that drive a run: the start handler applies the paper and creates smartForm_, the
 * detail handler binds the line's rows to it, and the end handler unloads it. One smartForm_
 * serves all lines of a run, so a bind replaces the rows of the line before. The detail handler
 * depends on the start handler having run.
 */
#include "Server/KxReport/POLayout.h"

#include "Platform/com/Vb.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/SubReport.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {
namespace {

using report::Alignment;

// The font's name is itself looked up as a message, with Arial as the default text.
constexpr std::int16_t kFontMessage = 11071;
constexpr LineSubReport::Caption kSmartCaptions[3] = {
    {11037, "ADDITIONAL INFORMATION"}, {11038, "Attribute"}, {11039, "Description"}};
const LineSubReport::Design kSmartForm{"arPOSmartForm",  "dcPOSmartForm", "lblAdditional", "lblAttribute",
                                       "lblDescription", "ElementName",   "ElementValue"};

}  // namespace

POLayout::POLayout() : ReportLayout("arPO") {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    // Adds the sections, so it has to run before section("Detail") is looked up below.
    design();
    onReportStart = [this] {
        applyPaper();
        // A fresh sub-report is made at each start, so a second run does not reuse the one
        // unloaded at the end of the first.
        smartForm_ = std::make_shared<LineSubReport>(kSmartForm);
    };
    onReportEnd = [this] {
        report::SubReport& sub = subReport("POSmartForm");
        // The sub-report is attached in formatDetail, so a run that formats no detail arrives here
        // with nothing to unload.
        if (sub.report) sub.report->Unload();
        sub.report.reset();
    };
    section("Detail").onFormat = [this] { formatDetail(); };
}

void POLayout::design() {
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 4300);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 1300);
    report::Label& title = addLabel(header, "lblTitle", {0, 0, 9700, 400}, "Purchase Order", Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    addRule(header, "Label2", 420);
    // Two pair columns fill the width: 1700 for the caption and 3000 for the value, so the left
    // one ends at 4700 and the right one at 5000 + 4700 = 9700.
    addPairs(header,
             {{"lblPOName", "PO Name:", "txtPOName", "POName", 0, 500},
              {"lblPONumber", "PO Number:", "txtPONum", "PONum", 5000, 500},
              {"lblDate", "Date:", "txtFormattedCreateDate", "FormattedCreateDate", 0, 780},
              {"lblPmntMethod", "Payment Method:", "txtPaymentMethod", "PaymentMethod", 5000, 780},
              {"lblAcctNumber", "Account Number:", "txtAcctNum", "AcctNum", 0, 1060},
              {"lblPmntTerms", "Payment Terms:", "txtPaymentTerms", "PaymentTerms", 5000, 1060}},
             1700, 3000);
    addRule(header, "Label5", 1400);
    addLabel(header, "lblBillTo", {0, 1480, 3100, 0}, "Bill To").font.bold = true;
    addLabel(header, "lblShipTo", {3300, 1480, 3100, 0}, "Ship To").font.bold = true;
    addLabel(header, "lblSupplier", {6600, 1480, 3100, 0}, "Supplier").font.bold = true;
    // The bill-to and ship-to boxes end at 1760 + 1100 = 2860, just above their contact rows at
    // 2900. The supplier has no such rows, so its box can be 200 taller.
    addField(header, "txtFormattedBillTo", "FormattedBillTo", {0, 1760, 3100, 1100});
    addField(header, "txtFormattedShipTo", "FormattedShipTo", {3300, 1760, 3100, 1100});
    addField(header, "txtFormattedSupplier", "FormattedSupplier", {6600, 1760, 3100, 1300});
    addContactRows(header, "Bill", "BillTo", 0, 2900);
    addContactRows(header, "Ship", "ShipTo", 3300, 2900);
    addRule(header, "Label6", 3940);
    // From the part number on, each column begins where the last one ends: 1600 + 2100 = 3700,
    // then 5450, 6550, 7550 and 8750, and the last ends at 8750 + 950 = 9700.
    addLineColumns(
        header, 4000, detail,
        {{"lblQty", "Qty.", "txtFormattedOrderQty", "FormattedOrderQty", 0, kDocumentQtyWidth, Alignment::Left},
         {"lblUOM", "UOM", "txtUOM", "UOMDesc", kDocumentQtyWidth, kDocumentUnitWidth, Alignment::Left},
         {"lblPartNo", "Supplier Part Number", "txtSupplierPartNum", "SupplierPartNum", 1600, 2100, Alignment::Left},
         {"lblItemDesc", "Item Description", "txtPartDesc", "PartDesc", 3700, 1750, Alignment::Left},
         {"lblUnitPrice", "Unit Price", "txtFormattedPrice", "FormattedPrice", 5450, 1100, Alignment::Right},
         {"lblTax", "Est.  Tax", "txtFormattedSalesTaxAmt", "FormattedSalesTaxAmt", 6550, 1000, Alignment::Right},
         {"lblTotal", "Total", "txtFormattedTotalAmt", "FormattedTotalAmt", 7550, 1200, Alignment::Right},
         {"lblBOQty", "B/O Qty.", "txtFormattedBackOrderQty", "FormattedBackOrderQty", 8750, 950, Alignment::Right}});
    addRule(header, "Label12", 4270);
    addRule(header, "Label13", 4290);

    detail.add<report::DataControl>("dcPO");
    addPairs(detail,
             {{"lblDelDate", "Delivery Date:", "txtFormattedDeliverByDate", "FormattedDeliverByDate", 300, 400},
              {"lblShipMethod", "Shipping Method:", "txtShipMethodDesc", "ShipMethod", 5000, 400},
              {"lblShipInst", "Shipping Instructions:", "txtShipInstructions", "ShipInstructions", 300, 680},
              {"lblShipFOB", "Ship FOB:", "txtShipFOB", "ShipFOB", 5000, 680},
              {"lblSpecInst", "Special Instructions:", "txtSpecialInstructions", "SpecialInstructions", 300, 960}},
             2000, 2600);
    // Hidden boxes that carry the line's keys: formatDetail reads the order and line numbers back
    // from their text.
    for (const auto& [name, column] : {std::pair{"txtPOID", "POID"}, std::pair{"txtLineNum", "LineNum"}})
        addField(detail, name, column, {9000, 400, 300, 0}).visible = false;
    // Starts with no size at the lower edge of the 1300-high section, below the line's own texts
    // and the rule at 1280.
    detail.add<report::SubReport>("POSmartForm", report::Rect{300, 1300, 0, 0});
    addRule(detail, "Label10", 1280);

    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 700);
    addRule(footer, "Label3", 0);
    addLabel(footer, "lblPreparedBy", {0, 100, 1400, 0}, "Prepared By:");
    addField(footer, "txtSubmitterName", "SubmitterName", {1400, 100, 2900, 0});
    addLabel(footer, "lblPrint_Date", {4400, 100, 1100, 0}, "Print Date:");
    addLabel(footer, "lblPrintDate", {5500, 100, 1800, 0}, "PrintDate");
    addPageNumbers(footer, 7500, 100);
    report::Section& reportFooter = addSection(report::SectionType::ReportFooter, "ReportFooter", 700);
    addLabel(reportFooter, "lblGrandTotal", {5300, 80, 1300, 0}, "Total:", Alignment::Right).font.bold = true;
    // The total is read from a column of the rows already formatted; this layout adds up nothing
    // itself.
    addField(reportFooter, "txtFormattedGrandTotal", "FormattedGrandTotal", {6600, 80, 3100, 560}, Alignment::Right)
        .font.bold = true;
}

void POLayout::formatDetail() {
    subReport("POSmartForm").report = smartForm_;
    const std::int32_t po = vb::CLng(Variant(textBox("txtPOID").Text()));
    const std::int32_t line = vb::CLng(Variant(textBox("txtLineNum").Text()));
    smartForm_->bind(lineRows(Session->ConnectionString(), "rpt_POSmart", po, line), message(kFontMessage, "Arial"),
                     *this, kSmartCaptions);
    // The sub-report's page size follows the session's country code, like the rest of its
    // session-dependent setup, and is set again for each line.
    smartForm_->CustomHeight = ReportUtil::GetPageSize("Height", Session->CountryCode());
    smartForm_->CustomWidth = ReportUtil::GetPageSize("Width", Session->CountryCode());
}

}  // namespace kx::reports
