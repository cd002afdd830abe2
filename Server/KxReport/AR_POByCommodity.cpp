/*
 * Reports order lines by commodity for chosen organizations and a date window, with every price
 * and amount converted into one report currency. The file, data and localizing calls each build or
 * pass on their input and leave the work to inherited routines driven by kSpec. The request list
 * has six positions, with the commodity list between the currency and the user filter, and
 * readableArguments depends on that order. The report currency is remembered on the object between
 * reading, formatting and layout.
 */
#include "Server/KxReport/AR_POByCommodity.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReport/POByCommodityLayout.h"

namespace kx::reports {
namespace {

// Builds a column function that converts the named column into the report currency and formats it
// in that same currency. The lambda keeps only the pointer, so the name must outlive it; the
// string literals passed below do.
Formatter converted(const char* column) {
    return [column](RowContext& r) {
        return Variant(r.report.util().FormatCurrency(inReportCurrency(r, column), r.report.localeId(),
                                                      r.report.reportCurrency()));
    };
}

// Unit price and extended amount appear only converted, as text. REPORTEXTENDEDAMT carries the
// converted extended amount again as a plain number, because formatted text can't be added up.
// Both read ExtendedAmt and must keep doing so, or printed lines and sums based on the number
// would disagree.
const ReportSpec kSpec{
    "AR_POByCommodity",
    "Rpt_POByCommodity",
    "GetPOByCommodityData",
    "LocalizePOByCommodityRS",
    "GeneratePOByCommodityFile",
    {
        {"lblTitle", 11113, "Purchase Orders By Commodity/Buying Organization"},
        {"lblCreated", 11114, "Created"},
        {"lblPONumber", 11115, "PO Number"},
        {"lblSupplier", 11116, "Supplier"},
        {"lblActual", 11117, "Actual Price"},
        {"lblExtended", 11118, "Extended"},
        {"lblPartNumber", 11119, "Part Number"},
        {"lblPartDesc", 11120, "Part Description"},
        {"lblQty", 11121, "Qty."},
        {"lblConverted", 11122, "Converted"},
        {"lblCommodity", 11123, "Commodity:"},
        {"lblBorg", 11124, "Buying Organization:"},
        {"lblSubmitter", 11125, "Submitter:"},
        {"lblPage", 11126, "Page:"},
        {"lblOf", 11127, "of"},
        {"lblGrandTotal", 11128, "Grand Total:"},
        {"lblPrint_Date", 11129, "Print Date:"},
    },
    {
        {"FORMATTEDCREATEDATE", storedDate("CreateDate")},
        {"FORMATTEDORDERQTY", localNumber("OrderQty")},
        {"FORMATTEDACTUALPRICE", converted("ActualPrice")},
        {"FORMATTEDEXTENDEDAMT", converted("ExtendedAmt")},
        {"REPORTEXTENDEDAMT", [](RowContext& r) { return Variant(inReportCurrency(r, "ExtendedAmt")); }},
    },
};

}  // namespace

AR_POByCommodity::AR_POByCommodity() : SummaryReport("AR_POByCommodity", kSpec) {}

std::string AR_POByCommodity::GeneratePOByCommodityFile(std::string& p_BorgIDList, std::string& p_StartDate,
                                                        std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                        std::string& p_CommodityIDList, std::int32_t p_UserID,
                                                        const Variant&) {
    return generate([&] {
        // These run before the list is built, so that it picks up whatever they put into the
        // caller's strings. The commodity list gets no such step and enters the request as passed.
        defaultBorgList(p_BorgIDList);
        defaultWindow(p_StartDate, p_EndDate);
        defaultCurrency(p_ReportCurrencyCode);
        return VariantList{Variant(p_BorgIDList),         Variant(p_StartDate),       Variant(p_EndDate),
                           Variant(p_ReportCurrencyCode), Variant(p_CommodityIDList), Variant(p_UserID)};
    });
}

std::shared_ptr<ado::Recordset> AR_POByCommodity::GetPOByCommodityData(std::string& p_BorgIDList,
                                                                       std::string& p_StartDate, std::string& p_EndDate,
                                                                       std::string& p_ReportCurrencyCode,
                                                                       std::string& p_CommodityIDList,
                                                                       std::int32_t p_UserID, const Variant&) {
    // No defaults are applied on this path, unlike in GeneratePOByCommodityFile; the values go on
    // as the caller gave them, in the order readableArguments reads by index.
    return getData({Variant(p_BorgIDList), Variant(p_StartDate), Variant(p_EndDate), Variant(p_ReportCurrencyCode),
                    Variant(p_CommodityIDList), Variant(p_UserID)});
}

std::shared_ptr<ado::Recordset> AR_POByCommodity::LocalizePOByCommodityRS(
    const std::shared_ptr<ado::Recordset>& rsInput, const std::string& p_ReportCurrencyCode, const Variant&) {
    // Sets the currency first because the functions made by converted ask the report for it on
    // each row; otherwise they would work with whatever was set before.
    setReportCurrency(p_ReportCurrencyCode);
    return localize(rsInput);
}

// "Rpt_POByCommodity": the organizations, the window's bounds in the stored zone, the commodities, the
// user filter.
VariantList AR_POByCommodity::readableArguments(const VariantList& request, const utility::ListFilter& scope) {
    const std::string borgs = readableBorgs(vb::CStr(request.at(0)), scope);
    const auto [first, afterLast] = storedWindow(vb::CStr(request.at(1)), vb::CStr(request.at(2)));
    setReportCurrency(vb::CStr(request.at(3)));
    // Six request values become five arguments, since the currency is kept on the object instead.
    // The commodity list moves from index 4 to 3 and the user filter from 5 to 4, so a new request
    // value means renumbering here and in both methods that build the list.
    return {Variant(borgs), Variant(first), Variant(afterLast), Variant(idList(vb::CStr(request.at(4)))),
            Variant(readableUser(vb::CLng(request.at(5)), scope))};
}

std::unique_ptr<ReportLayout> AR_POByCommodity::makeLayout() { return std::make_unique<POByCommodityLayout>(); }

void AR_POByCommodity::handOver(ReportLayout& layout) {
    // Throws std::bad_cast if the layout isn't a SummaryLayout. The currency copied below must
    // already be set by then.
    auto& totals = dynamic_cast<SummaryLayout&>(layout);
    totals.SubTotalFor = messageText(session(), 11130, "SubTotal For");
    totals.ColonSymbol = messageText(session(), 11131, ":");
    totals.LocaleID = session()->LocaleID();
    totals.ReportCurrency = reportCurrency();
}

const DispatchTable& AR_POByCommodity::dispatchTable() const {
    const VariantList optional{Variant(std::string()), Variant(std::string()), Variant(std::string()),
                               Variant(std::string()), Variant(std::string()), Variant(0),
                               Variant::missing()};
    // Built once, on the first call, and shared by later ones. The localizing method lists a
    // single default, for its last parameter, so its recordset and currency must be passed.
    static const DispatchTable table =
        reportMembers<AR_POByCommodity>()
            .method("GeneratePOByCommodityFile", &AR_POByCommodity::GeneratePOByCommodityFile, optional)
            .method("GetPOByCommodityData", &AR_POByCommodity::GetPOByCommodityData, optional)
            .method("LocalizePOByCommodityRS", &AR_POByCommodity::LocalizePOByCommodityRS, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_POByCommodity", AR_POByCommodity);

}  // namespace kx::reports
