/*
 * Lays out the receipts report when it is constructed and leaves the order summary to the run's
 * events. The start of a run makes a fresh summary layout, formatting the report header fills it
 * and hands it to the sub-report holder, and the end of the run unloads it. ConnString, POID,
 * LocaleID and CountryCode are read while the report header is formatted, so they must be set
 * before the run. The summary's rows are read here through a stored procedure; the receipt rows
 * print from the recordset given to dcPOReceipts.
 */
#include "Server/KxReport/POReceiptsLayout.h"

#include "Platform/ado/Recordset.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/SubReport.h"
#include "Server/KxReport/POReceiptsSummaryLayout.h"
#include "Server/KxReport/RecordsetCopy.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::reports {
namespace {

using report::Alignment;

constexpr std::int16_t kFontMessage = 11071;

// Ties a label of the summary layout to its message number and the English text passed along with
// it. The label must match a name added in POReceiptsSummaryLayout, because formatReportHeader
// looks it up there.
struct SummaryCaption {
    const char* label;
    std::int16_t message;
    const char* text;
};
constexpr SummaryCaption kSummaryCaptions[] = {
    {"lblTitleTop", 11081, "Summary of Purchase Order Receipts"},
    {"lblPONumberTop", 11084, "PO Number:"},
    {"lblSupplier", 11085, "Supplier:"},
    {"lblStatus", 11086, "Receive Status:"},
    {"lblPartNumber", 11082, "Part Number"},
    {"lblPartDescTop", 11083, "Part Description"},
    {"lblOrderQtyTop", 11091, "Order Qty."},
    {"lblRecQtyTop", 11092, "Received Qty."},
    {"lblPackSlipQtyTop", 11093, "Packing Slip Qty."},
};

}  // namespace

POReceiptsLayout::POReceiptsLayout() : ReportLayout("arPOReceipts") {
    // The sections must exist before the handlers below are attached, since section() finds
    // ReportHeader by name.
    design();
    onReportStart = [this] {
        applyPaper();
        // A new summary for each run, made before the report header is formatted, because
        // formatReportHeader uses summary_ without testing it.
        summary_ = std::make_shared<POReceiptsSummaryLayout>();
    };
    onReportEnd = [this] {
        report::SubReport& holder = subReport("POReceiptsSummary");
        // The holder is still empty when the run ended before its report header was formatted,
        // hence the test. Resetting it drops only the holder's share; summary_ keeps the layout
        // until the next run replaces it.
        if (holder.report) holder.report->Unload();
        holder.report.reset();
    };
    section("ReportHeader").onFormat = [this] { formatReportHeader(); };
}

