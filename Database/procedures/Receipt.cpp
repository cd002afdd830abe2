// Receipts against purchase orders: an order's lines as receiving shows them, the receipts of an order
// and their lines, the receipt writes and the order's receive status.
//
// A submission is one transaction of "Receipt_Ins", "ReceiptItem_Ins_Set" with its lines (or one
// "ReceiptItem_Ins" a line) and "PO_Upd_ReceiveStatusID". Each holds the order's key lock, taken by the
// first, so of two receipts of one order the second reads what the first stored: a correction is checked
// against the line's current received-to-date, never a total the page read before another receipt. Whatever
// the page sends about the order (its number, a line's part and ordered quantity) is read from the order
// again here.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Database/procedures/LineFigures.h"
#include "Database/procedures/QuantityColumn.h"
#include "Database/procedures/Receiving.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr const char* kOrderLock = "PurchaseOrder";

// Messages of the refused submissions.
constexpr std::int32_t kNotReceivable = 10823;
constexpr std::int32_t kNotOrderLine = 10824;
constexpr std::int32_t kNoQuantity = 10825;
constexpr std::int32_t kCorrectionTooLarge = 10826;
constexpr std::int32_t kQuantityTooLarge = 10828;

// The first row of a query, or none.
std::optional<std::vector<Variant>> firstRow(ado::ProcedureCall& call, const std::string& sql,
                                             const VariantList& values) {
    const ado::ResultSet found = call.session().query(sql, values);
    if (!found.isRowSet() || found.rowSet->rows.empty()) return std::nullopt;
    const auto row = found.rowSet->rows[0];
    return std::vector<Variant>(row.begin(), row.end());
}

// A quantity as stored (scale 4, half to even; QuantityColumn.h); none for Null, Empty or a value that is
// no number.
std::optional<Decimal> quantityOf(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || !vb::IsNumeric(v)) return std::nullopt;
    return storedQuantity(vb::CDec(v));
}

// A whole number given by the page; none for Null or a value that is no number.
std::optional<std::int32_t> wholeOf(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || !vb::IsNumeric(v)) return std::nullopt;
    return vb::CLng(v);
}

// "POItem_Lst_Receive": @POID. The order's lines with what each has received to date, by line number.
void itemLstReceive(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT i.POID, i.LineNum, i.PartID, i.AdHocFlag, i.BuyerPartNum, i.SupplierPartNum, "
        "i.SupplierPartNumExt, i.PartDesc, i.MfrName, i.OrderQty, " +
            receivedToDateOf("i") +
            " AS ReceivedToDateQty, i.UOMID AS UomID, uom.BuyerDesc AS UOMBuyerDesc, i.UnitPrice, "
            "i.CurrencyCode, i.DeliverByDate FROM POItem i LEFT JOIN UOM uom ON uom.UOMID = i.UOMID "
            "WHERE i.POID = ? ORDER BY i.LineNum",
        {call.arg(0)}, {{"ReceivedToDateQty", ado::adNumeric}});
}

// "Receipt_Lst": @DocID, @DocType. The receipts stored against the document, oldest first.
void receiptLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT r.ReceiptID, r.DocID, r.DocType, r.DocNum, r.Carrier, r.FreightBill, r.ReceiveDate, r.PackingSlip, "
        "r.CartonCnt, r.BorgID, r.SysUserID, u.Name AS ReceivedByName, r.Comments, r.CreateDate FROM Receipt r "
        "LEFT JOIN SysUser u ON u.SysUserID = r.SysUserID WHERE r.DocID = ? AND r.DocType = ? ORDER BY r.ReceiptID",
        {call.arg(0), call.arg(1)});
}

// "ReceiptItem_Lst": @ReceiptID. The receipt's lines by line number, with their status's text.
void receiptItemLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT ri.ReceiptID, ri.LineNum, ri.PartID, ri.PartDesc, ri.SupplierPartNum, ri.SupplierPartNumExt, "
        "ri.UomID, ri.OrderQty, ri.ReceivedQty, ri.PackingSlipQty, ri.ReceiptItemStatusID, "
        "s.ReceiptStatusDesc, ri.AdHocFlag, ri.Comments FROM ReceiptItem ri "
        "LEFT JOIN ReceiptItemStatus s ON s.ReceiptItemStatusID = ri.ReceiptItemStatusID "
        "WHERE ri.ReceiptID = ? ORDER BY ri.LineNum",
        {call.arg(0)});
}

