// The manufacturers: one by id, and the list the pages offer.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

constexpr const char* kMfrColumns = "MfrID, Code, Name, AddressID, Minority, SmallBusiness, LogoID, MfrCode";

// "Mfr_Sel": @MfrID. Its row, or none.
void mfrSel(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kMfrColumns + " FROM Mfr WHERE MfrID = ?", {call.arg(0)});
}

// "Mfr_Lst": every manufacturer, by name.
void mfrLst(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kMfrColumns + " FROM Mfr ORDER BY Name, MfrID");
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Mfr_Sel", mfrSel, {{"@MfrID", ado::adInteger}}, "One manufacturer", ado::ProcedureAccess::Reads},
    {"Mfr_Lst", mfrLst, {}, "Every manufacturer", ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
