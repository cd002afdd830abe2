/*
 * Builds the commodity summary report with two totals at each level, a quantity and an extended
 * amount. The constructor runs design() first and then attaches the footer handlers. design()
 * fills the three group footers through addTotals, and showTotals later finds the same boxes by
 * rebuilding their names from the same prefix. The grand totals sit outside that scheme and are
 * placed and shown under their own names. A prefix or a naming pattern therefore has to change in
 * both halves together.
 */
#include "Server/KxReport/POByCommodityLayout.h"

#include "Platform/com/VbString.h"
#include "Platform/report/DataControl.h"

namespace kx::reports {
namespace {

using report::Alignment;

// The line's eight columns share the page's 9,700 twips so that each bold 9-point heading fits its
// column with room to spare before the next: "PO Number", "Part Number" and "Part Description" take
// nearly all of 1,000, 1,100 and 1,500 twips, so narrower columns ran them into their neighbours.
constexpr int kQtyLeft = 6500, kQtyWidth = 600;
// Each of these columns starts where the one before it ends: 6500 + 600 = 7100, 7100 + 1300 =
// 8400, and 8400 + 1300 = 9700, the page's width. Widening one means shifting or narrowing the
// others.
constexpr int kActualLeft = 7100, kActualWidth = 1300;
constexpr int kExtendedLeft = 8400, kExtendedWidth = 1300;
constexpr std::int32_t kCommodityCaption = 50;  // characters of the description in its subtotal caption

}  // namespace

POByCommodityLayout::POByCommodityLayout() : SummaryLayout("arPOByCommodity") {
    // Creates the group footers that section() looks up below, so it has to run first.
    design();
    section("gfSubmitter").onFormat = [this] {
        captionTotal("lblSubmitterSubtotal", vb::Trim(textBox("txtSubmitterName").Text()));
        showTotals("Submitter");
    };
    section("gfBorgName").onFormat = [this] {
        captionTotal("lblBorgSubTotal", vb::Trim(textBox("txtBorgName").Text()));
        showTotals("Borg");
    };
    section("gfCommodity").onFormat = [this] {
        // Unlike the two name captions, this text is cut but not trimmed, so leading blanks count
        // towards the 50 characters. A shorter description is used whole.
        captionTotal("lblCommoditySubtotal", vb::Left(textBox("txtDescription").Text(), kCommodityCaption));
        showTotals("Commodity");
    };
    section("ReportFooter").onFormat = [this] {
        // These names lack the "Subtotal" part that showTotals builds in, hence the two direct
        // calls.
        showQuantity("txtGrandTotal", "txtFormattedGrandTotal");
        showAmount("txtGrandTotalExtended", "txtFormattedGrandTotalExtended");
    };
}

// With the prefix "Borg" the quantity goes from txtBorgSubtotal to txtFormattedBorgSubtotal and
// the amount from txtBorgSubtotalExtended to txtFormattedBorgSubtotalExtended. The prefix must be
// one that addTotals was given, or the names match no box.
void POByCommodityLayout::showTotals(const std::string& prefix) {
    showQuantity("txt" + prefix + "Subtotal", "txtFormatted" + prefix + "Subtotal");
    showAmount("txt" + prefix + "SubtotalExtended", "txtFormatted" + prefix + "SubtotalExtended");
}

// The caption argument is the label's name, not its text, which captionTotal sets when the footer
// is formatted. It is passed whole because the spelling varies: lblBorgSubTotal has a capital T,
// the other two do not. The group argument names the group's header section, not this footer.
void POByCommodityLayout::addTotals(report::Section& footer, const std::string& prefix, const std::string& caption,
                                    const std::string& group) {
    addLabel(footer, caption, {0, 20, kQtyLeft, 0}, "", Alignment::Right);
    addSum(footer, "txt" + prefix + "Subtotal", "OrderQty", group);
    addSum(footer, "txt" + prefix + "SubtotalExtended", "ReportExtendedAmt", group);
    addField(footer, "txtFormatted" + prefix + "Subtotal", "", {kQtyLeft, 20, kQtyWidth, 0}, Alignment::Right);
    addField(footer, "txtFormatted" + prefix + "SubtotalExtended", "", {kExtendedLeft, 20, kExtendedWidth, 0},
             Alignment::Right);
    // The joined names are temporaries that live until this statement ends, so their c_str()
    // pointers are good for the call but must not be kept after it.
    setFont({caption.c_str(), ("txtFormatted" + prefix + "Subtotal").c_str(),
             ("txtFormatted" + prefix + "SubtotalExtended").c_str()},
            8, true);
}

void POByCommodityLayout::design() {
    addSection(report::SectionType::ReportHeader, "ReportHeader", 0);
    report::Section& header = addSection(report::SectionType::PageHeader, "PageHeader", 1200);
    addRule(header, "Label27", 0);
    // The title is set to 40 because this header has a rule at its very top.
    addBandTitle(header, "lblTitle", "Purchase Orders By Commodity/Buying Organization").place.top = 40;
    // One heading centred over two columns: it starts at 7100 and is 1300 + 1300 = 2600 wide,
    // spanning the actual price and the extended amount.
    addLabel(header, "lblConverted", {kActualLeft, 520, kActualWidth + kExtendedWidth, 0}, "Converted",
             Alignment::Center);
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 260);
    // The first five widths add up to kQtyLeft: 1100 + 1150 + 1450 + 1250 + 1550 = 6500. A change
    // to one of them has to be balanced within the five, or the quantity column overlaps or drifts
    // away.
    addLineColumns(
        header, 800, detail,
        {{"lblCreated", "Created", "txtFormattedCreateDate", "FormattedCreateDate", 0, 1100, Alignment::Left},
         {"lblPONumber", "PO Number", "txtPONum", "PONum", 1100, 1150, Alignment::Left},
         {"lblSupplier", "Supplier", "txtSupplierName", "SupplierName", 2250, 1450, Alignment::Left},
         {"lblPartNumber", "Part Number", "txtBuyerPartNum", "BuyerPartNum", 3700, 1250, Alignment::Left},
         {"lblPartDesc", "Part Description", "txtPartDesc", "PartDesc", 4950, 1550, Alignment::Left},
         {"lblQty", "Qty.", "txtFormattedOrderQty", "FormattedOrderQty", kQtyLeft, kQtyWidth, Alignment::Right},
         {"lblActual", "Actual Price", "txtFormattedActualPrice", "FormattedActualPrice", kActualLeft, kActualWidth,
          Alignment::Right},
         {"lblExtended", "Extended", "txtFormattedExtendedAmt", "FormattedExtendedAmt", kExtendedLeft, kExtendedWidth,
          Alignment::Right}});
    addRule(header, "Label12", 1120);
    setFont({"lblConverted", "lblCreated", "lblPONumber", "lblSupplier", "lblPartNumber", "lblPartDesc", "lblQty",
             "lblActual", "lblExtended"},
            9, true);
    setFont({"txtFormattedCreateDate", "txtPONum", "txtSupplierName", "txtBuyerPartNum", "txtPartDesc",
             "txtFormattedOrderQty", "txtFormattedActualPrice", "txtFormattedExtendedAmt"},
            8, false);
    detail.add<report::DataControl>("dcPOByCommodity");
    // Holds the plain amount behind the printed text: the column shows FormattedExtendedAmt, while
    // the amount totals sum ReportExtendedAmt.
    addField(detail, "txtReportExtendedAmt", "ReportExtendedAmt", {9000, 0, 300, 0}).visible = false;

    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 500);
    addRule(footer, "Label31", 0);
    addPageNumbers(footer, 3800, 100);
    addLabel(footer, "lblPrint_Date", {6600, 100, 1100, 0}, "Print Date:", Alignment::Right);
    // A space's room after the right-aligned caption, which otherwise ends where the date begins.
    addLabel(footer, "lblPrintDate", {7760, 100, 1940, 0}, "PrintDate");
    setFont({"lblPrint_Date", "lblPrintDate", "lblPage", "lblOf"}, 8, false);
    setFont({"txtPage", "txtTotalPages"}, 8.25, false);

    report::Section& end = addSection(report::SectionType::ReportFooter, "ReportFooter", 500);
    addLabel(end, "lblGrandTotal", {0, 60, kQtyLeft, 0}, "Grand Total:", Alignment::Right);
    addSum(end, "txtGrandTotal", "OrderQty", "");
    addSum(end, "txtGrandTotalExtended", "ReportExtendedAmt", "");
    addField(end, "txtFormattedGrandTotal", "", {kQtyLeft, 60, kQtyWidth, 0}, Alignment::Right);
    addField(end, "txtFormattedGrandTotalExtended", "", {kExtendedLeft, 60, kExtendedWidth, 0}, Alignment::Right);
    addRule(end, "Label30", 360, kExtendedLeft, kExtendedWidth);
    addRule(end, "Label32", 400, kExtendedLeft, kExtendedWidth);
    setFont({"lblGrandTotal", "txtFormattedGrandTotal", "txtFormattedGrandTotalExtended"}, 8, true);

    // The handler for gfCommodity reads txtDescription from this header to word its caption.
    report::Section& commodity = addGroup("ghCommodity", "gfCommodity", "Description", 400, 360);
    addRule(commodity, "Label33", 0);
    addPairs(commodity, {{"lblCommodity", "Commodity:", "txtDescription", "Description", 0, 60}}, 1500, 8200);
    addRule(commodity, "Label34", 360);
    setFont({"lblCommodity", "txtDescription"}, 9, true);
    // The indent grows by 150 with each level: commodity at 0, organization at 150, submitter at
    // 300.
    report::Section& borg = addGroup("ghBorgName", "gfBorgName", "BorgName", 300, 360);
    addPairs(borg, {{"lblBorg", "Buying Organization:", "txtBorgName", "BorgName", 150, 20}}, 2200, 7300);
    report::Section& submitter = addGroup("ghSubmitter", "gfSubmitter", "SubmitterName", 300, 360);
    addPairs(submitter, {{"lblSubmitter", "Submitter:", "txtSubmitterName", "SubmitterName", 300, 20}}, 1500, 7000);
    setFont({"lblBorg", "txtBorgName", "lblSubmitter", "txtSubmitterName"}, 9, true);

    // The footers can be filled only now, since the addGroup calls above create them. Each rule
    // lies at 0, above the amount text at 20, and spans just the extended column.
    addTotals(section("gfSubmitter"), "Submitter", "lblSubmitterSubtotal", "ghSubmitter");
    addRule(section("gfSubmitter"), "Label2", 0, kExtendedLeft, kExtendedWidth);
    addTotals(section("gfBorgName"), "Borg", "lblBorgSubTotal", "ghBorgName");
    addRule(section("gfBorgName"), "Label28", 0, kExtendedLeft, kExtendedWidth);
    addTotals(section("gfCommodity"), "Commodity", "lblCommoditySubtotal", "ghCommodity");
    addRule(section("gfCommodity"), "Label29", 0, kExtendedLeft, kExtendedWidth);
}

}  // namespace kx::reports