// "Receipt_Sel_Owner": @ReceiptID; in-out @PurchaserID, @BorgID: whose order the receipt is of. Zeros
// for no receipt.
void receiptSelOwner(ado::ProcedureCall& call) {
    const auto row = firstRow(call,
                              "SELECT p.PurchaserID, p.BorgID FROM Receipt r JOIN PO p ON p.POID = r.DocID "
                              "WHERE r.ReceiptID = ?",
                              {call.arg(0)});
    for (std::size_t i = 0; i < 2; ++i) {
        const Variant value = row ? (*row)[i] : Variant();
        call.setOutput(i + 1, Variant(value.isNull() ? 0 : vb::CLng(value)));
    }
}

// "Receipt_Ins": @DocID, @DocType, @DocNum, @Carrier, @FreightBill, @ReceiveDate, @PackingSlip,
// @CartonCnt, @BorgID, @SysUserID, @Comments. A receipt against the purchase order DocID, which must be
// open for receiving; its type and number are the order's, whatever the page sent. One row: the new id.
void receiptIns(ado::ProcedureCall& call) {
    const std::int32_t poId = vb::CLng(call.arg(0));
    call.lockKey(kOrderLock, poId);
    const auto order =
        firstRow(call, "SELECT p.PONum, " + receivableOf("p") + " FROM PO p WHERE p.POID = ?", {Variant(poId)});
    if (!order) call.raise("No purchase order " + std::to_string(poId));
    if ((*order)[1].isNull() || !vb::CBool((*order)[1]))
        call.raiseMessage(kNotReceivable, "The Purchase Order is not open for receiving.");
    call.returnRows(
        "INSERT INTO Receipt (DocID, DocType, DocNum, Carrier, FreightBill, ReceiveDate, PackingSlip, CartonCnt, "
        "BorgID, SysUserID, Comments, CreateDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ReceiptID",
        {Variant(poId), Variant(kReceiptOfOrder), (*order)[0], call.arg(3), call.arg(4), call.arg(5), call.arg(6),
         call.arg(7), call.arg(8), call.arg(9), call.arg(10), Variant(call.now())});
}

// One line of a receipt as the page sends it. The rest of a stored line is the order line's.
struct SentLine {
    Variant lineNum, partId, received, packingSlip, status, comments;
};

// What a receipt line takes from its order line (PartID, PartDesc, SupplierPartNum, SupplierPartNumExt,
// UOMID, OrderQty, AdHocFlag), and what the line has received to date.
struct OrderLine {
    std::vector<Variant> values;
    Decimal receivedToDate;
};

// The order's lines that the sent lines name, by number, read in one statement.
std::map<std::int32_t, OrderLine> orderLines(ado::ProcedureCall& call, const Variant& poId,
                                             const std::vector<SentLine>& sent) {
    std::set<std::int32_t> numbers;
    for (const SentLine& line : sent)
        if (const auto number = wholeOf(line.lineNum)) numbers.insert(*number);
    std::map<std::int32_t, OrderLine> lines;
    if (numbers.empty()) return lines;
    const std::vector<std::int32_t> ids(numbers.begin(), numbers.end());
    VariantList values{poId};
    for (const Variant& id : ado::IdList::values(ids)) values.push_back(id);
    const ado::ResultSet found = call.session().query(
        "SELECT i.LineNum, i.PartID, i.PartDesc, i.SupplierPartNum, i.SupplierPartNumExt, i.UOMID, i.OrderQty, "
        "i.AdHocFlag, " +
            receivedToDateOf("i") + " FROM POItem i WHERE i.POID = ? AND i.LineNum IN " +
            ado::IdList::markers(ids.size()),
        values);
    for (const auto row : found.rowSet->rows) {
        OrderLine line;
        for (std::size_t c = 1; c <= 7; ++c) line.values.push_back(row[c]);
        line.receivedToDate = vb::CDec(row[8]).roundedTo(4);
        lines.emplace(vb::CLng(row[0]), std::move(line));
    }
    return lines;
}

// The receipt lines' rows, kInsertRows to a statement.
void insertRows(ado::ProcedureCall& call, const VariantList& values) {
    constexpr std::size_t kColumns = 13, kInsertRows = 100;
    for (std::size_t from = 0; from < values.size(); from += kColumns * kInsertRows) {
        const std::size_t to = std::min(values.size(), from + kColumns * kInsertRows);
        std::string sql =
            "INSERT INTO ReceiptItem (ReceiptID, LineNum, PartID, PartDesc, SupplierPartNum, SupplierPartNumExt, "
            "UomID, "
            "OrderQty, ReceivedQty, PackingSlipQty, ReceiptItemStatusID, AdHocFlag, Comments) VALUES ";
        for (std::size_t row = from; row < to; row += kColumns)
            sql += std::string(row == from ? "" : ", ") + "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        call.execute(sql, VariantList(values.begin() + static_cast<std::ptrdiff_t>(from),
                                      values.begin() + static_cast<std::ptrdiff_t>(to)));
    }
}

