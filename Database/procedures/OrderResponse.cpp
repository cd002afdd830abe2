// Supplier order responses applied to purchase orders: an order accepted as it stands, a response
// stored for reconciliation, the order marked for resending or for the buyer's adjustment, the
// tolerance rule of an order line, the log entry of a supplier's note, and the dispatcher's log that
// a response's reference is looked up in. Every write takes the order's key lock first, so two
// responses to one order (and a buyer's reconciliation) run one after the other; a quantity its column
// cannot hold is refused before any line is written (11409), and a quantity or price below zero with the
// message of the record written (LineFigures.h).
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Database/procedures/LineFigures.h"
#include "Database/procedures/OpenReconciliation.h"
#include "Database/procedures/QuantityColumn.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// An order status id by its code; raises when the status is not there.
Variant orderStatus(ado::ProcedureCall& call, const char* code) {
    const Variant id = call.session().scalar("SELECT POStatusID FROM POStatus WHERE VelmoraCode = ?", {Variant(code)});
    if (id.isNull()) call.raise(std::string("No order status with the code ") + code);
    return id;
}

// The order's key lock, then the order must exist.
void lockOrder(ado::ProcedureCall& call) {
    call.lockKey(kOrderLockScope, vb::CLng(call.arg(0)));
    if (call.session().scalar("SELECT 1 FROM PO WHERE POID = ?", {call.arg(0)}).isNull())
        call.raise("No purchase order " + vb::CStr(call.arg(0)));
}

constexpr std::int32_t kNoLongerTakesResponse = 11407;

// Under the order's key lock: an order closed, cancelled or fully received takes no response any
// more (a late one would overwrite the supplier's reference, the back orders and the status of an
// order that is done), nor does one whose reconciliation the buyer has accepted (10917).
void requireTakesResponse(ado::ProcedureCall& call) {
    const ado::ResultSet found = call.session().query(
        "SELECT s.VelmoraCode, v.VelmoraCode, c.VelmoraCode FROM PO p "
        "LEFT JOIN POStatus s ON s.POStatusID = p.POStatusID "
        "LEFT JOIN ReceiveStatus v ON v.ReceiveStatusID = p.ReceiveStatusID "
        "LEFT JOIN ReconcilePO r ON r.POID = p.POID "
        "LEFT JOIN ReconcileStatus c ON c.ReconcileStatusID = r.ReconcileStatusID WHERE p.POID = ?",
        {call.arg(0)});
    const auto& row = found.rowSet->rows[0];
    const auto is = [](const Variant& code, const char* wanted) { return !code.isNull() && vb::CStr(code) == wanted; };
    if (is(row[0], "CLOSED") || is(row[0], "CANCELLED") || is(row[1], "RECEIVED"))
        call.raiseMessage(kNoLongerTakesResponse, "This purchase order no longer takes an order response.");
    if (is(row[2], kReconciledCode))
        call.raiseMessage(kReconciliationClosed,
                          "The reconciliation of this purchase order has been accepted and can no longer be changed.");
}

