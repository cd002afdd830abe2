/*
 * Loads report catalogue entries, and filters the catalogue down to what a user may run. Single
 * entries are read into the record's own fields, using a key stored there. The menu takes another
 * path: GetReportsForBorgUser reads the catalogue, FilterRSByPrivileges copies the permitted rows
 * and ValidateUser decides on each one. Failed reads of the menu and of the highest row are raised
 * as errors, with Success left False.
 */
#include "Server/KxReport/Report.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxReport/RecordsetCopy.h"
#include "Server/KxReport/ReportTitle.h"
#include "Server/KxReport/ReportUtil.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxCom03.h"

namespace kx::reports {
namespace {

using utility::FieldSpec;
using utility::FieldType;

// Shared by the constructor and dispatchTable, so a field added here reaches both the stored
// record and the members offered by name.
const std::vector<FieldSpec> kFields = {
    {"ReportID", "ReportID", FieldType::Long},
    {"ReportMenuRow", "ReportMenuRow", FieldType::Long},
    {"ReportType", "ReportType"},
    {"ReportName", "ReportName"},
    {"ReportDesc", "ReportDesc"},
    {"ReportFileName", "ReportFileName"},
};

}  // namespace

Report::Report() : CatalogueRecord({"Report", std::string(kReportTitle)}, kFields) {}

bool Report::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // The key comes from the record, so ReportID must be set before the call.
    return loaded(load("GetData", p_Session, "Report_Sel", {{field("ReportID")}}));
}

bool Report::GetReportByFileName(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReportFileName,
                                 const Variant&) {
    // An empty argument leaves the stored ReportFileName in place, and the lookup then uses that
    // one.
    if (!p_ReportFileName.empty()) store("ReportFileName", Variant(p_ReportFileName));
    return loaded(load("GetReportByFileName", p_Session, "Report_Lst_FileName", {{field("ReportFileName")}}));
}

// An empty catalogue is a failure (nothing to filter), as the menu page expects.
std::shared_ptr<ado::Recordset> Report::GetReportsForBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                              const Variant&) {
    return run<Outcome::Untouched>("GetReportsForBorgUser", [&] {
        const auto data = dataFor(p_Session);
        const auto rows = data->SqlExecSpRs("Report_Lst", {{Variant(std::int16_t{0})}});
        setSuccess(data->Success());
        if (!data->Success()) {
            setDirty(false);
            utility::raiseFailureOf(*data);
        }
        // Success is set once the menu is filtered: a privilege check that fails leaves it False.
        setSuccess(false);
        auto filtered = FilterRSByPrivileges(p_Session, rows);
        // This asks whether the catalogue had rows, not whether any survived the filter: a user
        // who holds none of the privileges gets an empty recordset with Success True.
        setSuccess(!data->NoRows());
        setDirty(false);
        return filtered;
    });
}

std::shared_ptr<ado::Recordset> Report::FilterRSByPrivileges(const std::shared_ptr<IKxSession>& p_Session,
                                                             const std::shared_ptr<ado::Recordset>& rsInput,
                                                             const Variant&) {
    ado::Recordset& input = utility::required(rsInput);
    // Runs one privilege check per catalogue row, so the input needs a PrivilegeCode column. Kept
    // rows are copied field by field, and the input is left at its end.
    return copyRows(
        input, [&] { return ValidateUser(p_Session, vb::CStr(input.Collect(Variant("PrivilegeCode")))); },
        [&](std::int32_t i, const std::string&) { return input.Collect(Variant(i)); });
}

// A check that fails raises its error (so the menu is refused) instead of answering "not held".
bool Report::ValidateUser(const std::shared_ptr<IKxSession>& p_Session, const std::string& sPrivilegeCode,
                          const Variant&) {
    // Only the presence of a filter matters here; the scope it carries is not used.
    return utility::listFilter(p_Session, sPrivilegeCode).has_value();
}

std::int32_t Report::MaxReportMenuRow(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // Cleared before the work starts, so a failure at any step leaves Success False.
    setSuccess(false);
    return run<Outcome::Untouched>("MaxReportMenuRow", [&] {
        const auto data = dataFor(p_Session);
        // Stays 0 if the procedure succeeds without setting it.
        std::int32_t highest = 0;
        if (!data->SqlExecSpID("Report_SelMaxReportMenuRow", highest, {})) utility::raiseFailureOf(*data);
        setSuccess(true);
        return highest;
    });
}

std::string Report::ReportsPath(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return ReportUtil::GetTempReportPath(p_Session);
}

const DispatchTable& Report::dispatchTable() const {
    // Built on the first call and shared by all Report objects. The missing default on each method
    // lets callers by name leave out the custom data, as the C++ declarations do.
    static const DispatchTable table =
        Dispatch<Report>()
            .extends(recordMembers(kFields))
            .method("FilterRSByPrivileges", &Report::FilterRSByPrivileges, {Variant::missing()})
            .method("GetData", &Report::GetData, {Variant::missing()})
            .method("GetReportByFileName", &Report::GetReportByFileName, {Variant::missing()})
            .method("GetReportsForBorgUser", &Report::GetReportsForBorgUser, {Variant::missing()})
            .method("MaxReportMenuRow", &Report::MaxReportMenuRow, {Variant::missing()})
            .method("ReportsPath", &Report::ReportsPath, {Variant::missing()})
            .method("ValidateUser", &Report::ValidateUser, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.Report", Report);

}  // namespace kx::reports
