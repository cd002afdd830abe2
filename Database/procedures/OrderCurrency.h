// An order is in one currency, its `CurrencyCode` (the order maker makes one order per supplier and
// currency), so no total adds amounts of two. How its writers compare a currency with the order's: blanks
// trimmed, letter case aside, and a currency left empty (the order's or the one named) compares with any.
#pragma once
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {

// A currency code as the comparison reads it: the text, blanks trimmed ("" for Null or none).
inline std::string currencyText(const Variant& code) { return std::string(ascii::trimBlanks(vb::NullToString(code))); }

// The order's currency, as `currencyText` reads it.
inline std::string orderCurrency(ado::ProcedureCall& call, const Variant& poId) {
    return currencyText(call.session().scalar("SELECT CurrencyCode FROM PO WHERE POID = ?", {poId}));
}

// Whether an amount in `named` may stand on an order in `order` (both as `currencyText` reads them).
inline bool inOrdersCurrency(const std::string& order, const std::string& named) {
    return order.empty() || named.empty() || vb::EqualsText(named, order);
}

}  // namespace kx::db
