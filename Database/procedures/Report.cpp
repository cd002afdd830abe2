// The report catalogue, the reports' parameters and their pick lists, and the euro opt-in question.
// The generic pick list reads a table named by its caller: it answers only the (table, value column,
// display column) triples that parameter rows name, of the schema's own tables and their columns
// (SchemaTable.h), never an excluded table or column whatever a row names, and writes the names found as
// quoted identifiers.
#include <string>
#include <vector>

#include "Database/procedures/ExcludedTables.h"
#include "Database/procedures/SchemaTable.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

constexpr std::int32_t kPickListRefused = 11192;

constexpr const char* kReportColumns =
    "SELECT ReportID, ReportMenuRow, ReportType, ReportName, ReportDesc, ReportFileName, PrivilegeCode, ReportClass "
    "FROM Report ";
constexpr const char* kParamColumns =
    "SELECT ReportParamID, ReportID, ReportParamName, DisplayObject, ValidationTable, ValidationField, DisplayField, "
    "MultiSelect, HelpText FROM ReportParam ";

// "Report_Sel": @ReportID.
void reportSel(ado::ProcedureCall& call) {
    call.returnRows(std::string(kReportColumns) + "WHERE ReportID = ?", {call.arg(0)});
}

// "Report_Lst_FileName": @ReportFileName.
void reportByFileName(ado::ProcedureCall& call) {
    call.returnRows(std::string(kReportColumns) + "WHERE ReportFileName = ? ORDER BY ReportID", {call.arg(0)});
}

// "Report_Lst": @Selection (0: the whole catalogue, the only selection there is). By menu row.
void reportLst(ado::ProcedureCall& call) {
    call.returnRows(std::string(kReportColumns) + "ORDER BY ReportMenuRow, ReportID");
}

// "Report_Sel_Class": @ReportClass. The catalogue row of the report a report class produces.
void reportByClass(ado::ProcedureCall& call) {
    call.returnRows(std::string(kReportColumns) + "WHERE ReportClass = ? ORDER BY ReportID", {call.arg(0)});
}

// "Report_SelMaxReportMenuRow": the highest menu row (Null for an empty catalogue).
void maxMenuRow(ado::ProcedureCall& call) {
    call.returnRows("SELECT MAX(ReportMenuRow) AS MaxReportMenuRow FROM Report", {},
                    {{"MaxReportMenuRow", ado::adInteger}});
}

// "ReportParam_Sel": @ReportID, @ReportParamID.
void paramSel(ado::ProcedureCall& call) {
    call.returnRows(std::string(kParamColumns) + "WHERE ReportID = ? AND ReportParamID = ?",
                    {call.arg(0), call.arg(1)});
}

// "ReportParam_Sel_RptParamName": @ReportID, @ReportParamName.
void paramByName(ado::ProcedureCall& call) {
    call.returnRows(std::string(kParamColumns) + "WHERE ReportID = ? AND ReportParamName = ? ORDER BY ReportParamID",
                    {call.arg(0), call.arg(1)});
}

// A name of a parameter row, quoted as an identifier of the engine.
std::string identifier(ado::ProcedureCall& call, const std::string& name) { return call.session().quotedName(name); }

// The rows of the user table that belong to the organizations: users at home in one or working in one.
// The other tables a pick list reads are the organizations' shared codes, or the organizations themselves.
std::string usersOf(const std::vector<std::int32_t>& borgs, VariantList& values) {
    const std::string in = ado::IdList::markers(borgs.size());
    const VariantList ids = ado::IdList::values(borgs);
    values.insert(values.end(), ids.begin(), ids.end());
    values.insert(values.end(), ids.begin(), ids.end());
    return " WHERE SysUserID IN (SELECT SysUserID FROM SysUser WHERE HomeBorgID IN " + in +
           " UNION SELECT SysUserID FROM BorgUser WHERE BorgID IN " + in + ")";
}

// "Report_Lst_Pick": @DisplayField, @ValidationField, @ValidationTable, @BorgsList ("5, 8": the
// organizations the caller may report on). The values of the validation column with their display texts,
// by display text; of the user table, only the users of those organizations. Parameter rows are data that
// others write (the ERP gateway reaches ReportParam), so a row naming an excluded table or column (a
// session GUID) is refused as an unnamed triple is.
void pickList(ado::ProcedureCall& call) {
    const std::string display = vb::NullToString(call.arg(0));
    const std::string value = vb::NullToString(call.arg(1));
    const std::string table = vb::NullToString(call.arg(2));
    // A name holding a NUL is refused before a statement binds it (isLookupName).
    if (!isLookupName(display) || !isLookupName(value) || !isLookupName(table))
        call.raiseMessage(kPickListRefused, "The pick list is not a report's.");
    const Variant named = call.session().scalar(
        "SELECT COUNT(*) FROM ReportParam WHERE DisplayField = ? AND ValidationField = ? AND ValidationTable = ?",
        {Variant(display), Variant(value), Variant(table)});
    if (readsExcluded(table, {value, display}) || vb::CLng(named) == 0)
        call.raiseMessage(kPickListRefused, "The pick list is not a report's.");
    // A row naming a catalogue of the engine, a table the schema lacks or a column its table lacks is
    // refused alike, never with the engine's own text.
    const std::string own = schemaTable(call.session(), table);
    if (own.empty()) call.raiseMessage(kPickListRefused, "The pick list is not a report's.");
    const std::vector<std::string> columns = schemaColumns(call.session(), own, {value, display});
    const std::string& valueColumn = columns[0];
    const std::string& displayColumn = columns[1];
    if (valueColumn.empty() || displayColumn.empty())
        call.raiseMessage(kPickListRefused, "The pick list is not a report's.");
    VariantList values;
    const std::string scope = vb::EqualsText(own, "SysUser") ? usersOf(call.idList(3), values) : "";
    call.returnRows("SELECT DISTINCT " + identifier(call, valueColumn) + ", " + identifier(call, displayColumn) +
                        " FROM " + identifier(call, own) + scope + " ORDER BY 2, 1",
                    values);
}