// Stores lines of a receipt, in the order sent, each checked against the order line it names: refused
// for a line the order does not have or that orders another part, for quantities that are no numbers or
// that their column cannot hold, for a packing slip quantity below zero or an order line ordered below zero
// (LineFigures.h), and for a correction that would take the line's received-to-date below 0. More than ordered
// may be received. The part values and the ordered quantity stored are the order line's; the page's copies are
// not read. The order's lines are read once, under its key lock, and a line named twice is checked against what
// the earlier one added.
void storeLines(ado::ProcedureCall& call, const Variant& receiptId, const std::vector<SentLine>& sent) {
    const auto receipt = firstRow(call, "SELECT DocID FROM Receipt WHERE ReceiptID = ?", {receiptId});
    if (!receipt) call.raise("No receipt " + vb::CStr(receiptId));
    const Variant poId = (*receipt)[0];
    call.lockKey(kOrderLock, vb::CLng(poId));
    auto lines = orderLines(call, poId, sent);
    // A line without a part (a special request) has Null, which the page may send as Null, Empty or 0.
    const auto partOf = [](const Variant& v) {
        return v.deref().isNull() || v.deref().isEmpty() ? std::optional<std::int32_t>(0) : wholeOf(v);
    };
    VariantList rows;
    for (const SentLine& s : sent) {
        const auto lineNum = wholeOf(s.lineNum);
        const auto found = lineNum ? lines.find(*lineNum) : lines.end();
        if (found == lines.end() || !partOf(s.partId) || partOf(found->second.values[0]) != partOf(s.partId))
            call.raiseMessage(kNotOrderLine, "The receipt line is not a line of the Purchase Order for that part.");
        const auto received = quantityOf(s.received);
        const auto packingSlip = quantityOf(s.packingSlip);
        if (!received || !packingSlip)
            call.raiseMessage(kNoQuantity, "The received and packing slip quantities must be numbers.");
        if (!fitsQuantityColumn(*received) || !fitsQuantityColumn(*packingSlip))
            call.raiseMessage(kQuantityTooLarge, "The received or packing slip quantity is too large.");
        OrderLine& line = found->second;
        requireFigures(call, kReceiptLineFigures,
                       {{"PackingSlipQty", Variant(*packingSlip)}, {"OrderQty", line.values[5]}});
        if (*received < Decimal() && Decimal::add(line.receivedToDate, *received) < Decimal())
            call.raiseMessage(kCorrectionTooLarge,
                              "The receiving correction may not exceed the received to date quantity.");
        line.receivedToDate = Decimal::add(line.receivedToDate, *received);
        const Variant& status = s.status.deref();
        const auto& v = line.values;
        rows.insert(rows.end(),
                    {receiptId, Variant(*lineNum), v[0], v[1], v[2], v[3], v[4], v[5], Variant(*received),
                     Variant(*packingSlip),
                     status.isNull() || status.isEmpty() ? Variant(0) : Variant(vb::CLng(status)), v[6], s.comments});
    }
    insertRows(call, rows);
}

// "ReceiptItem_Ins": @ReceiptID, @LineNum, @PartID, @PartDesc, @SupplierPartNum, @SupplierPartNumExt,
// @UomID, @OrderQty, @ReceivedQty, @PackingSlipQty, @ReceiptItemStatusID, @AdHocFlag, @Comments. One
// line of the receipt's order, as storeLines stores it.
void receiptItemIns(ado::ProcedureCall& call) {
    storeLines(call, call.arg(0),
               {SentLine{call.arg(1), call.arg(2), call.arg(8), call.arg(9), call.arg(10), call.arg(12)}});
}

// "ReceiptItem_Ins_Set": @ReceiptID, then @LineNum, @PartID, @ReceivedQty, @PackingSlipQty,
// @ReceiptItemStatusID, @Comments once for every line. The lines of a receipt in one call, as
// storeLines stores them: a submission then costs the server a few statements, not a few a line.
void receiptItemInsSet(ado::ProcedureCall& call) {
    constexpr std::size_t kPerLine = 6;
    if (call.argCount() < 1 + kPerLine || (call.argCount() - 1) % kPerLine != 0)
        call.raise("Procedure 'ReceiptItem_Ins_Set' takes the receipt's id and six values for every line.");
    std::vector<SentLine> sent;
    for (std::size_t i = 1; i < call.argCount(); i += kPerLine)
        sent.push_back(
            SentLine{call.arg(i), call.arg(i + 1), call.arg(i + 2), call.arg(i + 3), call.arg(i + 4), call.arg(i + 5)});
    storeLines(call, call.arg(0), sent);
}

