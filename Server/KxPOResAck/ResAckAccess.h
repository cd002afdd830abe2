// The order-response library's data layer: every change that applying a supplier's response makes
// (the order, its lines, its reconciliation and its log) and the tolerance rule of an order line go
// through one of its operations, each one stored procedure or a fixed series of them in one
// transaction. It holds no business rule and asks no privilege (its caller does). Private: the
// processing makes one directly, never through the factory.
//
// Made with the caller's transaction (a kept-connection executor with a transaction begun), every
// operation runs on it and leaves commit and rollback to the caller, so one response is applied whole
// or not at all; made without, each operation runs in an executor and transaction of its own.
// Failures are recorded in Error under "ResAckAccess::<operation>" and reported through Success and
// the result; nothing is raised.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/ado/Recordset.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::poresack {

class ResAckAccess : public utility::ClassFrame {
public:
    explicit ResAckAccess(std::shared_ptr<IMDataAccess> p_Transaction = nullptr);

    // The order to be resent ("PO_Upd_ReconcileOrder_Resend").
    bool Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    // The order row of an order number; no row: 11404.
    std::shared_ptr<ado::Recordset> GetPOInfoForPONum(const std::shared_ptr<IKxSession>& p_Session,
                                                      const std::string& p_PONum);
    // The order and each response line accepted as they stand.
    bool AcceptOrderAsIs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const ObjectPtr& p_Header,
                         const ObjectPtr& p_Lines);
    // The order to be adjusted by the buyer ("PO_Upd_ReconcileOrder_Adjust").
    bool UpdatePOForAdjust(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    // The response stored in the order's reconciliation: opened, a line per order line, the header's
    // values with the order awaiting reconciliation (64), then each response line.
    bool InsrtIntoReconcileTables(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                  const ObjectPtr& p_Header, const ObjectPtr& p_Lines);
    // The tolerance rule of the order line; no rule is an empty recordset and a success.
    std::shared_ptr<ado::Recordset> GetTolerances(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                  std::int16_t p_LineNum);
    // The tolerance rules of all the order's lines at once, in line order: each line's first row is the
    // rule GetTolerances answers for it; a line without a rule has no row.
    std::shared_ptr<ado::Recordset> GetOrderTolerances(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID);
    // One order-log entry: source, category, comment.
    bool UpdatePOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant& p_Source,
                     const Variant& p_Category, const Variant& p_Comment);
    // Does nothing.
    void Privileges() {}

private:
    // Runs work on the caller's transaction, or on a kept connection of its own inside one transaction.
    template <class Work>
    bool writes(std::string_view member, const std::shared_ptr<IKxSession>& session, Work&& work);
    // The rows of a reading procedure, on the caller's transaction or an executor of its own.
    std::shared_ptr<ado::Recordset> rowsOf(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                           const ParamArray& values, bool& noRows);

    std::shared_ptr<IMDataAccess> transaction_;
};

}  // namespace kx::poresack
