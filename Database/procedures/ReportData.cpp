// The rows of the requisition and order reports and of their lines' sub-reports. A report row is one
// document line with the document's header values; the Formatted... columns are empty texts that the
// report's localisation fills, declared wide enough for what it writes, with FormattedTotalAmt before
// FormattedGrandTotal (each row's grand total includes its own line). Ids and contact names that the
// localisation reads without a Null test come as 0 and empty text when the line has none. A line's total is
// counted as the document's totals count it (quantity times unit price, a missing one as 0, plus the tax),
// so a line without a price or quantity is printed with the others.
#include <string>
#include <vector>

#include "Database/procedures/ReportColumns.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// "rpt_Req": @ReqID. One row per line, by line number; a requisition not yet submitted converts at its
// creation date, and a line without a currency is in the organization's own (the one its new lines take).
void reqReport(ado::ProcedureCall& call) {
    const auto types = formatted({{"FormattedCreateDate", kTextSize},
                                  {"FormattedBillTo", kBlockSize},
                                  {"FormattedShipTo", kBlockSize},
                                  {"FormattedDeliverByDate", kTextSize},
                                  {"FormattedOrderQty", kTextSize},
                                  {"FormattedPrice", kTextSize},
                                  {"FormattedSalesTaxAmt", kTextSize},
                                  {"FormattedTotalAmt", kTextSize},
                                  {"FormattedGrandTotal", kTextSize},
                                  {"FormattedSupplier", kBlockSize}});
    auto columns = types;
    columns.push_back({"TotalAmt", ado::adDouble});
    columns.push_back({"SubmitDate", ado::adDBTimeStamp});
    call.returnRows(
        "SELECT r.ReqID, i.LineNum, r.ReqNum, r.ReqName, r.Justification, r.CreateDate, "
        "COALESCE(r.SubmitDate, r.CreateDate, ?) AS SubmitDate, u.Name AS RequisitionerName, i.SupplierPartNum, "
        "i.PartDesc, uom.BuyerDesc AS UOMDesc, i.OrderQty, i.UnitPrice AS Price, i.SalesTaxAmt, "
        "COALESCE(i.OrderQty * i.UnitPrice, 0) + COALESCE(i.SalesTaxAmt, 0) AS TotalAmt, "
        "COALESCE(i.CurrencyCode, (SELECT b.CurrencyCode FROM Borg b WHERE b.BorgID = r.BorgID)) AS CurrencyCode, "
        "i.DeliverByDate, "
        "sm.BuyerDesc AS ShipMethodDesc, i.ShipInstructions, i.ShipFOB, pm.BuyerDesc AS PaymentMethodDesc, "
        "'' AS PaymentTerms, i.SpecialInstructions, bt.AddressID AS BillToAddressID, "
        "COALESCE(i.BillToContactName, '') AS BillToContactName, i.BillToTelephone, i.BillToFax, i.BillToEmail, "
        "i.BillToContactLocation, st.AddressID AS ShipToAddressID, "
        "COALESCE(i.ShipToContactName, '') AS ShipToContactName, i.ShipToTelephone, i.ShipToFax, i.ShipToEmail, "
        "i.ShipToContactLocation, COALESCE(sup.AddressID, 0) AS SupplierAddressID, "
        "COALESCE(c.ContactName, sup.Name, '') AS SupplierContactName, c.Telephone AS SupplierTelephone, "
        "COALESCE(sup.Name, '') AS SupplierName" +
            placeholders(types) +
            " FROM ReqItem i JOIN Req r ON r.ReqID = i.ReqID LEFT JOIN SysUser u ON u.SysUserID = r.RequisitionerID "
            "LEFT JOIN UOM uom ON uom.UOMID = i.UOMID LEFT JOIN ShipMethod sm ON sm.ShipMethodID = i.ShipMethodID "
            "LEFT JOIN PaymentMethod pm ON pm.PaymentMethodID = i.PaymentMethodID "
            "LEFT JOIN BillTo bt ON bt.BillToID = i.BillToID LEFT JOIN ShipTo st ON st.ShipToID = i.ShipToID "
            "LEFT JOIN Supplier sup ON sup.SupplierID = i.SupplierID "
            "LEFT JOIN Contact c ON c.ContactID = sup.ContactID WHERE i.ReqID = ? ORDER BY i.LineNum",
        {Variant(call.now()), call.arg(0)}, columns);
}

