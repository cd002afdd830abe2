#include "Server/KxReport/AR_PO.h"

#include <algorithm>

#include "Platform/ado/Recordset.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxReport/POLayout.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::reports {
namespace {

// Every euro amount is written as in France, whatever the user's locale.
constexpr std::int32_t kEuroLocale = 1036;

// Whether the text is a currency code as the number formatter takes one: three letters.
bool isCurrencyCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(),
                                           [](char c) { return ascii::upper(c) >= 'A' && ascii::upper(c) <= 'Z'; });
}

// A line's amount with the decimals of the order's currency, as its total is written (¥250 beside ¥225,000, not
// 250.00), without the currency's sign; an order without a currency code as a price.
Formatter price(const char* column) {
    return [column](RowContext& r) {
        ReportFrame& f = r.report;
        const std::string code = vb::Trim(r.text("CurrencyCode"));
        if (!isCurrencyCode(code)) return Variant(f.util().FormatPrice(r.number(column), f.localeId()));
        return Variant(f.util().FormatAmount(r.number(column), f.localeId(), code));
    };
}

Formatter address(const char* id, const char* contact) {
    return [id, contact](RowContext& r) {
        return Variant(r.report.util().FormatAddress(r.whole(id), r.text(contact), r.report.connString()));
    };
}

bool optedIn(RowContext& r, const std::string& currency) {
    const auto known = r.optedIn.find(currency);
    if (known != r.optedIn.end()) return known->second;
    return r.optedIn[currency] = ReportUtil::IsCurrencyOptedIn(currency, r.report.connString());
}

// The order total so far in the order's currency, so the document says which currency its amounts are in
// (the lines print theirs with its decimals, without its sign); an order without a currency code prints the plain
// amount too. Then its euro equivalent on a line of its own when both currencies are opted in; a conversion the
// converter refuses leaves the extra out rather than show "EUR 0".
Variant grandTotal(RowContext& r) {
    ReportFrame& f = r.report;
    const std::string currency = r.text("CurrencyCode");
    const std::string code = vb::Trim(currency);
    std::string text = isCurrencyCode(code) ? f.util().FormatCurrency(r.total, f.localeId(), code)
                                            : f.util().FormatPrice(r.total, f.localeId());
    if (!optedIn(r, f.borgCurrencyCode())) return Variant(text);
    if (!optedIn(r, currency)) return Variant(text);
    const auto euro =
        f.util().TryConvertCurrency(currency, "EUR", r.date("CreateDate"), f.connString(), f.borgId(), r.total);
    if (euro) text += "\r\nEUR " + f.util().FormatNumber(*euro, kEuroLocale);
    return Variant(text);
}

