/*
 * Reports what was received against a single purchase order, identified by its id. The request is
 * a list holding just that id, and access is decided by the order itself, not by filtering
 * organizations or users. GeneratePOReceiptsFile also stores the id in poId_, since handOver is
 * given only the layout and needs the id to pass it on. Reading and localizing leave that field
 * alone.
 */
#include "Server/KxReport/AR_POReceipts.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReport/POReceiptsLayout.h"

namespace kx::reports {
namespace {

// lblComments and lblItemComments share message 11108, so a changed translation shows up in both.
// The computed columns are dates and quantities; nothing here depends on a currency.
const ReportSpec kSpec{
    "AR_POReceipts",
    "rpt_POReceipts",
    "GetPOReceiptsData",
    "LocalizePOReceiptsRS",
    "GeneratePOReceiptsFile",
    {
        {"lblTitleBottom", 11094, "Purchase Order Receipt"},
        {"lblPONumberBottom", 11095, "PO Number:"},
        {"lblPartNo", 11096, "Part Number"},
        {"lblPartDescBottom", 11097, "Part Description"},
        {"lblQtyBottom", 11098, "Order Qty."},
        {"lblRecQtyBottom", 11099, "Received Qty."},
        {"lblPackSlipQtyBottom", 11100, "Packing Slip Qty."},
        {"lblRecStatus", 11101, "Receipt Status"},
        {"lblCarrier", 11102, "Carrier:"},
        {"lblFreightBill", 11103, "Freight Bill:"},
        {"lblRecDate", 11104, "Receive Date:"},
        {"lblPackSlip", 11105, "Packing Slip:"},
        {"lblCartonCount", 11106, "Carton Count:"},
        {"lblRecCreated", 11107, "Receipt Created:"},
        {"lblComments", 11108, "Comments:"},
        {"lblItemComments", 11108, "Comments:"},
        {"lblPrint_DateBottom", 11109, "Print Date:"},
        {"lblPageBottom", 11111, "Page:"},
        {"lblOfBottom", 11112, "of"},
    },
    {
        {"FORMATTEDRECEIVEDATE", storedDate("ReceiveDate")},
        {"FORMATTEDRECEIPTCREATED", storedDate("ReceiptCreated")},
        {"FORMATTEDORDERQTY", localNumber("OrderQty")},
        {"FORMATTEDRECEIVEDQTY", localNumber("ReceivedQty")},
        {"FORMATTEDPACKINGSLIPQTY", localNumber("PackingSlipQty")},
    },
};

}  // namespace

AR_POReceipts::AR_POReceipts() : ReportFrame("AR_POReceipts", kSpec) {}

std::string AR_POReceipts::GeneratePOReceiptsFile(std::int32_t p_POID, const Variant&) {
    // Must be set before generate starts, because handOver copies it into the layout. Without this
    // the layout would get 0, or the id of the previous file made by the same object.
    poId_ = p_POID;
    return generate([&] { return VariantList{Variant(p_POID)}; });
}

std::shared_ptr<ado::Recordset> AR_POReceipts::GetPOReceiptsData(std::int32_t p_POID, const Variant&) {
    return getData({Variant(p_POID)});
}

std::shared_ptr<ado::Recordset> AR_POReceipts::LocalizePOReceiptsRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                                    const Variant&) {
    return localize(rsInput);
}

// Receipts are read as their order is: by its purchaser's and its receivers' privileges.
VariantList AR_POReceipts::readableArguments(const VariantList& request, const utility::ListFilter&) {
    // The order is checked before the request is returned. No result is looked at, so a refusal
    // can stop the read only by throwing; the message and the location given here describe that
    // error. The scope filter is unused, and the id passes through unchanged.
    utility::requireDocument(session(), utility::documents::kOrder, documentOf(request), {"pop", "pov"},
                             {11193, "User does not have Purchase Order privilege.", location("GetPOReceiptsData")});
    return request;
}

std::unique_ptr<ReportLayout> AR_POReceipts::makeLayout() { return std::make_unique<POReceiptsLayout>(); }

void AR_POReceipts::handOver(ReportLayout& layout) {
    // The layout receives connection details and the order id besides its texts and locale, so
    // makeLayout must keep returning a POReceiptsLayout or this cast throws std::bad_cast.
    auto& receipts = dynamic_cast<POReceiptsLayout&>(layout);
    receipts.LanguageCode = session()->LanguageCode();
    receipts.ConnString = connString();
    receipts.LocaleID = localeId();
    receipts.CountryCode = session()->CountryCode();
    receipts.POID = poId_;
}

const DispatchTable& AR_POReceipts::dispatchTable() const {
    // Only the custom data has a default; the order id and the input recordset are required from
    // callers by name as well.
    static const DispatchTable table =
        reportMembers<AR_POReceipts>()
            .method("GeneratePOReceiptsFile", &AR_POReceipts::GeneratePOReceiptsFile, {Variant::missing()})
            .method("GetPOReceiptsData", &AR_POReceipts::GetPOReceiptsData, {Variant::missing()})
            .method("LocalizePOReceiptsRS", &AR_POReceipts::LocalizePOReceiptsRS, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_POReceipts", AR_POReceipts);

}  // namespace kx::reports
