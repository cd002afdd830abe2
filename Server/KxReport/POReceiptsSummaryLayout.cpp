/*
 * Lays out the order summary that POReceiptsLayout prints as a sub-report: one heading group with
 * the order's details, then a detail row per line. It reads nothing itself; POReceiptsLayout
 * assigns the recordset of dcPOReceiptsSummary and replaces the English captions, finding both by
 * the names given here, so a renamed control must be renamed there too.
 */
#include "Server/KxReport/POReceiptsSummaryLayout.h"

#include "Platform/report/DataControl.h"

namespace kx::reports {

using report::Alignment;

POReceiptsSummaryLayout::POReceiptsSummaryLayout() : ReportLayout("arPOReceiptsSummary") {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 260);
    addSection(report::SectionType::ReportFooter, "ReportFooter", 0);
    // Printed once, before the rows: a group without a key column.
    report::Section& heading = addGroup("GroupHeader1", "GroupFooter1", "", 1900);
    report::Label& title =
        addLabel(heading, "lblTitleTop", {0, 0, 9700, 400}, "Summary of Purchase Order Receipts", Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    addPairs(heading,
             {{"lblPONumberTop", "PO Number:", "txtDocNumTop", "DocNum", 0, 500},
              {"lblSupplier", "Supplier:", "txtSupplierName", "SupplierName", 0, 780},
              {"lblStatus", "Receive Status:", "txtReceiveStauts", "ReceiveStatus", 0, 1060}},
             1800, 7900);
    addRule(heading, "Label17", 1400);
    detail.add<report::DataControl>("dcPOReceiptsSummary");
    // The five columns fill the title's width: 1800 + 2800 + 1400 + 1700 + 2000 = 9700.
    addLineColumns(
        heading, 1480, detail,
        {{"lblPartNumber", "Part Number", "txtSupplierPartNum", "SupplierPartNum", 0, 1800, Alignment::Left},
         {"lblPartDescTop", "Part Description", "txtPartDesc", "PartDesc", 1800, 2800, Alignment::Left},
         {"lblOrderQtyTop", "Order Qty.", "txtFormattedOrderQty", "FormattedOrderQty", 4600, 1400, Alignment::Right},
         {"lblRecQtyTop", "Received Qty.", "txtFormattedReceivedQty", "FormattedReceivedQty", 6000, 1700,
          Alignment::Right},
         {"lblPackSlipQtyTop", "Packing Slip Qty.", "txtFormattedPackingSlipQty", "FormattedPackingSlipQty", 7700, 2000,
          Alignment::Right}});
    addRule(heading, "Label16", 1860);
    // summaryRows hands over an empty recordset for an order without lines, and this handler then
    // ends the summary's run.
    onNoData = [this] { Cancel(); };
}

}  // namespace kx::reports