// Moves the order and its lines to the status.
void moveOrderTo(ado::ProcedureCall& call, const Variant& status) {
    const Variant now(call.now());
    call.execute("UPDATE PO SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {status, now, call.arg(0)});
    call.execute("UPDATE POItem SET POStatusID = ?, POStatusDate = ? WHERE POID = ?", {status, now, call.arg(0)});
}

// "PO_Upd_ReconcileOrder_Resend" and "PO_Upd_ReconcileOrder_Adjust": @POID. The order and its lines
// to be resent as they stand, or to be adjusted by the buyer.
void resend(ado::ProcedureCall& call) {
    lockOrder(call);
    moveOrderTo(call, orderStatus(call, "RESEND"));
}
void adjust(ado::ProcedureCall& call) {
    lockOrder(call);
    moveOrderTo(call, orderStatus(call, "ADJUST"));
}

// "PO_Sel_PONum": @PONum. The order of that number.
void selPONum(ado::ProcedureCall& call) {
    call.returnRows("SELECT POID, BorgID, PurchaserID, POStatusID FROM PO WHERE PONum = ?", {call.arg(0)});
}

// "PO_Upd_OrderAccepted": @POID, @SupplierRefNum. The order accepted by its supplier as it stands,
// with the supplier's reference; refused for an order that takes no response any more.
void orderAccepted(ado::ProcedureCall& call) {
    lockOrder(call);
    requireTakesResponse(call);
    moveOrderTo(call, orderStatus(call, "ACCEPTED"));
    call.execute("UPDATE PO SET SupplierRefNum = ? WHERE POID = ?", {call.arg(1), call.arg(0)});
}

// One line of a set sent to a procedure: its number and its values, converted to the one-line
// procedure's parameter types, the line number first.
struct LineValues {
    std::int32_t lineNum = 0;
    VariantList values;
};

// Updates `table`'s lines of the order from a set, kRowsPerStatement lines to a statement, through
// `assignments` (the SET clause over v.column1 ..., the line number being column1), the lines that meet
// `condition` (" AND ..." or ""); answers the lines changed. The bounds of a statement's line numbers
// keep PostgreSQL to those lines of the key: without them it read every line of the order into a hash at
// each statement (8 ms a statement of 200 on 32,767 lines).
std::int64_t updateLines(ado::ProcedureCall& call, const Variant& poId, const std::vector<LineValues>& lines,
                         const std::string& table, const std::string& assignments, const std::string& condition = "") {
    constexpr std::size_t kRowsPerStatement = 200;
    std::int64_t changed = 0;
    for (std::size_t from = 0; from < lines.size(); from += kRowsPerStatement) {
        const std::size_t to = std::min(lines.size(), from + kRowsPerStatement);
        std::string rows;
        VariantList params;
        std::int32_t lowest = lines[from].lineNum, highest = lowest;
        for (std::size_t i = from; i < to; ++i) {
            std::string row = "(?";
            for (std::size_t v = 1; v < lines[i].values.size(); ++v) row += ", ?";
            rows += (i == from ? "" : ", ") + row + ")";
            params.insert(params.end(), lines[i].values.begin(), lines[i].values.end());
            lowest = std::min(lowest, lines[i].lineNum);
            highest = std::max(highest, lines[i].lineNum);
        }
        params.insert(params.end(), {poId, Variant(lowest), Variant(highest)});
        changed += call.execute("UPDATE " + table + " SET " + assignments + " FROM (VALUES " + rows + ") AS v WHERE " +
                                    table + ".POID = ? AND " + table + ".LineNum BETWEEN ? AND ? AND " + table +
                                    ".LineNum = v.column1" + condition,
                                params);
    }
    return changed;
}

// After a set changed fewer lines than were sent: refuses the first line sent that `table` lacks.
void refuseMissingLine(ado::ProcedureCall& call, const Variant& poId, const std::vector<LineValues>& lines,
                       const std::string& table, const std::function<std::string(std::int32_t)>& refusal) {
    for (const LineValues& line : lines)
        if (call.session()
                .scalar("SELECT 1 FROM " + table + " WHERE POID = ? AND LineNum = ?", {poId, Variant(line.lineNum)})
                .isNull())
            call.raise(refusal(line.lineNum));
}

// The values of one accepted line after @POID, as "POItem_Upd_OrderAccepted" declares them.
const std::vector<ado::ProcedureParameter>& acceptedLineParameters();

constexpr std::int32_t kBackOrderBeyondLine = 11408;
constexpr std::int32_t kQuantityTooLarge = 11409;

// Refuses a line one of whose quantities (the values at the positions) its column cannot hold as stored
// (QuantityColumn.h), before any line is written: the response reader refuses such a document, and a
// caller of the procedures is held to the same bound, alike on both engines.
void requireQuantitiesFit(ado::ProcedureCall& call, const LineValues& line,
                          std::initializer_list<std::size_t> quantities) {
    for (const std::size_t i : quantities)
        if (!fitsQuantityColumn(line.values[i]))
            call.raiseMessage(kQuantityTooLarge, "Line " + std::to_string(line.lineNum) + ": the quantity " +
                                                     vb::CStr(line.values[i]) + " is too large.");
}

// A back order (the supplier's variance negated) within what the order line orders: the ordered
// quantity stays the order's own, so the supplier's quantity bounds nothing.
std::string backOrderWithinLine(const std::string& backOrder) {
    return "(CAST(" + backOrder + " AS NUMERIC(19,4)) IS NULL OR CAST(" + backOrder +
           " AS NUMERIC(19,4)) <= COALESCE(POItem.OrderQty, 0))";
}

// After accepted lines changed fewer lines than were sent: refuses the first line sent that the order
// lacks, or whose back order is more than the line orders.
void refuseAcceptedLine(ado::ProcedureCall& call, const Variant& poId, const std::vector<LineValues>& lines) {
    for (const LineValues& line : lines) {
        const VariantList key{poId, Variant(line.lineNum)};
        if (call.session().scalar("SELECT 1 FROM POItem WHERE POID = ? AND LineNum = ?", key).isNull())
            call.raise("No line " + std::to_string(line.lineNum) + " in purchase order " + vb::CStr(poId));
        const Variant backOrder = line.values[2];
        if (call.session()
                .scalar("SELECT 1 FROM POItem WHERE POID = ? AND LineNum = ? AND " + backOrderWithinLine("?"),
                        {poId, Variant(line.lineNum), backOrder, backOrder})
                .isNull())
            call.raiseMessage(kBackOrderBeyondLine, "Line " + std::to_string(line.lineNum) + ": the back order " +
                                                        vb::CStr(backOrder) +
                                                        " is more than the line's ordered quantity.");
    }
}

// "POItem_Upd_OrderAccepted": @POID, @LineNum, @OrderQty, @BackOrderQty. One line accepted as it
// stands: its back order is the supplier's; the ordered quantity stays the order's own (the
// supplier confirmed it). Raises for a line the order does not have, and (11408) for a back order
// beyond the line's ordered quantity.
void itemAccepted(ado::ProcedureCall& call) {
    const LineValues line{vb::CLng(call.arg(1)), {call.arg(1), call.arg(2), call.arg(3)}};
    requireQuantitiesFit(call, line, {1, 2});
    requireFigure(call, kOrderLineFigures, "BackOrderQty", line.values[2]);
    call.lockKey(kOrderLockScope, vb::CLng(call.arg(0)));
    const std::int64_t changed = call.execute(
        "UPDATE POItem SET BackOrderQty = ? WHERE POID = ? AND LineNum = ? AND " + backOrderWithinLine("?"),
        {call.arg(3), call.arg(0), call.arg(1), call.arg(3), call.arg(3)});
    if (changed == 0) refuseAcceptedLine(call, call.arg(0), {line});
}

// "POItem_Upd_OrderAccepted_Set": @POID, then @LineNum, @OrderQty, @BackOrderQty of
// "POItem_Upd_OrderAccepted" once for every line. Lines accepted as the one-line procedure accepts each,
// in a few statements (a response has up to 32,767 lines): a line sent twice keeps the later back order,
// and the first line sent that the order lacks, or whose back order is beyond its ordered quantity, is
// refused (the lines written before it go back with the procedure's transaction).
void itemAcceptedSet(ado::ProcedureCall& call) {
    const auto& parameters = acceptedLineParameters();
    const std::size_t width = parameters.size();
    if (call.argCount() < 1 + width || (call.argCount() - 1) % width != 0)
        call.raise("Procedure 'POItem_Upd_OrderAccepted_Set' takes the order's id and three values for every line.");
    const Variant poId = call.arg(0);
    call.lockKey(kOrderLockScope, vb::CLng(poId));
    std::vector<LineValues> lines;
    std::map<std::int32_t, std::size_t> byNumber;
    for (std::size_t first = 1; first < call.argCount(); first += width) {
        VariantList values;
        for (std::size_t i = 0; i < width; ++i)
            values.push_back(ado::conformedValue(call.arg(first + i).deref(), parameters[i], call.name()));
        LineValues line{vb::CLng(values[0]), std::move(values)};
        const auto [at, added] = byNumber.emplace(line.lineNum, lines.size());
        if (added) lines.push_back(std::move(line));
        else lines[at->second] = std::move(line);
    }
    for (const LineValues& line : lines) {
        requireQuantitiesFit(call, line, {1, 2});
        requireFigure(call, kOrderLineFigures, "BackOrderQty", line.values[2]);
    }
    if (updateLines(call, poId, lines, "POItem", "BackOrderQty = CAST(v.column3 AS NUMERIC(19,4))",
                    " AND " + backOrderWithinLine("v.column3")) == static_cast<std::int64_t>(lines.size()))
        return;
    refuseAcceptedLine(call, poId, lines);
}

// "ReconcilePO_Ins": @POID; in-out @ReconcileID: the order id. Opens the order's reconciliation for a
// new response; an open one left by an earlier response starts afresh (its lines go); an order that
// takes no response any more is refused (11407, an accepted reconciliation 10917).
void reconcileIns(ado::ProcedureCall& call) {
    lockOrder(call);
    requireTakesResponse(call);
    const bool exists = !call.session().scalar("SELECT 1 FROM ReconcilePO WHERE POID = ?", {call.arg(0)}).isNull();
    const Variant now(call.now());
    if (exists) {
        call.execute("DELETE FROM ReconcilePOItem WHERE POID = ?", {call.arg(0)});
        call.execute(
            "UPDATE ReconcilePO SET ReconcileStatusID = 1, ReconcileStatusDate = ?, CurrencyCode = NULL, "
            "SalesTaxPct = NULL, SupplierNote = NULL, OrderError = NULL WHERE POID = ?",
            {now, call.arg(0)});
    } else {
        call.execute("INSERT INTO ReconcilePO (POID, ReconcileStatusID, ReconcileStatusDate) VALUES (?, 1, ?)",
                     {call.arg(0), now});
    }
    call.setOutput(1, Variant(vb::CLng(call.arg(0))));
}

// "ReconcilePO_Upd_Response": @POID, @POStatusID, @CurrencyCode, @SupplierNote, @OrderError. The
// response's header values; the order and its lines move to the status (awaiting reconciliation).
void reconcileUpdResponse(ado::ProcedureCall& call) {
    requireOpenReconciliation(call, call.arg(0));
    call.execute("UPDATE ReconcilePO SET CurrencyCode = ?, SupplierNote = ?, OrderError = ? WHERE POID = ?",
                 {call.arg(2), call.arg(3), call.arg(4), call.arg(0)});
    if (call.session().scalar("SELECT 1 FROM POStatus WHERE POStatusID = ?", {call.arg(1)}).isNull())
        call.raise("No order status " + vb::CStr(call.arg(1)));
    moveOrderTo(call, call.arg(1));
}

// A response's error text as its code in the table: "" none (0); a number that code; a known code
// (PRICECHANGED ...) its id; anything else -1, an error no tolerance rule accepts.
Variant errorCode(ado::ProcedureCall& call, const Variant& text, const char* table) {
    const std::string code = vb::Trim(vb::NullToString(text));
    if (code.empty()) return Variant(0);
    if (code.find_first_not_of("0123456789") == std::string::npos && code.size() < 10) return Variant(std::stoi(code));
    const Variant id = call.session().scalar(
        std::string("SELECT ") + table + "ID FROM " + table + " WHERE UPPER(" + table + "Code) = ?",
        {Variant(vb::UCase(code))});
    return id.isNull() ? Variant(-1) : Variant(vb::CLng(id));
}

// The values of one response line after @POID, as "ReconcilePOItem_Upd_Response" declares them.
const std::vector<ado::ProcedureParameter>& responseLineParameters();
constexpr std::size_t kResponseLineValues = 10;
// The positions of the price and the unit among them, the two values whose absence keeps the line's.
constexpr std::size_t kPriceValue = 5, kUnitValue = 9;
// One response line as stored: the values (LineNum, the four quantities, price, note, price error,
// availability error, unit) converted to the parameters' types, the price Null when none was given (0),
// the unit Null when empty, the two error texts as their codes.
using ResponseLine = LineValues;

ResponseLine responseLine(ado::ProcedureCall& call, std::size_t first, std::map<std::string, Variant>& priceCodes,
                          std::map<std::string, Variant>& availabilityCodes) {
    const auto& parameters = responseLineParameters();
    VariantList values;
    for (std::size_t i = 0; i < kResponseLineValues; ++i)
        values.push_back(ado::conformedValue(call.arg(first + i).deref(), parameters[i], call.name()));
    const auto code = [&](const Variant& text, const char* table, std::map<std::string, Variant>& known) {
        const std::string key = vb::NullToString(text);
        const auto found = known.find(key);
        if (found != known.end()) return found->second;
        return known.emplace(key, errorCode(call, text, table)).first->second;
    };
    Variant& price = values[kPriceValue];
    if (!price.isNull() && vb::CDbl(price) == 0) price = Variant();
    values[7] = code(values[7], "PriceError", priceCodes);
    values[8] = code(values[8], "AvailabilityError", availabilityCodes);
    Variant& unit = values[kUnitValue];
    const std::string unitText = vb::Trim(vb::NullToString(unit));
    unit = unitText.empty() ? Variant() : Variant(unitText);
    return ResponseLine{vb::CLng(values[0]), std::move(values)};
}

// Stores response lines, the values of each starting at position 1 + kResponseLineValues * n: the
// order's key lock and the reconciliation's own refusals (10918, 10917) first, then the lines as a set.
// A line sent twice ends as two updates one after the other would leave it. A line the reconciliation
// does not have is refused, the first one sent.
void storeResponseLines(ado::ProcedureCall& call) {
    const Variant poId = call.arg(0);
    requireOpenReconciliation(call, poId);
    std::map<std::string, Variant> priceCodes, availabilityCodes;
    std::vector<ResponseLine> lines;
    std::map<std::int32_t, std::size_t> byNumber;
    for (std::size_t first = 1; first < call.argCount(); first += kResponseLineValues) {
        ResponseLine line = responseLine(call, first, priceCodes, availabilityCodes);
        const auto [at, added] = byNumber.emplace(line.lineNum, lines.size());
        if (added) {
            lines.push_back(std::move(line));
            continue;
        }
        // A later line over an earlier one, as two updates: no price or unit keeps the earlier one's.
        ResponseLine& earlier = lines[at->second];
        for (const std::size_t kept : {kPriceValue, kUnitValue})
            if (line.values[kept].isNull() || line.values[kept].isEmpty()) line.values[kept] = earlier.values[kept];
        earlier = std::move(line);
    }
    for (const ResponseLine& line : lines) {
        requireQuantitiesFit(call, line, {1, 2, 3, 4});
        requireFigures(call, kReconcileLineFigures,
                       {{"OrderQty", line.values[1]},
                        {"ShippedQty", line.values[2]},
                        {"BackOrderQty", line.values[3]},
                        {"InStockQty", line.values[4]},
                        {"ActualPrice", line.values[5]}});
    }
    // The casts give PostgreSQL the types of number columns whose every value is Null; the texts are
    // assigned as they are, so a text too long for its column is refused as before.
    const std::int64_t changed =
        updateLines(call, poId, lines, "ReconcilePOItem",
                    "OrderQty = CAST(v.column2 AS NUMERIC(19,4)), ShippedQty = CAST(v.column3 AS NUMERIC(19,4)), "
                    "BackOrderQty = CAST(v.column4 AS NUMERIC(19,4)), InStockQty = CAST(v.column5 AS NUMERIC(19,4)), "
                    "ActualPrice = COALESCE(CAST(v.column6 AS NUMERIC(19,4)), ReconcilePOItem.ActualPrice), "
                    "SupplierNote = v.column7, PriceErrorID = CAST(v.column8 AS INTEGER), "
                    "QtyErrorID = CAST(v.column9 AS INTEGER), UOMID = COALESCE(v.column10, ReconcilePOItem.UOMID)");
    if (changed == static_cast<std::int64_t>(lines.size())) return;
    refuseMissingLine(call, poId, lines, "ReconcilePOItem", [&](std::int32_t line) {
        return "No reconciliation line " + std::to_string(line) + " of purchase order " + vb::CStr(poId);
    });
}

// "ReconcilePOItem_Upd_Response": @POID, @LineNum, @OrderQty, @ShippedQty, @BackOrderQty, @InStockQty,
// @ActualPrice, @SupplierNote, @PriceError, @AvailabilityError, @UOMID. One line of the response; a
// price of 0 (none given) keeps the order line's, an empty unit the line's. Raises for a line the
// reconciliation does not have.
void reconcileItemUpdResponse(ado::ProcedureCall& call) {
    if (call.argCount() != 1 + kResponseLineValues)
        call.raise("Procedure 'ReconcilePOItem_Upd_Response' takes the order's id and ten values of its line.");
    storeResponseLines(call);
}

// "ReconcilePOItem_Upd_Response_Set": @POID, then the ten values of "ReconcilePOItem_Upd_Response"
// after it once for every line. A response's lines in a few calls and statements, not one a line (a
// response has up to 32,767).
void reconcileItemUpdResponseSet(ado::ProcedureCall& call) {
    if (call.argCount() < 1 + kResponseLineValues || (call.argCount() - 1) % kResponseLineValues != 0)
        call.raise("Procedure 'ReconcilePOItem_Upd_Response_Set' takes the order's id and ten values for every line.");
    storeResponseLines(call);
}

// The rule columns of a tolerance row, and how the lines of an order meet the rules of its
// organization: the line's commodity's rule or the rule for every commodity (no commodity).
constexpr const char* kRuleColumns =
    "t.ToleranceID, t.ToleranceName, t.UnitPriceType, t.UnitPriceMin AS PriceToleranceMinValue, "
    "t.UnitPriceMax AS PriceToleranceMaxValue, t.OrderQtyType, t.OrderQtyMin AS QtyToleranceMinValue, "
    "t.OrderQtyMax AS QtyToleranceMaxValue ";
constexpr const char* kRulesOfLines =
    "FROM PO p JOIN POItem i ON i.POID = p.POID "
    "JOIN BorgCommodityTolerance bct ON bct.BorgID = p.BorgID "
    "AND (bct.CommodityID = i.CommodityID OR bct.CommodityID IS NULL) "
    "JOIN Tolerance t ON t.ToleranceID = bct.ToleranceID ";
// The commodity's own rule before the rule for every commodity.
constexpr const char* kOwnRuleFirst = "CASE WHEN bct.CommodityID IS NULL THEN 1 ELSE 0 END";

const std::vector<ado::ColumnType> kRuleTypes{{"PriceToleranceMinValue", ado::adCurrency},
                                              {"PriceToleranceMaxValue", ado::adCurrency},
                                              {"QtyToleranceMinValue", ado::adNumeric},
                                              {"QtyToleranceMaxValue", ado::adNumeric}};

// "BorgCommodityTolerance_LstItem": @POID, @LineNum. The tolerance rule of the order line: the rule of
// the order's organization for the line's commodity, else the organization's rule for every
// commodity; no row when it has neither.
void toleranceOfLine(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT ") + kRuleColumns + kRulesOfLines + "WHERE p.POID = ? AND i.LineNum = ? " +
                        "ORDER BY " + kOwnRuleFirst + " LIMIT 1",
                    {call.arg(0), call.arg(1)}, kRuleTypes);
}

