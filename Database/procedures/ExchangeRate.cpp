// The exchange rates that the localisation component's currency conversion reads.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// "ExchangeRate_Sel_BorgCurrency": @BorgID. One row, "CurrencyCode", when the organization exists.
void borgCurrency(ado::ProcedureCall& call) {
    call.returnRows("SELECT CurrencyCode FROM Borg WHERE BorgID = ?", {call.arg(0)});
}

// "ExchangeRate_Sel_InForce": @BorgID, @FromCurrencyCode, @ToCurrencyCode, @RateDate. The rate in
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

const ado::ProcedureParameter kBorg{"@BorgID", ado::adInteger, ado::adParamInput};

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
      {"@FromCurrencyCode", ado::adVarWChar, ado::adParamInput, 3},
      {"@ToCurrencyCode", ado::adVarWChar, ado::adParamInput, 3},
      {"@RateDate", ado::adDBTimeStamp, ado::adParamInput}},
     "The exchange rate in force for an organization, a pair of currencies and a date",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
