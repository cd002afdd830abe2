/*
 * Prints one requisition with its amounts in the organization's currency. The column functions in
 * kSpec do the main work: they convert each line's price, tax and total at the submission date,
 * replace Null values, and add up the grand total as rows pass. That sum lives in the row context,
 * which makes the order of the total columns matter. Reading is allowed or refused for the
 * requisition as a whole, before its id goes to the procedure.
 */
#include "Server/KxReport/AR_Req.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReport/ReqLayout.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::reports {
namespace {

// An amount of the line's currency in the organization's, at the requisition's submission date.
double converted(RowContext& r, const char* column) {
    ReportFrame& f = r.report;
    // Uses SubmitDate, not today's date, so a reprint asks for the same day's rate. There is no
    // Null check here; callers test the column first.
    return f.util().ConvertCurrency(r.text("CurrencyCode"), f.borgCurrencyCode(), r.date("SubmitDate"), f.connString(),
                                    f.borgId(), r.number(column));
}

std::string inCurrency(RowContext& r, double amount) {
    return r.report.util().FormatCurrency(amount, r.report.localeId(), r.report.borgCurrencyCode());
}

// A price or tax: a plain 0 when Null, else the converted amount as a currency amount.
Formatter amount(const char* column) {
    // Captures the column pointer by value, so the name must outlive the function, as a literal
    // does. A Null skips conversion altogether and prints through FormatNumber, without currency
    // formatting.
    return [column](RowContext& r) {
        if (r.isNull(column)) return Variant(r.report.util().FormatNumber(0, r.report.localeId()));
        return Variant(inCurrency(r, converted(r, column)));
    };
}

Formatter address(const char* id, const char* contact) {
    return [id, contact](RowContext& r) {
        // A Null address id gives an empty block, and the contact name is then left out too, since
        // FormatAddress isn't called.
        if (r.isNull(id)) return Variant(std::string());
        return Variant(r.report.util().FormatAddress(r.whole(id), r.text(contact), r.report.connString()));
    };
}

const ReportSpec kSpec{
    "AR_Req",
    "rpt_Req",
    "GetReqData",
    "LocalizeReqRS",
    "GenerateReqFile",
    {
        {"lblTitle", 11040, "Purchase Requisition"},
        {"lblReqName", 11041, "Req. Name:"},
        {"lblReqNumber", 11042, "Req. Number:"},
        {"lblReqDate", 11043, "Date:"},
        {"lblJustification", 11044, "Justification:"},
        {"lblQty", 11045, "Qty."},
        {"lblUOM", 11046, "UOM"},
        {"lblPartNumber", 11047, "Supplier Part Number"},
        {"lblDescription", 11048, "Item Description"},
        {"lblUnitPrice", 11049, "Unit Price"},
        {"lblTax", 11050, "Est. Tax"},
        {"lblTotal", 11051, "Total"},
        {"lblBillTo", 11052, "Bill To:"},
        {"lblDelDate", 11053, "Delivery Date:"},
        {"lblShipMethod", 11054, "Shipping Method:"},
        {"lblShipInst", 11055, "Shipping Instructions:"},
        {"lblShipFOB", 11056, "Ship FOB:"},
        {"lblPmntMethod", 11057, "Payment Method:"},
        {"lblSpecialInst", 11058, "Special Instructions:"},
        {"lblShipTo", 11059, "Ship To:"},
        {"lblBillToPhone", 11060, "Phone:"},
        {"lblBillToFax", 11061, "Fax:"},
        {"lblBillToEmail", 11062, "Email:"},
        {"lblBillToLocation", 11063, "Location:"},
        {"lblShipToPhone", 11064, "Phone:"},
        {"lblShipToFax", 11065, "Fax:"},
        {"lblShipToEmail", 11066, "Email:"},
        {"lblShipToLocation", 11067, "Location:"},
        {"lblPmntTerms", 11068, "Payment Terms:"},
        {"lblRequested", 11069, "Requested By:"},
        {"lblPrint_Date", 11070, "Print Date:"},
        {"lblPage", 11072, "Page:"},
        {"lblOf", 11073, "of"},
        {"lblGrandTotal", 11074, "Total:"},
    },
    {
        {"FORMATTEDCREATEDATE", storedDate("CreateDate")},
        {"FORMATTEDBILLTO", address("BillToAddressID", "BillToContactName")},
        {"FORMATTEDSHIPTO", address("ShipToAddressID", "ShipToContactName")},
        {"FORMATTEDDELIVERBYDATE", storedDate("DeliverByDate")},
        {"FORMATTEDORDERQTY",
         [](RowContext& r) {
             // Null counts as 0, so a line without a quantity still prints a formatted number.
             const double qty = r.isNull("OrderQty") ? 0 : r.number("OrderQty");
             return Variant(r.report.util().FormatNumber(qty, r.report.localeId()));
         }},
        {"FORMATTEDPRICE", amount("Price")},
        {"FORMATTEDSALESTAXAMT", amount("SalesTaxAmt")},
        {"FORMATTEDTOTALAMT",
         [](RowContext& r) {
             // Unlike price and tax, a Null total is formatted as a currency amount of 0, and it
             // adds nothing to the sum.
             const double line = r.isNull("TotalAmt") ? 0 : converted(r, "TotalAmt");
             // The grand total column below reads this sum, so it must be computed after this one
             // for the same row. With r.total at 10, a line of 25 leaves 35, and that row's grand
             // total shows 35: a running figure, complete only on the last line. The converted
             // value is added before formatting, so rounding in the printed text doesn't enter the
             // sum.
             r.total += line;
             return Variant(inCurrency(r, line));
         }},
        {"FORMATTEDGRANDTOTAL", [](RowContext& r) { return Variant(inCurrency(r, r.total)); }},
        {"FORMATTEDSUPPLIER",
         [](RowContext& r) {
             // The telephone is the one part tested for Null here, and an empty string takes its
             // place.
             return Variant(r.report.util().FormatSupplier(
                 r.whole("SupplierAddressID"), r.text("SupplierContactName"), r.text("SupplierName"),
                 r.isNull("SupplierTelephone") ? "" : r.text("SupplierTelephone"), r.report.connString()));
         }},
    },
};

}  // namespace