void POReceiptsLayout::design() {
    report::Section& cover = addSection(report::SectionType::ReportHeader, "ReportHeader", 100);
    cover.newPage = report::NewPage::After;
    // The cover's page number and print date read as on the other pages: the footer drawn by hand on the
    // cover said "Page: 1" without the count and ran its date past the right margin.
    footerOnCover = true;
    // Only the holder is placed here; its report is attached when the header is formatted.
    cover.add<report::SubReport>("POReceiptsSummary", report::Rect{0, 0, 0, 0});
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 800);
    report::Label& title =
        addLabel(header, "lblTitleBottom", {0, 0, 9700, 400}, "Purchase Order Receipt", Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    addPairs(header, {{"lblPONumberBottom", "PO Number:", "txtDocNumBottom", "DocNum", 0, 480}}, 1400, 4000);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 600);
    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 500);
    addSection(report::SectionType::ReportFooter, "ReportFooter", 0);

    report::Section& receipt = addGroup("ghReceipt", "gfReceipt", "ReceiptID", 1900);
    receipt.newPage = report::NewPage::Before;
    // Each entry gives label, caption, field, column, left and top; the widths of label and value
    // follow the list. The second column starts at 5000 and ends at 5000 + 1700 + 3000 = 9700, the
    // width of the title.
    addPairs(
        receipt,
        {{"lblCarrier", "Carrier:", "txtCarrier", "Carrier", 0, 0},
         {"lblFreightBill", "Freight Bill:", "txtFreightBill", "FreightBill", 5000, 0},
         {"lblRecDate", "Receive Date:", "txtFormattedReceiveDate", "FormattedReceiveDate", 0, 280},
         {"lblPackSlip", "Packing Slip:", "txtPackingSlip", "PackingSlip", 5000, 280},
         {"lblCartonCount", "Carton Count:", "txtCartonCnt", "CartonCnt", 0, 560},
         {"lblRecCreated", "Receipt Created:", "txtFormattedReceiptCreated", "FormattedReceiptCreated", 5000, 560}},
        1700, 3000);
    addLabel(receipt, "lblComments", {0, 840, 1700, 0}, "Comments:");
    addField(receipt, "txtComments", "Comments", {1700, 840, 8000, 0});
    // The unformatted dates are bound but hidden; the reader sees the Formatted... columns above.
    for (const auto& [name, column] :
         {std::pair{"txtReceiveDate", "ReceiveDate"}, std::pair{"txtReceiptCreated", "ReceiptCreated"}})
        addField(receipt, name, column, {9000, 0, 300, 0}).visible = false;
    addRule(receipt, "Label13", 1320);
    // One list places the headings in the receipt group and the values in the detail, so they line
    // up. Each column starts where the one before ends, as 3700 + 1100 = 4800, except the status,
    // which leaves a gap from 8100 to 8300.
    addLineColumns(
        receipt, 1400, detail,
        {{"lblPartNo", "Part Number", "txtSupplierPartNum", "SupplierPartNum", 0, 1500, Alignment::Left},
         {"lblPartDescBottom", "Part Description", "txtPartDesc", "PartDesc", 1500, 2200, Alignment::Left},
         {"lblQtyBottom", "Order Qty.", "txtFormattedOrderQty", "FormattedOrderQty", 3700, 1100, Alignment::Right},
         {"lblRecQtyBottom", "Received Qty.", "txtFormattedReceivedQty", "FormattedReceivedQty", 4800, 1500,
          Alignment::Right},
         {"lblPackSlipQtyBottom", "Packing Slip Qty.", "txtFormattedPackingSlipQty", "FormattedPackingSlipQty", 6300,
          1800, Alignment::Right},
         {"lblRecStatus", "Receipt Status", "txtReceiptStatusDesc", "ReceiptStatusDesc", 8300, 1400,
          Alignment::Right}});
    addRule(receipt, "Label12", 1860);

    detail.add<report::DataControl>("dcPOReceipts");
    addLabel(detail, "lblItemComments", {300, 280, 1400, 0}, "Comments:");
    addField(detail, "txtReceiptItemComment", "ReceiptItemComment", {1700, 280, 8000, 0});
    for (const auto& [name, column] : {std::pair{"txtReceiptID", "ReceiptID"}, std::pair{"txtDocID", "DocID"}})
        addField(detail, name, column, {9000, 0, 300, 0}).visible = false;

    addRule(footer, "Label14", 0);
    addLabel(footer, "lblPrint_DateBottom", {0, 100, 1100, 0}, "Print Date:");
    // The caption is a placeholder; ReportFrame::generate writes the date into the label of this
    // name.
    addLabel(footer, "lblPrintDate", {1100, 100, 2600, 0}, "PrintDate");
    addLabel(footer, "lblPageBottom", {6800, 100, 700, 0}, "Page:");
    report::TextBox& page = addField(footer, "txtPageBottom", "", {7500, 100, 500, 0}, Alignment::Center);
    // A page count running over the whole report gives the current page, while the same count
    // without running gives the total, as in "Page: 2 of 5".
    page.summaryType = report::SummaryType::PageCount;
    page.summaryRunning = report::SummaryRunning::All;
    addLabel(footer, "lblOfBottom", {8000, 100, 400, 0}, "of", Alignment::Center);
    addField(footer, "txtTotalPagesBottom", "", {8400, 100, 500, 0}, Alignment::Center).summaryType =
        report::SummaryType::PageCount;
}

// The summary of the order's lines, captioned and sized for the user.
void POReceiptsLayout::formatReportHeader() {
    // The holder shares the pointer, so everything set on summary_ below reaches the report it
    // prints.
    subReport("POReceiptsSummary").report = summary_;
    report::DataControl& data = summary_->dataControl("dcPOReceiptsSummary");
    // The control's own connection settings are emptied so that its rows come from the recordset
    // assigned below.
    data.connectionString.clear();
    data.source.clear();
    data.userName.clear();
    data.databaseName.clear();
    data.recordset = summaryRows();
    for (const SummaryCaption& c : kSummaryCaptions) summary_->label(c.label).caption = message(c.message, c.text);
    ReportUtil::SetReportFont(*summary_, message(kFontMessage, "Arial"));
    summary_->CustomHeight = ReportUtil::GetPageSize("Height", CountryCode);
    summary_->CustomWidth = ReportUtil::GetPageSize("Width", CountryCode);
}

// A failing read raises the executor's error to the kit; no rows give the empty recordset as it came.
std::shared_ptr<ado::Recordset> POReceiptsLayout::summaryRows() {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(ConnString);
    auto rows = data->SqlExecSpRs("rpt_POReceiptsSummary", {{Variant(POID)}});
    // Tested before NoRows, so that a failed read is not taken for an order without lines.
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) return rows ? rows : std::make_shared<ado::Recordset>();
    return LocalizePOReceiptsSummaryRS(rows);
}

std::shared_ptr<ado::Recordset> POReceiptsLayout::LocalizePOReceiptsSummaryRS(
    const std::shared_ptr<ado::Recordset>& rsInput) {
    ado::Recordset& rows = *rsInput;
    // Reads the source's current row, which is right because copyRows asks for values while the
    // source stands on the row being copied.
    auto quantity = [&](const char* column) {
        return Variant(util_.FormatNumber(vb::CDbl(rows.Collect(Variant(column))), LocaleID));
    };
    return copyRows(
        rows, [] { return true; },
        [&](std::int32_t i, const std::string& name) {
            // copyRows passes names in upper case, so the comparisons are in upper case too. The
            // formatted text is built from the plain quantity column of the same row, and other
            // fields are copied unchanged.
            if (name == "FORMATTEDORDERQTY") return quantity("OrderQty");
            if (name == "FORMATTEDRECEIVEDQTY") return quantity("ReceivedQty");
            if (name == "FORMATTEDPACKINGSLIPQTY") return quantity("PackingSlipQty");
            return rows.Collect(Variant(i));
        });
}

}  // namespace kx::reports