// "BorgCommodityTolerance_LstOrder": @POID. The rules of all the order's lines at once, in line order
// (LineNum first): for each line with a rule, its commodity's rule comes before the rule for every
// commodity, so a line's first row is the row "BorgCommodityTolerance_LstItem" answers for it. A line
// without a rule has no row.
void toleranceOfOrder(ado::ProcedureCall& call) {
    call.returnRows(std::string("SELECT i.LineNum, ") + kRuleColumns + kRulesOfLines + "WHERE p.POID = ? " +
                        "ORDER BY i.LineNum, " + kOwnRuleFirst,
                    {call.arg(0)}, kRuleTypes);
}

// "POLog_Ins_Dispatch": @POID, @Source, @Category, @Comment. A log entry of the order written by the
// response processing: no user, the order's organization.
void logDispatch(ado::ProcedureCall& call) {
    lockOrder(call);
    call.execute(
        "INSERT INTO POLog (POID, SysUserID, BorgID, Source, Category, Comment, DateLogged) "
        "SELECT POID, NULL, BorgID, ?, ?, ?, ? FROM PO WHERE POID = ?",
        {call.arg(1), call.arg(2), call.arg(3), Variant(call.now()), call.arg(0)});
}

// "DispatchLog_Sel": @RefID. The tenant and order a dispatch reference was sent for.
void dispatchLogSel(ado::ProcedureCall& call) {
    call.returnRows("SELECT RefID, EboID, POID, DispatchDate FROM DispatchLog WHERE RefID = ?", {call.arg(0)});
}