// "rpt_PO": @POID. One row per line, by line number; a line without back order or tax shows 0.
void poReport(ado::ProcedureCall& call) {
    const auto types = formatted({{"FormattedCreateDate", kTextSize},
                                  {"FormattedBillTo", kBlockSize},
                                  {"FormattedShipTo", kBlockSize},
                                  {"FormattedSupplier", kBlockSize},
                                  {"FormattedDeliverByDate", kTextSize},
                                  {"FormattedOrderQty", kTextSize},
                                  {"FormattedPrice", kTextSize},
                                  {"FormattedSalesTaxAmt", kTextSize},
                                  {"FormattedTotalAmt", kTextSize},
                                  {"FormattedBackOrderQty", kTextSize},
                                  {"FormattedGrandTotal", kTextSize}});
    auto columns = types;
    columns.push_back({"TotalAmt", ado::adDouble});
    call.returnRows(
        "SELECT p.POID, i.LineNum, p.PONum, p.POName, p.CreateDate, pm.BuyerDesc AS PaymentMethod, "
        "'' AS PaymentTerms, p.AcctNum, COALESCE(bt.AddressID, 0) AS BillToAddressID, "
        "COALESCE(p.BillToContactName, '') AS BillToContactName, p.BillToTelephone, p.BillToFax, p.BillToEmail, "
        "p.BillToContactLocation, COALESCE(st.AddressID, 0) AS ShipToAddressID, "
        "COALESCE(p.ShipToContactName, '') AS ShipToContactName, p.ShipToTelephone, p.ShipToFax, p.ShipToEmail, "
        "p.ShipToContactLocation, COALESCE(sup.AddressID, 0) AS SupplierAddressID, "
        "COALESCE(c.ContactName, sup.Name, '') AS SupplierContactName, c.Telephone AS SupplierTelephone, "
        "COALESCE(sup.Name, '') AS SupplierName, p.SubmitterName, p.CurrencyCode, i.SupplierPartNum, i.PartDesc, "
        "uom.BuyerDesc AS UOMDesc, i.OrderQty, "
        "COALESCE(i.BackOrderQty, 0) AS BackOrderQty, i.UnitPrice, COALESCE(i.SalesTaxAmt, 0) AS SalesTaxAmt, "
        "COALESCE(i.OrderQty * i.UnitPrice, 0) + COALESCE(i.SalesTaxAmt, 0) AS TotalAmt, i.DeliverByDate, "
        "sm.BuyerDesc AS ShipMethod, i.ShipInstructions, i.SpecialInstructions, i.ShipFOB" +
            placeholders(types) +
            " FROM POItem i JOIN PO p ON p.POID = i.POID LEFT JOIN UOM uom ON uom.UOMID = i.UOMID "
            "LEFT JOIN ShipMethod sm ON sm.ShipMethodID = i.ShipMethodID "
            "LEFT JOIN PaymentMethod pm ON pm.PaymentMethodID = p.PaymentMethodID "
            "LEFT JOIN BillTo bt ON bt.BillToID = p.BillToID LEFT JOIN ShipTo st ON st.ShipToID = p.ShipToID "
            "LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID "
            "LEFT JOIN Contact c ON c.ContactID = sup.ContactID WHERE i.POID = ? ORDER BY i.LineNum",
        {call.arg(0)}, columns);
}

// "rpt_ReqSmart", "rpt_POSmart": the document id, @LineNum. The line's smart-form values as saved.
template <const char* table, const char* key>
void smartValues(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT Name AS ElementName, Value AS ElementValue FROM ") + table + " WHERE " + key +
                        " = ? AND LineNum = ? ORDER BY " + table + "ID",
                    {call.arg(0), call.arg(1)});
}
constexpr char kReqValues[] = "SmartFormReqItem";
constexpr char kReqKey[] = "ReqID";
constexpr char kPOValues[] = "SmartFormPOItem";
constexpr char kPOKey[] = "POID";

// "rpt_ReqCostDistribution": @ReqID, @LineNum. The line's cost centres with their percentages.
void reqCostDistribution(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT COALESCE(cc.Description, '') AS Description, d.DistribPct FROM ReqCostDistrib d "
        "LEFT JOIN CostCenter cc ON cc.CostCenterID = d.CostCenterID WHERE d.ReqID = ? AND d.LineNum = ? "
        "ORDER BY d.DistribNum",
        {call.arg(0), call.arg(1)});
}

const ado::ProcedureParameter kLineNum{"@LineNum", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"rpt_Req",
     reqReport,
     {{"@ReqID", ado::adInteger}},
     "The rows of the requisition report",
     ado::ProcedureAccess::Reads},
    {"rpt_ReqSmart",
     smartValues<kReqValues, kReqKey>,
     {{"@ReqID", ado::adInteger}, kLineNum},
     "A requisition line's smart-form values",
     ado::ProcedureAccess::Reads},
    {"rpt_ReqCostDistribution",
     reqCostDistribution,
     {{"@ReqID", ado::adInteger}, kLineNum},
     "A requisition line's cost distribution",
     ado::ProcedureAccess::Reads},
    {"rpt_PO",
     poReport,
     {{"@POID", ado::adInteger}},
     "The rows of the purchase-order report",
     ado::ProcedureAccess::Reads},
    {"rpt_POSmart",
     smartValues<kPOValues, kPOKey>,
     {{"@POID", ado::adInteger}, kLineNum},
     "An order line's smart-form values",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
