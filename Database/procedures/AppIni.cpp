// The configuration table's procedures: one row by its key, and lists of all rows, of an application
// and of a section. Keys match without regard to case, as readers spell sections both ways.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

constexpr const char* kColumns = "SELECT AppName, Section, Name, Value, Description FROM AppIni ";
constexpr const char* kOrder = " ORDER BY AppName, Section, Name";

std::string select(const char* where) { return std::string(kColumns) + where + kOrder; }

// "AppIni_Sel": @AppName, @Section, @Name. Its one statement can be named ahead (ReadAhead.h).
ado::AheadRead appIniRowRead(const VariantList& values) {
    return {select("WHERE UPPER(AppName) = UPPER(?) AND UPPER(Section) = UPPER(?) AND UPPER(Name) = UPPER(?)"), values};
}

void appIniSel(ado::ProcedureCall& call) {
    const ado::AheadRead read = appIniRowRead({call.arg(0), call.arg(1), call.arg(2)});
    call.returnRows(read.sql, read.values);
}

// "AppIni_Lst": every row.
void appIniLst(ado::ProcedureCall& call) { call.returnRows(select("")); }

// "AppIni_Lst_Application": @AppName.
void appIniLstApplication(ado::ProcedureCall& call) {
    call.returnRows(select("WHERE UPPER(AppName) = UPPER(?)"), {call.arg(0)});
}

// "AppIni_Lst_Section": @AppName, @Section.
void appIniLstSection(ado::ProcedureCall& call) {
    call.returnRows(select("WHERE UPPER(AppName) = UPPER(?) AND UPPER(Section) = UPPER(?)"),
                    {call.arg(0), call.arg(1)});
}

// Values come by position; the names are what the procedure listing and Parameters.Refresh show.
const ado::ProcedureParameter kAppName{"@AppName", ado::adVarWChar, ado::adParamInput, 50};
const ado::ProcedureParameter kSection{"@Section", ado::adVarWChar, ado::adParamInput, 50};
const ado::ProcedureParameter kName{"@Name", ado::adVarWChar, ado::adParamInput, 50};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"AppIni_Sel",
     appIniSel,
     {kAppName, kSection, kName},
     "One configuration row by application, section and name",
     ado::ProcedureAccess::Reads,
     appIniRowRead},
    {"AppIni_Lst", appIniLst, {}, "Every configuration row", ado::ProcedureAccess::Reads},
    {"AppIni_Lst_Application",
     appIniLstApplication,
     {kAppName},
     "The configuration rows of an application",
     ado::ProcedureAccess::Reads},
    {"AppIni_Lst_Section",
     appIniLstSection,
     {kAppName, kSection},
     "The configuration rows of a section",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