const ado::ProcedureParameter kPOID{"@POID", ado::adInteger};
const ado::ProcedureParameter kLineNum{"@LineNum", ado::adInteger};

ado::ProcedureParameter text(const char* name, std::int32_t size) {
    return {name, ado::adVarWChar, ado::adParamInput, size};
}
ado::ProcedureParameter quantity(const char* name) { return {name, ado::adNumeric}; }

const std::vector<ado::ProcedureParameter>& responseLineParameters() {
    static const std::vector<ado::ProcedureParameter> parameters{kLineNum,
                                                                 quantity("@OrderQty"),
                                                                 quantity("@ShippedQty"),
                                                                 quantity("@BackOrderQty"),
                                                                 quantity("@InStockQty"),
                                                                 {"@ActualPrice", ado::adCurrency},
                                                                 text("@SupplierNote", 2000),
                                                                 text("@PriceError", 255),
                                                                 text("@AvailabilityError", 255),
                                                                 text("@UOMID", 10)};
    return parameters;
}

const std::vector<ado::ProcedureParameter>& acceptedLineParameters() {
    static const std::vector<ado::ProcedureParameter> parameters{kLineNum, quantity("@OrderQty"),
                                                                 quantity("@BackOrderQty")};
    return parameters;
}

std::vector<ado::ProcedureParameter> withOrder(const std::vector<ado::ProcedureParameter>& parameters) {
    std::vector<ado::ProcedureParameter> all{kPOID};
    all.insert(all.end(), parameters.begin(), parameters.end());
    return all;
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"PO_Upd_ReconcileOrder_Resend", resend, {kPOID}, "Marks an order and its lines to be resent"},
    {"PO_Upd_ReconcileOrder_Adjust", adjust, {kPOID}, "Marks an order and its lines to be adjusted by the buyer"},
    {"PO_Sel_PONum", selPONum, {text("@PONum", 50)}, "The order of an order number", ado::ProcedureAccess::Reads},
    {"PO_Upd_OrderAccepted",
     orderAccepted,
     {kPOID, text("@SupplierRefNum", 50)},
     "An order accepted by its supplier as it stands"},
    {"POItem_Upd_OrderAccepted", itemAccepted, withOrder(acceptedLineParameters()),
     "An order line accepted by its supplier, with its back order"},
    {"POItem_Upd_OrderAccepted_Set", itemAcceptedSet, withOrder(acceptedLineParameters()),
     "Lines of an order accepted by its supplier: the three values after @POID once for every line"},
    {"ReconcilePO_Ins",
     reconcileIns,
     {kPOID, {"@ReconcileID", ado::adInteger, ado::adParamInputOutput}},
     "Opens an order's reconciliation for a supplier's response"},
    {"ReconcilePO_Upd_Response",
     reconcileUpdResponse,
     {kPOID,
      {"@POStatusID", ado::adInteger},
      text("@CurrencyCode", 3),
      text("@SupplierNote", 2000),
      text("@OrderError", 255)},
     "A supplier response's header values in the order's reconciliation"},
    {"ReconcilePOItem_Upd_Response", reconcileItemUpdResponse, withOrder(responseLineParameters()),
     "One line of a supplier's response in the order's reconciliation"},
    {"ReconcilePOItem_Upd_Response_Set", reconcileItemUpdResponseSet, withOrder(responseLineParameters()),
     "Lines of a supplier's response in the order's reconciliation: the ten values after @POID once for every line"},
    {"BorgCommodityTolerance_LstItem",
     toleranceOfLine,
     {kPOID, {"@LineNum", ado::adSmallInt}},
     "The tolerance rule of an order line",
     ado::ProcedureAccess::Reads},
    {"BorgCommodityTolerance_LstOrder",
     toleranceOfOrder,
     {kPOID},
     "The tolerance rules of all the lines of an order",
     ado::ProcedureAccess::Reads},
    {"POLog_Ins_Dispatch",
     logDispatch,
     {kPOID, text("@Source", 20), text("@Category", 10), text("@Comment", 255)},
     "An order log entry of the response processing"},
    {"DispatchLog_Sel",
     dispatchLogSel,
     {text("@RefID", 100)},
     "The tenant and order a dispatch reference was sent for",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
