/*
 * Carries a page's report calls to the KxReport03 components and brings back a file name, a
 * recordset, a yes or no, or a folder text. The report files share one template that makes the
 * report object, gives it the session and runs the member's own lambda; the pick lists share a
 * second one tied to the parameter component. The two lookups also copy properties of the
 * component into this object's fields, so a page has to look up first and then read the getters on
 * the same object. The dispatch table at the end binds the names the pages use and the values of
 * arguments they leave out.
 */
#include "Server/KxUI/UIReport.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxReport03.h"

namespace kx::ui {
namespace {

// The IDs that more than one member needs: the catalogue answers the menu, the lookup by file name
// and the folder, the parameter component the pick lists and the parameter lookup. The ID of each
// report class stands in the one member that uses it.
constexpr const char* kCatalogue = "KxReport03.Report";
constexpr const char* kParameters = "KxReport03.ReportParam";

}  // namespace

// A name is the page's answer; an empty one is the report's failure, raised again with its error, so the
// page reads the reason in this object's Error as it does for the lists.
template <class I, class Generate>
std::string UIReport::generate(std::string_view member, const char* progId, const std::shared_ptr<IKxSession>& session,
                               Generate&& file) {
    return run(member, [&] {
        // Each call makes its own report object, so neither a session nor an error is carried from
        // one report to the next.
        const auto report = create<I>(progId);
        // The session has to be set before the lambda runs: the Generate calls of the report
        // classes take no session argument, unlike the catalogue and parameter calls below.
        report->setSession(session);
        std::string name = file(*report);
        // The empty name is the one sign of failure looked at. It is tested while the report
        // object is still held, because the reason is read from that object.
        if (name.empty()) raiseBusinessFailure(*report);
        return name;
    });
}

// Interface and ID are fixed here, so a member supplies only its name and its call. The session
// travels as an argument of that call, not through setSession.
template <class List>
std::shared_ptr<ado::Recordset> UIReport::pickList(std::string_view member, List&& list) {
    return run(member, [&] { return listOrFailure<IReportParam>(kParameters, list); });
}

std::string UIReport::GenerateReqFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_ReqID,
                                      Variant& p_CustomData) {
    // The interface named for generate and the one the lambda takes have to agree, since generate
    // passes the object it made straight to the lambda. A further report follows this form with
    // its own interface and ID.
    return generate<IARReq>("GenerateReqFile", "KxReport03.AR_Req", p_Session,
                            [&](IARReq& report) { return report.GenerateReqFile(p_ReqID, p_CustomData); });
}

std::string UIReport::GeneratePOByBorgFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                           std::string& p_StartDate, std::string& p_EndDate,
                                           std::string& p_ReportCurrencyCode, std::int32_t& p_UserID,
                                           Variant& p_CustomData) {
    // The lambda captures by reference, so the defaults the report writes back land in the page's
    // own currency and user variables; a capture by value would leave them in a copy.
    return generate<IARPOByBorg>("GeneratePOByBorgFile", "KxReport03.AR_POByBorg", p_Session, [&](IARPOByBorg& report) {
        return report.GeneratePOByBorgFile(p_BorgIDList, p_StartDate, p_EndDate, p_ReportCurrencyCode, p_UserID,
                                           p_CustomData);
    });
}

std::string UIReport::GeneratePOByCommodityFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                                std::string& p_StartDate, std::string& p_EndDate,
                                                std::string& p_ReportCurrencyCode, std::string& p_CommodityIDList,
                                                std::int32_t& p_UserID, Variant& p_CustomData) {
    return generate<IARPOByCommodity>(
        "GeneratePOByCommodityFile", "KxReport03.AR_POByCommodity", p_Session, [&](IARPOByCommodity& report) {
            // Five texts stand in a row here, borgs, start, end, currency and commodities, all of
            // one type. Two of them swapped would still compile, so the order has to be checked
            // against the interface by hand.
            return report.GeneratePOByCommodityFile(p_BorgIDList, p_StartDate, p_EndDate, p_ReportCurrencyCode,
                                                    p_CommodityIDList, p_UserID, p_CustomData);
        });
}