AR_Req::AR_Req() : ReportFrame("AR_Req", kSpec) {}

std::string AR_Req::GenerateReqFile(std::int32_t p_ReqID, const Variant&) {
    return generate([&] { return VariantList{Variant(p_ReqID)}; });
}

std::shared_ptr<ado::Recordset> AR_Req::GetReqData(std::int32_t p_ReqID, const Variant&) {
    return getData({Variant(p_ReqID)});
}

std::shared_ptr<ado::Recordset> AR_Req::LocalizeReqRS(const std::shared_ptr<ado::Recordset>& rsInput, const Variant&) {
    return localize(rsInput);
}

VariantList AR_Req::readableArguments(const VariantList& request, const utility::ListFilter&) {
    // Comes before the return because it guards the read: its result isn't used, so only an
    // exception can stop the request. The scope filter plays no part for a single document.
    utility::requireDocument(
        session(), utility::documents::kRequisition, documentOf(request), {"req", "bac"},
        {11191, "User does not have Requisition privilege or Requisition approval privilege.", location("GetReqData")});
    return request;
}

std::unique_ptr<ReportLayout> AR_Req::makeLayout() { return std::make_unique<ReqLayout>(); }

// The supplier heading is the order report's message, without a colon.
void AR_Req::handOver(ReportLayout& layout) {
    // Done here because lblSupplier isn't among kSpec's labels. The layout must contain a label of
    // that name.
    layout.label("lblSupplier").caption = messageText(session(), 11023, "Supplier");
}

const DispatchTable& AR_Req::dispatchTable() const {
    // The requisition id and the input recordset have no default, so callers by name must supply
    // them; only the custom data may be left out.
    static const DispatchTable table = reportMembers<AR_Req>()
                                           .method("GenerateReqFile", &AR_Req::GenerateReqFile, {Variant::missing()})
                                           .method("GetReqData", &AR_Req::GetReqData, {Variant::missing()})
                                           .method("LocalizeReqRS", &AR_Req::LocalizeReqRS, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_Req", AR_Req);

}  // namespace kx::reports