const ReportSpec kSpec{
    "AR_PO",
    "rpt_PO",
    "GetPOData",
    "LocalizePORS",
    "GeneratePOFile",
    {
        {"lblTitle", 11000, "Purchase Order"},
        {"lblPOName", 11001, "PO Name:"},
        {"lblPONumber", 11002, "PO Number:"},
        {"lblDate", 11003, "Date:"},
        {"lblPmntMethod", 11004, "Payment Method:"},
        {"lblQty", 11005, "Qty."},
        {"lblUOM", 11006, "UOM"},
        {"lblPartNo", 11007, "Supplier Part Number"},
        {"lblItemDesc", 11008, "Item Description"},
        {"lblUnitPrice", 11009, "Unit Price"},
        {"lblTax", 11010, "Est.  Tax"},
        {"lblTotal", 11011, "Total"},
        {"lblAcctNumber", 11012, "Account Number:"},
        {"lblBillTo", 11013, "Bill To"},
        {"lblShipTo", 11014, "Ship To"},
        {"lblBillPhone", 11015, "Phone:"},
        {"lblBillFax", 11016, "Fax:"},
        {"lblBillEmail", 11017, "Email:"},
        {"lblBillLocation", 11018, "Location:"},
        {"lblShipPhone", 11019, "Phone:"},
        {"lblShipFax", 11020, "Fax:"},
        {"lblShipEmail", 11021, "Email:"},
        {"lblShipLocation", 11022, "Location:"},
        {"lblSupplier", 11023, "Supplier"},
        {"lblBOQty", 11024, "B/O Qty."},
        {"lblPmntTerms", 11025, "Payment Terms:"},
        {"lblDelDate", 11026, "Delivery Date:"},
        {"lblShipMethod", 11027, "Shipping Method:"},
        {"lblShipInst", 11028, "Shipping Instructions:"},
        {"lblShipFOB", 11029, "Ship FOB:"},
        {"lblSpecInst", 11030, "Special Instructions:"},
        {"lblPreparedBy", 11031, "Prepared By:"},
        {"lblPrint_Date", 11032, "Print Date:"},
        {"lblPage", 11033, "Page:"},
        {"lblOf", 11035, "of"},
        {"lblGrandTotal", 11036, "Total:"},
    },
    {
        {"FORMATTEDCREATEDATE", storedDate("CreateDate")},
        {"FORMATTEDBILLTO", address("BillToAddressID", "BillToContactName")},
        {"FORMATTEDSHIPTO", address("ShipToAddressID", "ShipToContactName")},
        // A line without a requested delivery date prints none, as on the requisition report.
        {"FORMATTEDDELIVERBYDATE", storedDate("DeliverByDate")},
        {"FORMATTEDORDERQTY", localNumber("OrderQty")},
        {"FORMATTEDPRICE", price("UnitPrice")},
        {"FORMATTEDSALESTAXAMT", price("SalesTaxAmt")},
        {"FORMATTEDTOTALAMT",
         [](RowContext& r) {
             r.total += r.number("TotalAmt");
             return price("TotalAmt")(r);
         }},
        {"FORMATTEDGRANDTOTAL", grandTotal},
        {"FORMATTEDBACKORDERQTY", localNumber("BackOrderQty")},
        {"FORMATTEDSUPPLIER",
         [](RowContext& r) {
             return Variant(r.report.util().FormatSupplier(
                 r.whole("SupplierAddressID"), r.text("SupplierContactName"), r.text("SupplierName"),
                 r.isNull("SupplierTelephone") ? "" : r.text("SupplierTelephone"), r.report.connString()));
         }},
    },
};

}  // namespace

AR_PO::AR_PO() : ReportFrame("AR_PO", kSpec) {}

std::string AR_PO::GeneratePOFile(std::int32_t p_POID, const Variant&) {
    return generate([&] { return VariantList{Variant(p_POID)}; });
}

std::shared_ptr<ado::Recordset> AR_PO::GetPOData(std::int32_t p_POID, const Variant&) {
    return getData({Variant(p_POID)});
}

std::shared_ptr<ado::Recordset> AR_PO::LocalizePORS(const std::shared_ptr<ado::Recordset>& rsInput, const Variant&) {
    return localize(rsInput);
}

VariantList AR_PO::readableArguments(const VariantList& request, const utility::ListFilter&) {
    utility::requireDocument(session(), utility::documents::kOrder, documentOf(request), {"pop"},
                             {11193, "User does not have Purchase Order privilege.", location("GetPOData")});
    return request;
}

std::unique_ptr<ReportLayout> AR_PO::makeLayout() { return std::make_unique<POLayout>(); }

const DispatchTable& AR_PO::dispatchTable() const {
    static const DispatchTable table = reportMembers<AR_PO>()
                                           .method("GeneratePOFile", &AR_PO::GeneratePOFile, {Variant::missing()})
                                           .method("GetPOData", &AR_PO::GetPOData, {Variant::missing()})
                                           .method("LocalizePORS", &AR_PO::LocalizePORS, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_PO", AR_PO);

}  // namespace kx::reports
