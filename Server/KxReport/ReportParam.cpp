/*
 * Loads a report parameter's definition into a property bag and answers the pick lists built
 * around it. Lookups first store the usable arguments in the bag, then call their procedure with
 * the bag's values, so an earlier value stands in for an argument left empty. The generic pick
 * list works from the bag, while the fixed ones share one helper that can narrow the rows before
 * returning them. Both the user list and the organization list depend on the organizations covered
 * by the caller's report privileges, collected afresh from the report catalogue for each such
 * request.
 */
#include "Server/KxReport/ReportParam.h"

#include <set>
#include <vector>

#include "Platform/ado/IdList.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxReport/RecordsetCopy.h"
#include "Server/KxReport/ReportTitle.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::reports {
namespace {

using utility::FieldSpec;
using utility::FieldType;

// The one table whose pick list "Report_Lst_Pick" narrows to the caller's report scope.
constexpr const char* kUserTable = "SysUser";

// The same table shapes the bag in the constructor and the properties exposed in dispatchTable, so
// a field added here reaches both. The names are also the keys used by field() and store() below,
// and must match them.
const std::vector<FieldSpec> kFields = {
    {"ReportParamID", "ReportParamID", FieldType::Long},
    {"ReportID", "ReportID", FieldType::Long},
    {"ReportParamName", "ReportParamName"},
    {"DisplayObject", "DisplayObject"},
    {"ValidationTable", "ValidationTable"},
    {"ValidationField", "ValidationField"},
    {"DisplayField", "DisplayField"},
    {"MultiSelect", "MultiSelect", FieldType::Boolean},
    {"HelpText", "HelpText"},
};

}  // namespace

ReportParam::ReportParam() : CatalogueRecord({"ReportParam", std::string(kReportTitle)}, kFields) {}

bool ReportParam::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // Takes both ids from the bag, so ReportID and ReportParamID have to be set before the call.
    return loaded(load("GetData", p_Session, "ReportParam_Sel", {{field("ReportID"), field("ReportParamID")}}));
}

bool ReportParam::GetReportParamName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReportID,
                                     const std::string& p_ReportParamName, const Variant&) {
    // An id of 0 or less, or an empty name, leaves the bag's value in place: calling with 0 and
    // "Period" looks for "Period" under the ReportID already stored.
    if (p_ReportID > 0) store("ReportID", Variant(p_ReportID));
    if (!p_ReportParamName.empty()) store("ReportParamName", Variant(p_ReportParamName));
    return loaded(load("GetReportParamName", p_Session, "ReportParam_Sel_RptParamName",
                       {{field("ReportID"), field("ReportParamName")}}));
}

std::shared_ptr<ado::Recordset> ReportParam::GetReportPickList(const std::shared_ptr<IKxSession>& p_Session,
                                                               const std::string& p_DisplayField,
                                                               const std::string& p_ValidationField,
                                                               const std::string& p_ValidationTable, const Variant&) {
    // Only non-empty arguments replace the definition's own values, so after a load the caller can
    // pass three empty texts and get the list that the definition names.
    if (!p_DisplayField.empty()) store("DisplayField", Variant(p_DisplayField));
    if (!p_ValidationField.empty()) store("ValidationField", Variant(p_ValidationField));
    if (!p_ValidationTable.empty()) store("ValidationTable", Variant(p_ValidationTable));
    // The user table lists only the users of the organizations a report privilege of the caller covers;
    // the procedure reads the scope for no other table, so it is read (a statement per report code) only
    // for that one.
    return run<Outcome::FailureOnly>(
        "GetReportPickList",
        [&] {
            // The test reads the bag, not the argument, so it also holds when the table name came
            // from a loaded definition. For other tables the scope argument is an empty text. The
            // scope is worked out inside the lambda, so that a failure raised by reportableBorgs
            // occurs within the named operation.
            const bool users = vb::EqualsText(vb::NullToString(field("ValidationTable")), kUserTable);
            return list("GetReportPickList", p_Session, "Report_Lst_Pick",
                        {{field("DisplayField"), field("ValidationField"), field("ValidationTable"),
                          Variant(users ? ado::IdList::text(reportableBorgs(p_Session)) : std::string())}},
                        true);
        },
        std::shared_ptr<ado::Recordset>());
}

