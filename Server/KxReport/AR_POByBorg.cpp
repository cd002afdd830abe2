/*
 * Reports purchase orders for chosen organizations and a date window through three published
 * calls: make the file, read the rows, localize them. Each hands over to an inherited routine,
 * with kSpec supplying names, labels and computed columns. A request travels as a positional list,
 * so the methods that build one and readableArguments, which takes it apart, must agree on the
 * order. The report currency is state kept on the object and has to be set before rows are
 * formatted or a layout is filled.
 */
#include "Server/KxReport/AR_POByBorg.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReport/POByBorgLayout.h"

namespace kx::reports {
namespace {

const ReportSpec kSpec{
    "AR_POByBorg",
    "Rpt_POByBorg",
    "GetPOByBorgData",
    "LocalizePOByBorgRS",
    "GeneratePOByBorgFile",
    {
        {"lblTitle", 11132, "Purchase Orders By Buying Organization/Submitter"},
        {"lblCreated", 11133, "Created"},
        {"lblPONumber", 11134, "PO Number"},
        {"lblSupplier", 11135, "Supplier"},
        {"lblPOAmount", 11136, "Actual PO Amount"},
        {"lblConverted", 11137, "Converted PO Amount"},
        {"lblBorg", 11138, "Buying Organization:"},
        {"lblSubmitter", 11139, "Submitter:"},
        {"lblSubmitterSubtotal", 11140, "Submitter Subtotal:"},
        {"lblBorgTotal", 11141, "Borg Subtotal:"},
        {"lblPrint_Date", 11142, "Print Date:"},
        {"lblPage", 11143, "Page:"},
        {"lblOf", 11144, "of"},
        {"lblGrandTotal", 11145, "Grand Total:"},
    },
    {
        {"FORMATTEDCREATEDATE", storedDate("CreateDate")},
        {"FORMATTEDPOAMOUNT",
         [](RowContext& r) {
             // Formats with the row's own CurrencyCode and converts nothing; the two columns below
             // derive from the same TotalAmtDue but convert it into the report currency.
             return Variant(
                 r.report.util().FormatCurrency(r.number("TotalAmtDue"), r.report.localeId(), r.text("CurrencyCode")));
         }},
        {"REPORTPOAMOUNT", [](RowContext& r) { return Variant(inReportCurrency(r, "TotalAmtDue")); }},
        {"FORMATTEDREPORTPOAMOUNT",
         [](RowContext& r) {
             return Variant(r.report.util().FormatCurrency(inReportCurrency(r, "TotalAmtDue"), r.report.localeId(),
                                                           r.report.reportCurrency()));
         }},
    },
};

}  // namespace

AR_POByBorg::AR_POByBorg() : SummaryReport("AR_POByBorg", kSpec) {}

std::string AR_POByBorg::GeneratePOByBorgFile(std::string& p_BorgIDList, std::string& p_StartDate,
                                              std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                              std::int32_t p_UserID, const Variant&) {
    return generate([&] {
        // The defaults work on the caller's own strings, passed by reference, and must run before
        // the list is built, because each Variant is made from the string as it stands then.
        defaultBorgList(p_BorgIDList);
        defaultWindow(p_StartDate, p_EndDate);
        defaultCurrency(p_ReportCurrencyCode);
        return VariantList{Variant(p_BorgIDList), Variant(p_StartDate), Variant(p_EndDate),
                           Variant(p_ReportCurrencyCode), Variant(p_UserID)};
    });
}

std::shared_ptr<ado::Recordset> AR_POByBorg::GetPOByBorgData(std::string& p_BorgIDList, std::string& p_StartDate,
                                                             std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                             std::int32_t p_UserID, const Variant&) {
    return getData({Variant(p_BorgIDList), Variant(p_StartDate), Variant(p_EndDate), Variant(p_ReportCurrencyCode),
                    Variant(p_UserID)});
}

std::shared_ptr<ado::Recordset> AR_POByBorg::LocalizePOByBorgRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                                const std::string& p_ReportCurrencyCode,
                                                                const Variant&) {
    // Has to precede localize: the column functions read the report currency from this object,
    // which may not have handled the read that produced rsInput.
    setReportCurrency(p_ReportCurrencyCode);
    return localize(rsInput);
}

// "Rpt_POByBorg": the organizations, the window's bounds in the stored zone, the user filter.
VariantList AR_POByBorg::readableArguments(const VariantList& request, const utility::ListFilter& scope) {
    const std::string borgs = readableBorgs(vb::CStr(request.at(0)), scope);
    const auto [first, afterLast] = storedWindow(vb::CStr(request.at(1)), vb::CStr(request.at(2)));
    // The currency drops out of the arguments here and stays on the object for later conversion.
    // Five request values thus become four, and the user filter moves from index 4 of the request
    // to index 3 of the result.
    setReportCurrency(vb::CStr(request.at(3)));
    return {Variant(borgs), Variant(first), Variant(afterLast), Variant(readableUser(vb::CLng(request.at(4)), scope))};
}

std::unique_ptr<ReportLayout> AR_POByBorg::makeLayout() { return std::make_unique<POByBorgLayout>(); }

void AR_POByBorg::handOver(ReportLayout& layout) {
    // A cast to a reference throws std::bad_cast on a mismatch, so makeLayout must go on returning
    // a layout derived from SummaryLayout.
    auto& totals = dynamic_cast<SummaryLayout&>(layout);
    totals.SubTotalFor = messageText(session(), 11146, "SubTotal For");
    totals.ColonSymbol = messageText(session(), 11147, ":");
    totals.ReportCurrency = reportCurrency();
    totals.LocaleID = session()->LocaleID();
}

const DispatchTable& AR_POByBorg::dispatchTable() const {
    // One default per parameter, in order: four strings, the user and the custom data. Callers
    // through this table may therefore omit even the lists and dates, which the C++ signatures
    // require.
    const VariantList optional{
        Variant(std::string()), Variant(std::string()), Variant(std::string()), Variant(std::string()), Variant(0),
        Variant::missing()};
    static const DispatchTable table =
        reportMembers<AR_POByBorg>()
            .method("GeneratePOByBorgFile", &AR_POByBorg::GeneratePOByBorgFile, optional)
            .method("GetPOByBorgData", &AR_POByBorg::GetPOByBorgData, optional)
            .method("LocalizePOByBorgRS", &AR_POByBorg::LocalizePOByBorgRS, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_POByBorg", AR_POByBorg);

}  // namespace kx::reports