// "Rpt_PickList_Borg": @BorgID. The organization and every organization below it, by name.
void borgPickList(ado::ProcedureCall& call) {
    call.returnRows(
        "WITH RECURSIVE tree (BorgID) AS ("
        "  SELECT BorgID FROM Borg WHERE BorgID = ?"
        "  UNION ALL"
        "  SELECT b.BorgID FROM Borg b JOIN tree t ON b.ParentBorgID = t.BorgID) "
        "SELECT b.BorgID, b.BorgName FROM tree t JOIN Borg b ON b.BorgID = t.BorgID ORDER BY b.BorgName, b.BorgID",
        {call.arg(0)});
}

// "Rpt_PickList_Currency": @BorgID. The currencies the organization trades in, by code.
void currencyPickList(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT c.CurrencyCode, c.CurrencyName FROM BorgCurrency bc JOIN CurrencyCodes c "
        "ON c.CurrencyCode = bc.CurrencyCode WHERE bc.BorgID = ? ORDER BY c.CurrencyCode",
        {call.arg(0)});
}

// "Rpt_PickList_Commodity": @BorgsList ("5, 8"). The commodities of those organizations, by description.
void commodityPickList(ado::ProcedureCall& call) {
    const auto ids = call.idList(0);
    if (ids.empty()) {
        call.returnRows("SELECT CommodityID, Description FROM Commodity WHERE 1 = 0");
        return;
    }
    call.returnRows(
        "SELECT DISTINCT c.CommodityID, c.Description FROM BorgCommodity bc JOIN Commodity c "
        "ON c.CommodityID = bc.CommodityID WHERE bc.BorgID IN " +
            ado::IdList::markers(ids.size()) + " ORDER BY c.Description, c.CommodityID",
        ado::IdList::values(ids));
}

// "rpt_CurrencyIsOptedIn": @CurrencyCode. A row when the currency is opted in to the euro.
void currencyOptedIn(ado::ProcedureCall& call) {
    call.returnRows("SELECT CurrencyCode FROM CurrencyOptIn WHERE CurrencyCode = ?", {call.arg(0)});
}

const ado::ProcedureParameter kReportID{"@ReportID", ado::adInteger};
const ado::ProcedureParameter kBorgID{"@BorgID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Report_Sel", reportSel, {kReportID}, "One catalogue entry", ado::ProcedureAccess::Reads},
    {"Report_Lst_FileName",
     reportByFileName,
     {{"@ReportFileName", ado::adVarWChar, ado::adParamInput, 100}},
     "The catalogue entry of a report page",
     ado::ProcedureAccess::Reads},
    {"Report_Lst", reportLst, {{"@Selection", ado::adSmallInt}}, "The report catalogue", ado::ProcedureAccess::Reads},
    {"Report_Sel_Class",
     reportByClass,
     {{"@ReportClass", ado::adVarWChar, ado::adParamInput, 40}},
     "The catalogue entry of a report class",
     ado::ProcedureAccess::Reads},
    {"Report_SelMaxReportMenuRow", maxMenuRow, {}, "The highest report menu row", ado::ProcedureAccess::Reads},
    {"ReportParam_Sel",
     paramSel,
     {kReportID, {"@ReportParamID", ado::adInteger}},
     "One report parameter",
     ado::ProcedureAccess::Reads},
    {"ReportParam_Sel_RptParamName",
     paramByName,
     {kReportID, {"@ReportParamName", ado::adVarWChar, ado::adParamInput, 50}},
     "A report parameter by name",
     ado::ProcedureAccess::Reads},
    {"Report_Lst_Pick",
     pickList,
     {{"@DisplayField", ado::adVarWChar, ado::adParamInput, 64},
      {"@ValidationField", ado::adVarWChar, ado::adParamInput, 64},
      {"@ValidationTable", ado::adVarWChar, ado::adParamInput, 64},
      {"@BorgsList", ado::adVarWChar, ado::adParamInput, 4000}},
     "The pick list of a report parameter",
     ado::ProcedureAccess::Reads},
    {"Rpt_PickList_Borg", borgPickList, {kBorgID}, "An organization and those below it", ado::ProcedureAccess::Reads},
    {"Rpt_PickList_Currency",
     currencyPickList,
     {kBorgID},
     "The currencies of an organization",
     ado::ProcedureAccess::Reads},
    {"Rpt_PickList_Commodity",
     commodityPickList,
     {{"@BorgsList", ado::adVarWChar, ado::adParamInput, 4000}},
     "The commodities of organizations",
     ado::ProcedureAccess::Reads},
    {"rpt_CurrencyIsOptedIn",
     currencyOptedIn,
     {{"@CurrencyCode", ado::adVarWChar, ado::adParamInput, 3}},
     "A row when the currency is opted in to the euro",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