std::shared_ptr<ado::Recordset> ReportParam::fixedPickList(std::string_view member,
                                                           const std::shared_ptr<IKxSession>& session,
                                                           const std::string& procedure, const Variant& argument,
                                                           const std::function<RowFilter()>& narrowing) {
    return run<Outcome::Untouched>(
        member,
        [&] {
            // Asked first, so a failure while working out the caller's scope ends the operation
            // before the list is read. Without a narrowing, keep is an empty function and the rows
            // are returned as they came.
            const RowFilter keep = narrowing ? narrowing() : RowFilter();
            const auto data = dataFor(session);
            auto rows = data->SqlExecSpRs(procedure, {{argument}});
            setSuccess(data->Success());
            if (rows && data->Success() && keep) {
                ado::Recordset& all = *rows;
                // The filter reads the source's current row, and the collector copies that row's
                // values by column position. When no row is kept, the pointer is reset so that the
                // list takes the same path below as one the procedure returned without rows.
                rows = copyRows(
                    all, [&] { return keep(all); },
                    [&](std::int32_t i, const std::string&) { return all.Collect(Variant(i)); });
                if (rows->Eof()) rows.reset();
            }
            // Reached for a failed read and also for an empty list. Success was set from the
            // executor above, so an empty result is not in itself a failure.
            if (!rows || !data->Success()) recordFailureOf(member, *data);
            setDirty(false);
            // The body's own clearing of Dirty is skipped if something raises, which is why run is
            // also handed a function that clears it.
            return rows;
        },
        std::shared_ptr<ado::Recordset>(), [&] { setDirty(false); });
}

// The organizations some report privilege of the user covers: the scopes of the catalogue's codes that
// the user holds, as the reports themselves ask them.
std::set<std::int32_t> ReportParam::reportableBorgs(const std::shared_ptr<IKxSession>& session) {
    // Works in two steps: collect the distinct privilege codes of the catalogue, then unite the
    // scopes of those the user holds. With one code covering 1 and 2 and another covering 2 and 3,
    // the result is 1, 2 and 3.
    const auto data = dataFor(session);
    const auto catalogue = data->SqlExecSpRs("Report_Lst", {{Variant(std::int16_t{0})}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    std::set<std::string> codes;
    for (ado::Recordset* rows = catalogue.get(); rows && !rows->Eof(); rows->MoveNext()) {
        const Variant code = rows->Collect(Variant("PrivilegeCode"));
        // Null and blank codes are skipped, and the set drops repeats, so reports sharing a code
        // cost one scope query between them.
        if (!code.isNull() && !vb::Trim(vb::CStr(code)).empty()) codes.insert(vb::Trim(vb::CStr(code)));
    }
    std::set<std::int32_t> borgs;
    for (const std::string& code : codes) {
        const auto scope = utility::listFilter(session, code);
        // No value means that the user does not hold the code, so it adds nothing. A scope text
        // that does not parse likewise adds no organization rather than widening the result.
        if (!scope) continue;
        for (const std::int32_t id : ado::IdList::parse(scope->borgIds).value_or(std::vector<std::int32_t>{}))
            borgs.insert(id);
    }
    return borgs;
}

// Only the organizations, of the one asked for and those below it, that the user may report on: one
// outside every report scope answers as one that does not exist.
std::shared_ptr<ado::Recordset> ReportParam::GetPickListBorgs(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_BorgID, const Variant&) {
    return fixedPickList("GetPickList_Borgs", p_Session, "Rpt_PickList_Borg", Variant(p_BorgID), [&]() -> RowFilter {
        // The outer lambda runs once, before the procedure; the filter it returns owns the set of
        // organizations, so testing each row costs a lookup and no further query.
        return [reportable = reportableBorgs(p_Session)](ado::Recordset& row) {
            return reportable.contains(vb::CLng(row.Collect(Variant("BorgID"))));
        };
    });
}

std::shared_ptr<ado::Recordset> ReportParam::GetPickListCommodities(const std::shared_ptr<IKxSession>& p_Session,
                                                                    const std::string& p_BorgsList, const Variant&) {
    // The organizations travel as one list text in a single procedure argument.
    return fixedPickList("GetPickList_Commodities", p_Session, "Rpt_PickList_Commodity", Variant(p_BorgsList));
}

std::shared_ptr<ado::Recordset> ReportParam::GetPickListCurrencies(const std::shared_ptr<IKxSession>& p_Session,
                                                                   std::int32_t p_BorgID, const Variant&) {
    return fixedPickList("GetPickList_Currencies", p_Session, "Rpt_PickList_Currency", Variant(p_BorgID));
}

const DispatchTable& ReportParam::dispatchTable() const {
    // Built on the first call and shared by all instances. Each method's trailing default fills
    // p_CustomData when a caller omits it. The dispatch names have no underscore, unlike the
    // "GetPickList_..." names under which the fixed lists record their errors.
    static const DispatchTable table =
        Dispatch<ReportParam>()
            .extends(recordMembers(kFields))
            .let("Dirty", &ReportParam::setDirty)
            .method("GetData", &ReportParam::GetData, {Variant::missing()})
            .method("GetReportParamName", &ReportParam::GetReportParamName, {Variant::missing()})
            .method("GetReportPickList", &ReportParam::GetReportPickList, {Variant::missing()})
            .method("GetPickListBorgs", &ReportParam::GetPickListBorgs, {Variant::missing()})
            .method("GetPickListCommodities", &ReportParam::GetPickListCommodities, {Variant::missing()})
            .method("GetPickListCurrencies", &ReportParam::GetPickListCurrencies, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.ReportParam", ReportParam);

}  // namespace kx::reports
