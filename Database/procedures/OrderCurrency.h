// An order is in one currency, its `CurrencyCode` (the order maker makes one order per supplier and
// currency), so no total adds amounts of two. How its writers compare a currency with the order's: blanks
// trimmed, letter case aside; a line or a price that names no currency stands in the order's, and an order
// that names none takes no line that names one (a line write gives an order without lines its first line's
// currency first, POItem.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {

inline constexpr std::int32_t kLineNotInOrdersCurrency = 10929;
inline constexpr const char* kLineNotInOrdersCurrencyText =
    "Line @1 of this reconciliation is in @2, not in the order's currency, @3: it is not accepted into the order. "
    "Leave it out of the reconciliation, or have the supplier price it in the order's currency.";

// A currency code as the comparison reads it: the text, blanks trimmed ("" for Null or none).
inline std::string currencyText(const Variant& code) { return std::string(ascii::trimBlanks(vb::NullToString(code))); }

// The code as a refusal names it, "none" for no code.
inline std::string currencyNamed(const std::string& code) { return code.empty() ? "none" : code; }

// The order's currency, as `currencyText` reads it.
inline std::string orderCurrency(ado::ProcedureCall& call, const Variant& poId) {
    return currencyText(call.session().scalar("SELECT CurrencyCode FROM PO WHERE POID = ?", {poId}));
}

// Whether an amount in `named` may stand on an order in `order` (both as `currencyText` reads them).
inline bool inOrdersCurrency(const std::string& order, const std::string& named) {
    return named.empty() || vb::EqualsText(named, order);
}

// Refuses (10929) line `line` of a reconciliation, in `named`, from an order in `order`.
[[noreturn]] inline void refuseReconciledLine(ado::ProcedureCall& call, const Variant& line, const std::string& named,
                                              const std::string& order) {
    call.raiseMessage(kLineNotInOrdersCurrency,
                      fillPlaces(kLineNotInOrdersCurrencyText, {line, Variant(named), Variant(currencyNamed(order))}));
}

}  // namespace kx::db
