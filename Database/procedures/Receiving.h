// The two rules receiving rests on, written once for every procedure that asks them: whether an order
// is open for receiving, and how much of an order line has been received so far.
#pragma once
#include <string>

namespace kx::db {

// A receipt against a purchase order: the one kind of receipt stored.
inline constexpr int kReceiptOfOrder = 2;

// Whether the order whose row is `po` may be received against: its status's seeded Receivable flag,
// Null when the status has no row or no flag.
inline std::string receivableOf(const std::string& po) {
    return "(SELECT rst.Receivable FROM POStatus rst WHERE rst.POStatusID = " + po + ".POStatusID)";
}

// What the order line whose row is `line` has received to date: the sum of its receipt lines over the
// receipts stored against its order (0 before the first), at the quantities' scale of 4, so that a sum
// of SQLite's binary fractions compares with an ordered quantity as the decimals would. Each receipt of
// the order is looked up by the receipt line's key, so no plan scans the lines of other orders, also on
// tables the engine has no statistics of yet.
inline std::string receivedToDateOf(const std::string& line) {
    return "(SELECT ROUND(COALESCE(SUM((SELECT rri.ReceivedQty FROM ReceiptItem rri WHERE rri.ReceiptID = "
           "rr.ReceiptID AND rri.LineNum = " +
           line + ".LineNum)), 0), 4) FROM Receipt rr WHERE rr.DocID = " + line +
           ".POID AND rr.DocType = " + std::to_string(kReceiptOfOrder) + ")";
}

}  // namespace kx::db
