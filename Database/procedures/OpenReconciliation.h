// The guard of every procedure that writes a reconciliation: the order's key lock first, so a write
// and an acceptance of the same order run one after the other, then the reconciliation must exist and
// still be open. An accepted reconciliation is the order's record of what was agreed; nothing changes
// it afterwards. Nor does anything change the reconciliation of a cancelled order: its acceptance (or a
// response taken into it) would move the order out of Cancelled and rewrite its lines.
#pragma once
#include <cstdint>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// The key lock scope of a purchase order.
inline constexpr const char* kOrderLockScope = "PurchaseOrder";
// The ReconcileStatus code of an accepted reconciliation.
inline constexpr const char* kReconciledCode = "RECONCILED";

inline constexpr std::int32_t kReconciliationClosed = 10917;
inline constexpr std::int32_t kNoReconciliation = 10918;
inline constexpr std::int32_t kOrderStatusNotTheReconciliations = 10926;
inline constexpr std::int32_t kOrderCancelled = 10928;

inline void requireOpenReconciliation(ado::ProcedureCall& call, const Variant& poId) {
    call.lockKey(kOrderLockScope, vb::CLng(poId));
    const ado::ResultSet found = call.session().query(
        "SELECT s.VelmoraCode, p.POStatusID FROM ReconcilePO r LEFT JOIN ReconcileStatus s "
        "ON s.ReconcileStatusID = r.ReconcileStatusID LEFT JOIN PO p ON p.POID = r.POID WHERE r.POID = ?",
        {poId});
    if (!found.isRowSet() || found.rowSet->rows.empty())
        call.raiseMessage(kNoReconciliation, "This purchase order has no reconciliation.");
    const Variant& code = found.rowSet->rows[0][0];
    if (!code.isNull() && vb::CStr(code) == kReconciledCode)
        call.raiseMessage(kReconciliationClosed,
                          "The reconciliation of this purchase order has been accepted and can no longer be changed.");
    const Variant& orderStatus = found.rowSet->rows[0][1];
    if (!orderStatus.isNull() && vb::CLng(orderStatus) == kPOCancelled)
        call.raiseMessage(kOrderCancelled,
                          "This purchase order has been cancelled: its reconciliation can no longer be changed.");
}

}  // namespace kx::db
