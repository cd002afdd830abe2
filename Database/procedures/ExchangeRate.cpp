// The exchange rates that the localisation component's currency conversion reads.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// "ExchangeRate_Sel_BorgCurrency": @P0 organization. One row, "CurrencyCode", when the organization exists.
void borgCurrency(ado::ProcedureCall& call) {
    call.returnRows("SELECT CurrencyCode FROM Borg WHERE BorgID = ?", {call.arg(0)});
}

// "ExchangeRate_Sel_InForce": @P0 organization, @P1 from currency, @P2 to currency, @P3 date. The rate in
// force on that date: the latest one dated on or before it, the organization's own before its nearest
// parent's. At most one row; none when no rate is in force.
void rateInForce(ado::ProcedureCall& call) {
    call.returnRows(
        "WITH RECURSIVE chain (BorgID, ParentBorgID, Depth) AS ("
        "  SELECT BorgID, ParentBorgID, 0 FROM Borg WHERE BorgID = ?"
        "  UNION ALL"
        "  SELECT b.BorgID, b.ParentBorgID, c.Depth + 1 FROM Borg b JOIN chain c ON b.BorgID = c.ParentBorgID) "
        "SELECT r.BorgID, r.FromCurrencyCode, r.ToCurrencyCode, r.RateDate, r.Rate "
        "FROM ExchangeRate r JOIN chain c ON r.BorgID = c.BorgID "
        "WHERE r.FromCurrencyCode = ? AND r.ToCurrencyCode = ? AND r.RateDate <= ? "
        "ORDER BY c.Depth, r.RateDate DESC LIMIT 1",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3)});
}

const ado::ProcedureParameter kBorg{"@P0", ado::adInteger, ado::adParamInput};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ExchangeRate_Sel_BorgCurrency",
     borgCurrency,
     {kBorg},
     "The currency of an organization",
     ado::ProcedureAccess::Reads},
    {"ExchangeRate_Sel_InForce",
     rateInForce,
     {kBorg,
      {"@P1", ado::adVarWChar, ado::adParamInput, 3},
      {"@P2", ado::adVarWChar, ado::adParamInput, 3},
      {"@P3", ado::adDBTimeStamp, ado::adParamInput}},
     "The exchange rate in force for an organization, a pair of currencies and a date",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
