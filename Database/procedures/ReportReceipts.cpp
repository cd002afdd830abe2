// The rows of the receipts report: one row per receipt line of an order, the receipts one after the
// other, and the order's summary (one row per order line with what its receipts received). Quantities
// an order line or a receipt line leaves empty come as 0, which the report prints without a Null test.
#include <string>
#include <vector>

#include "Database/procedures/ReportColumns.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// DocType 2: a receipt against a purchase order.
constexpr const char* kOrderReceipt = "2";

// The Formatted... columns and the three quantities as numbers of either engine.
std::vector<ado::ColumnType> withQuantities(std::vector<ado::ColumnType> columns) {
    for (const char* quantity : {"OrderQty", "ReceivedQty", "PackingSlipQty"})
        columns.push_back({quantity, ado::adDouble});
    return columns;
}

// "rpt_POReceipts": @POID. By receipt, then line number.
void receiptRows(ado::ProcedureCall& call) {
    const auto types = formatted({{"FormattedReceiveDate", kTextSize},
                                  {"FormattedReceiptCreated", kTextSize},
                                  {"FormattedOrderQty", kTextSize},
                                  {"FormattedReceivedQty", kTextSize},
                                  {"FormattedPackingSlipQty", kTextSize}});
    const auto columns = withQuantities(types);
    call.returnRows(
        std::string("SELECT r.DocID, p.PONum AS DocNum, r.ReceiptID, r.Carrier, r.FreightBill, r.PackingSlip, "
                    "r.CartonCnt, r.Comments, r.ReceiveDate, r.CreateDate AS ReceiptCreated, ri.SupplierPartNum, "
                    "ri.PartDesc, COALESCE(ri.OrderQty, 0) AS OrderQty, ri.ReceivedQty, "
                    "COALESCE(ri.PackingSlipQty, 0) AS PackingSlipQty, "
                    "COALESCE(s.ReceiptStatusDesc, '') AS ReceiptStatusDesc, ri.Comments AS ReceiptItemComment") +
            placeholders(types) +
            " FROM ReceiptItem ri JOIN Receipt r ON r.ReceiptID = ri.ReceiptID JOIN PO p ON p.POID = r.DocID "
            "LEFT JOIN ReceiptItemStatus s ON s.ReceiptItemStatusID = ri.ReceiptItemStatusID "
            "WHERE r.DocID = ? AND r.DocType = " +
            kOrderReceipt + " ORDER BY r.ReceiptID, ri.LineNum",
        {call.arg(0)}, columns);
}

// An order line's quantity summed over the order's receipts, as a column of that name.
std::string receivedSum(const std::string& column) {
    return "(SELECT COALESCE(SUM(ri." + column +
           "), 0) FROM ReceiptItem ri JOIN Receipt r ON r.ReceiptID = ri.ReceiptID WHERE r.DocID = i.POID AND "
           "r.DocType = " +
           kOrderReceipt + " AND ri.LineNum = i.LineNum) AS " + column;
}

// "rpt_POReceiptsSummary": @POID. By line number; received and packing-slip quantities summed over the
// order's receipts.
void receiptSummary(ado::ProcedureCall& call) {
    const auto types = formatted({{"FormattedOrderQty", kTextSize},
                                  {"FormattedReceivedQty", kTextSize},
                                  {"FormattedPackingSlipQty", kTextSize}});
    const auto columns = withQuantities(types);
    call.returnRows(
        "SELECT p.PONum AS DocNum, COALESCE(sup.Name, '') AS SupplierName, "
        "COALESCE(rs.BuyerDesc, '') AS ReceiveStatus, i.SupplierPartNum, i.PartDesc, "
        "COALESCE(i.OrderQty, 0) AS OrderQty, " +
            receivedSum("ReceivedQty") + ", " + receivedSum("PackingSlipQty") + placeholders(types) +
            " FROM POItem i JOIN PO p ON p.POID = i.POID "
            "LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID "
            "LEFT JOIN ReceiveStatus rs ON rs.ReceiveStatusID = p.ReceiveStatusID "
            "WHERE i.POID = ? ORDER BY i.LineNum",
        {call.arg(0)}, columns);
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"rpt_POReceipts",
     receiptRows,
     {{"@POID", ado::adInteger}},
     "The rows of the receipts report",
     ado::ProcedureAccess::Reads},
    {"rpt_POReceiptsSummary",
     receiptSummary,
     {{"@POID", ado::adInteger}},
     "An order's lines with what its receipts received",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