std::string UIReport::GeneratePOFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_POID,
                                     Variant& p_CustomData) {
    return generate<IARPO>("GeneratePOFile", "KxReport03.AR_PO", p_Session,
                           [&](IARPO& report) { return report.GeneratePOFile(p_POID, p_CustomData); });
}

std::string UIReport::GeneratePOReceiptsFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_POID,
                                             Variant& p_CustomData) {
    return generate<IARPOReceipts>(
        "GeneratePOReceiptsFile", "KxReport03.AR_POReceipts", p_Session,
        [&](IARPOReceipts& report) { return report.GeneratePOReceiptsFile(p_POID, p_CustomData); });
}

std::string UIReport::GeneratePrivByBorgFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                             std::int32_t& p_UserID, Variant& p_CustomData) {
    return generate<IARPrivByBorg>(
        "GeneratePrivByBorgFile", "KxReport03.AR_PrivByBorg", p_Session,
        [&](IARPrivByBorg& report) { return report.GeneratePrivByBorgFile(p_BorgIDList, p_UserID, p_CustomData); });
}

std::shared_ptr<ado::Recordset> UIReport::GetPickListBorgs(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t& p_BorgID, Variant& p_CustomData) {
    return pickList("GetPickListBorgs", [&](IReportParam& parameters) {
        return parameters.GetPickListBorgs(p_Session, p_BorgID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UIReport::GetPickListCommodities(const std::shared_ptr<IKxSession>& p_Session,
                                                                 std::string& p_BorgsList, Variant& p_CustomData) {
    return pickList("GetPickListCommodities", [&](IReportParam& parameters) {
        return parameters.GetPickListCommodities(p_Session, p_BorgsList, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UIReport::GetPickListCurrencies(const std::shared_ptr<IKxSession>& p_Session,
                                                                std::int32_t& p_BorgID, Variant& p_CustomData) {
    return pickList("GetPickListCurrencies", [&](IReportParam& parameters) {
        return parameters.GetPickListCurrencies(p_Session, p_BorgID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UIReport::GetReportPickList(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::string& p_DisplayField, std::string& p_ValidationField,
                                                            std::string& p_ValidationTable, Variant& p_CustomData) {
    return pickList("GetReportPickList", [&](IReportParam& parameters) {
        return parameters.GetReportPickList(p_Session, p_DisplayField, p_ValidationField, p_ValidationTable,
                                            p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UIReport::GetReportsForBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                                Variant& p_CustomData) {
    // The menu comes from the catalogue, so it cannot go through pickList, which is tied to the
    // parameter component; it treats a missing list as a failure in the same way.
    return run("GetReportsForBorgUser", [&] {
        return listOrFailure<IReport>(
            kCatalogue, [&](IReport& catalogue) { return catalogue.GetReportsForBorgUser(p_Session, p_CustomData); });
    });
}

// The ID is read from the object that did the lookup, after it answered and also when the answer
// is False. Should the call or the conversion raise, the assignment is not reached and the earlier
// ID stays.
bool UIReport::GetReportByFileName(const std::shared_ptr<IKxSession>& p_Session, std::string& p_ReportFileName,
                                   Variant& p_CustomData) {
    return run("GetReportByFileName", [&] {
        const auto catalogue = create<IReport>(kCatalogue);
        const bool found = catalogue->GetReportByFileName(p_Session, p_ReportFileName, p_CustomData);
        reportId_ = vb::CLng(catalogue->Property("ReportID"));
        return found;
    });
}

// Each value is kept as soon as it is read: a read that fails leaves the ones before it new, the rest old.
bool UIReport::GetReportParamName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_ReportID,
                                  std::string& p_ReportParamName, Variant& p_CustomData) {
    return run("GetReportParamName", [&] {
        const auto parameter = create<IReportParam>(kParameters);
        const bool found = parameter->GetReportParamName(p_Session, p_ReportID, p_ReportParamName, p_CustomData);
        const auto value = [&](const char* name) { return parameter->Property(name); };
        // The order of these reads decides what a failure leaves behind. If ValidationTable cannot
        // be read, the parameter's ID, name and display object are new while the other five values
        // are still those of the lookup before. The report ID is not touched here.
        reportParamId_ = vb::CLng(value("ReportParamID"));
        reportParamName_ = vb::CStr(value("ReportParamName"));
        displayObject_ = vb::CStr(value("DisplayObject"));
        validationTable_ = vb::CStr(value("ValidationTable"));
        validationField_ = vb::CStr(value("ValidationField"));
        displayField_ = vb::CStr(value("DisplayField"));
        multiSelect_ = vb::CBool(value("MultiSelect"));
        helpText_ = vb::CStr(value("HelpText"));
        return found;
    });
}

std::string UIReport::ReportsPath(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData) {
    // The text goes back without a test, so an empty folder is not turned into a failure as an
    // empty file name is in generate.
    return run("ReportsPath", [&] { return create<IReport>(kCatalogue)->ReportsPath(p_Session, p_CustomData); });
}

// The lists given with the methods hold values for the last parameters, in order. For
// GeneratePOByBorgFile the three stand for currency, user and custom data; for
// GeneratePOByCommodityFile the four also cover the commodities; for GeneratePrivByBorgFile they
// cover everything but the session. A parameter added at the end of a member needs a value here
// too.
const DispatchTable& UIReport::dispatchTable() const {
    const Variant missing = Variant::missing();
    const VariantList custom{missing};
    // Built on the first call and then shared by all objects of the class. It holds pointers to
    // members, not to an object, so it must not depend on the state of the object that happens to
    // ask first.
    static const DispatchTable table =
        Dispatch<UIReport>()
            .extends(facadeMembers())
            .get("DisplayField", &UIReport::DisplayField)
            .get("DisplayObject", &UIReport::DisplayObject)
            .get("HelpText", &UIReport::HelpText)
            .get("MultiSelect", &UIReport::MultiSelect)
            .get("ReportID", &UIReport::ReportID)
            .get("ReportParamID", &UIReport::ReportParamID)
            .get("ReportParamName", &UIReport::ReportParamName)
            .get("ValidationField", &UIReport::ValidationField)
            .get("ValidationTable", &UIReport::ValidationTable)
            .method("GenerateReqFile", &UIReport::GenerateReqFile, custom)
            // The currency and the user may be left out: the report applies its defaults.
            .method("GeneratePOByBorgFile", &UIReport::GeneratePOByBorgFile, {Variant(""), Variant(0), missing})
            .method("GeneratePOByCommodityFile", &UIReport::GeneratePOByCommodityFile,
                    {Variant(""), Variant(""), Variant(0), missing})
            .method("GeneratePOFile", &UIReport::GeneratePOFile, custom)
            .method("GeneratePOReceiptsFile", &UIReport::GeneratePOReceiptsFile, custom)
            .method("GeneratePrivByBorgFile", &UIReport::GeneratePrivByBorgFile, {Variant(""), Variant(0), missing})
            .method("GetPickListBorgs", &UIReport::GetPickListBorgs, custom)
            .method("GetPickListCommodities", &UIReport::GetPickListCommodities, custom)
            .method("GetPickListCurrencies", &UIReport::GetPickListCurrencies, custom)
            .method("GetReportByFileName", &UIReport::GetReportByFileName, custom)
            .method("GetReportParamName", &UIReport::GetReportParamName, custom)
            .method("GetReportPickList", &UIReport::GetReportPickList, custom)
            .method("GetReportsForBorgUser", &UIReport::GetReportsForBorgUser, custom)
            .method("ReportsPath", &UIReport::ReportsPath, custom)
            .build();
    return table;
}

// The name in the registry is the one the pages create the facade by, so it stays fixed even if
// the C++ class is renamed.
KX_REGISTER_CLASS("KxUI03.UIReport", UIReport);

}  // namespace kx::ui
