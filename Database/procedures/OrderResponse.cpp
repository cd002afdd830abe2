// Supplier order responses applied to purchase orders: an order accepted as it stands, a response
// stored for reconciliation, the order marked for resending or for the buyer's adjustment, the
// tolerance rule of an order line, the log entry of a supplier's note, and the dispatcher's log that
// a response's reference is looked up in. Every write takes the order's key lock first, so two
// responses to one order (and a buyer's reconciliation) run one after the other.
#include <string>
#include <vector>

#include "Database/procedures/OpenReconciliation.h"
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
// with the supplier's reference.
void orderAccepted(ado::ProcedureCall& call) {
    lockOrder(call);
    moveOrderTo(call, orderStatus(call, "ACCEPTED"));
    call.execute("UPDATE PO SET SupplierRefNum = ? WHERE POID = ?", {call.arg(1), call.arg(0)});
}

// "POItem_Upd_OrderAccepted": @POID, @LineNum, @OrderQty, @BackOrderQty. One line accepted as it
// stands: its back order is the supplier's; the ordered quantity stays the order's own (the
// supplier confirmed it). Raises for a line the order does not have.
void itemAccepted(ado::ProcedureCall& call) {
    call.lockKey(kOrderLockScope, vb::CLng(call.arg(0)));
    const std::int64_t changed = call.execute("UPDATE POItem SET BackOrderQty = ? WHERE POID = ? AND LineNum = ?",
                                              {call.arg(3), call.arg(0), call.arg(1)});
    if (changed == 0) call.raise("No line " + vb::CStr(call.arg(1)) + " in purchase order " + vb::CStr(call.arg(0)));
}

// "ReconcilePO_Ins": @POID; in-out @ReconcileID: the order id. Opens the order's reconciliation for a
// new response; an open one left by an earlier response starts afresh (its lines go), an accepted one
// is refused (10917).
void reconcileIns(ado::ProcedureCall& call) {
    lockOrder(call);
    const Variant status = call.session().scalar(
        "SELECT s.VelmoraCode FROM ReconcilePO r LEFT JOIN ReconcileStatus s "
        "ON s.ReconcileStatusID = r.ReconcileStatusID WHERE r.POID = ?",
        {call.arg(0)});
    const bool exists = !call.session().scalar("SELECT 1 FROM ReconcilePO WHERE POID = ?", {call.arg(0)}).isNull();
    if (!status.isNull() && vb::CStr(status) == kReconciledCode)
        call.raiseMessage(kReconciliationClosed,
                          "The reconciliation of this purchase order has been accepted and can no longer be changed.");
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
    const std::string code = vb::Trim(text.isNull() ? std::string() : vb::CStr(text));
    if (code.empty()) return Variant(0);
    if (code.find_first_not_of("0123456789") == std::string::npos && code.size() < 10) return Variant(std::stoi(code));
    const Variant id = call.session().scalar(
        std::string("SELECT ") + table + "ID FROM " + table + " WHERE UPPER(" + table + "Code) = ?",
        {Variant(vb::UCase(code))});
    return id.isNull() ? Variant(-1) : Variant(vb::CLng(id));
}

// "ReconcilePOItem_Upd_Response": @POID, @LineNum, @OrderQty, @ShippedQty, @BackOrderQty, @InStockQty,
// @ActualPrice, @SupplierNote, @PriceError, @AvailabilityError, @UOMID. One line of the response; a
// price of 0 (none given) keeps the order line's, an empty unit the line's. Raises for a line the
// reconciliation does not have. Whether the reconciliation is open is asked within the update (one
// statement a line; a response has up to 32,767) and, only when nothing changed, on its own for the
// refusal.
void reconcileItemUpdResponse(ado::ProcedureCall& call) {
    call.lockKey(kOrderLockScope, vb::CLng(call.arg(0)));
    const Variant price = call.arg(6).isNull() || vb::CDbl(call.arg(6)) == 0 ? Variant() : call.arg(6);
    const std::string unit = call.arg(10).isNull() ? std::string() : vb::Trim(vb::CStr(call.arg(10)));
    const std::int64_t changed = call.execute(
        "UPDATE ReconcilePOItem SET OrderQty = ?, ShippedQty = ?, BackOrderQty = ?, InStockQty = ?, "
        "ActualPrice = COALESCE(?, ActualPrice), SupplierNote = ?, PriceErrorID = ?, QtyErrorID = ?, "
        "UOMID = COALESCE(?, UOMID) WHERE POID = ? AND LineNum = ? AND EXISTS (SELECT 1 FROM ReconcilePO r "
        "LEFT JOIN ReconcileStatus s ON s.ReconcileStatusID = r.ReconcileStatusID WHERE r.POID = ? "
        "AND (s.VelmoraCode IS NULL OR s.VelmoraCode <> ?))",
        {call.arg(2), call.arg(3), call.arg(4), call.arg(5), price, call.arg(7),
         errorCode(call, call.arg(8), "PriceError"), errorCode(call, call.arg(9), "AvailabilityError"),
         unit.empty() ? Variant() : Variant(unit), call.arg(0), call.arg(1), call.arg(0), Variant(kReconciledCode)});
    if (changed == 0) {
        // Nothing changed: the reconciliation's own refusal when it is missing or accepted, else the line.
        requireOpenReconciliation(call, call.arg(0));
        call.raise("No reconciliation line " + vb::CStr(call.arg(1)) + " of purchase order " + vb::CStr(call.arg(0)));
    }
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

}  // namespace

KX_REGISTER_PROCEDURES({
    {"PO_Upd_ReconcileOrder_Resend", resend, {kPOID}, "Marks an order and its lines to be resent"},
    {"PO_Upd_ReconcileOrder_Adjust", adjust, {kPOID}, "Marks an order and its lines to be adjusted by the buyer"},
    {"PO_Sel_PONum", selPONum, {text("@PONum", 50)}, "The order of an order number", ado::ProcedureAccess::Reads},
    {"PO_Upd_OrderAccepted",
     orderAccepted,
     {kPOID, text("@SupplierRefNum", 50)},
     "An order accepted by its supplier as it stands"},
    {"POItem_Upd_OrderAccepted",
     itemAccepted,
     {kPOID, kLineNum, quantity("@OrderQty"), quantity("@BackOrderQty")},
     "An order line accepted by its supplier, with its back order"},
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
    {"ReconcilePOItem_Upd_Response",
     reconcileItemUpdResponse,
     {kPOID,
      kLineNum,
      quantity("@OrderQty"),
      quantity("@ShippedQty"),
      quantity("@BackOrderQty"),
      quantity("@InStockQty"),
      {"@ActualPrice", ado::adCurrency},
      text("@SupplierNote", 2000),
      text("@PriceError", 255),
      text("@AvailabilityError", 255),
      text("@UOMID", 10)},
     "One line of a supplier's response in the order's reconciliation"},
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