// "PO_Upd_ReceiveStatusID": @POID. The order's receive status from its lines: 1 when nothing has been
// received on any line, 3 when every line has received at least what it ordered, 2 between.
void poUpdReceiveStatus(ado::ProcedureCall& call) {
    const std::int32_t poId = vb::CLng(call.arg(0));
    call.lockKey(kOrderLock, poId);
    // Each line's received-to-date is read once, then compared twice.
    const auto counts = firstRow(call,
                                 "WITH t AS MATERIALIZED (SELECT i.OrderQty, " + receivedToDateOf("i") +
                                     " AS Received FROM POItem i WHERE i.POID = ?) SELECT COUNT(*), "
                                     "COALESCE(SUM(CASE WHEN t.Received > 0 THEN 1 ELSE 0 END), 0), "
                                     "COALESCE(SUM(CASE WHEN t.Received >= COALESCE(t.OrderQty, 0) THEN 1 ELSE 0 "
                                     "END), 0) FROM t",
                                 {Variant(poId)});
    const std::int32_t lines = vb::CLng((*counts)[0]);
    const std::int32_t started = vb::CLng((*counts)[1]);
    const std::int32_t complete = vb::CLng((*counts)[2]);
    const std::int32_t status = started == 0 ? 1 : complete == lines ? 3 : 2;
    if (call.execute("UPDATE PO SET ReceiveStatusID = ? WHERE POID = ?", {Variant(status), Variant(poId)}) == 0)
        call.raise("No purchase order " + std::to_string(poId));
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kReceiptID{"@ReceiptID", ado::adInteger};

ado::ProcedureParameter text(const char* name, std::int32_t size) {
    return {name, ado::adVarWChar, ado::adParamInput, size};
}
// A value the procedure checks itself, as the page sent it.
ado::ProcedureParameter given(const char* name) { return {name, ado::adVariant}; }

}  // namespace

KX_REGISTER_PROCEDURES({
    {"POItem_Lst_Receive",
     itemLstReceive,
     {kPOID},
     "An order's lines with what each has received",
     ado::ProcedureAccess::Reads},
    {"Receipt_Lst",
     receiptLst,
     {{"@DocID", ado::adInteger}, {"@DocType", ado::adInteger}},
     "The receipts of a document",
     ado::ProcedureAccess::Reads},
    {"ReceiptItem_Lst", receiptItemLst, {kReceiptID}, "The lines of a receipt", ado::ProcedureAccess::Reads},
    {"Receipt_Sel_Owner",
     receiptSelOwner,
     {kReceiptID,
      {"@PurchaserID", ado::adInteger, ado::adParamInputOutput},
      {"@BorgID", ado::adInteger, ado::adParamInputOutput}},
     "Whose order a receipt is of",
     ado::ProcedureAccess::Reads},
    {"Receipt_Ins",
     receiptIns,
     {{"@DocID", ado::adInteger},
      {"@DocType", ado::adInteger},
      text("@DocNum", 50),
      text("@Carrier", 50),
      text("@FreightBill", 50),
      {"@ReceiveDate", ado::adDBTimeStamp},
      text("@PackingSlip", 50),
      {"@CartonCnt", ado::adInteger},
      {"@BorgID", ado::adInteger},
      {"@SysUserID", ado::adInteger},
      text("@Comments", 2000)},
     "Stores a receipt against a purchase order"},
    {"ReceiptItem_Ins",
     receiptItemIns,
     {kReceiptID,
      given("@LineNum"),
      given("@PartID"),
      text("@PartDesc", 2000),
      text("@SuppPartNum", 50),
      text("@SuppPartExt", 50),
      text("@UomID", 10),
      given("@OrderQty"),
      given("@ReceivedQty"),
      given("@PackSlipQty"),
      {"@StatusID", ado::adInteger},
      given("@AdHocFlag"),
      text("@Comments", 2000)},
     "Stores one line of a receipt"},
    {"ReceiptItem_Ins_Set",
     receiptItemInsSet,
     {kReceiptID, given("@LineNum"), given("@PartID"), given("@ReceivedQty"), given("@PackSlipQty"), given("@StatusID"),
      text("@Comments", 2000)},
     "Stores lines of a receipt: the six values after @ReceiptID once for every line"},
    {"PO_Upd_ReceiveStatusID", poUpdReceiveStatus, {kPOID}, "Sets an order's receive status from its receipts"},
});

}  // namespace kx::db
