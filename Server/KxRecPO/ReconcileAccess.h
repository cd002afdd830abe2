// The reconciliation library's data layer: the only class of the library that talks to the database.
// It is private (no ProgID): the reconciliation service makes one for each operation, directly. Each
// operation runs one procedure through an executor made for the call, or one per line inside one
// transaction on a kept connection, committed through commitOrRaise so a refused commit fails the
// operation and rolls it back. It checks no privilege. Failures are recorded in Error under
// "ReconcileAccess::<operation>" and reported as False or no recordset; nothing is raised, except that
// UpdateHeader and UpdateItems let a failure to make their executor reach the caller.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/Decimal.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxRecPO03.h"

namespace kx::recpo {

class ReconcileAccess : public utility::ClassFrame {
public:
    ReconcileAccess();

    // Accepts the reconciliation into the order, in the executor's own transaction.
    bool Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    // Removes the reconciliation (never the order), in the executor's own transaction.
    bool DeleteReconcileOrder(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    // The header row; the lock holder goes cut to 36 characters. No row: 10903, p_ReconcileHeader empty.
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_ReconcileHeader,
                   std::int32_t p_POID, const std::string& p_LockHolderGUId);
    // The lines (0: every line), on the caller's kept connection when one is given. No row: 10904.
    std::shared_ptr<ado::Recordset> GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                             std::int32_t p_LineNumber = 0,
                                             const std::shared_ptr<IKxExecutor>& p_Within = nullptr);
    // The names go with their apostrophes doubled, then cut to 35 characters; the sort and status texts
    // cut to 50; the organization list whole, since a cut one could end inside an id and name another
    // organization. The purchaser's id, when not 0, keeps that purchaser's orders only. No row: 10906.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_UserName,
                                            const std::string& p_BorgName, const std::string& p_SortBy,
                                            const std::string& p_StatusList, const std::string& p_BorgList,
                                            std::int32_t p_UserID);
    // POID, POStatusID, SalesTaxPct, CurrencyCode and SupplierNote of the header.
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReconcileHeader>& p_Header);
    // Every line, its Deleted flag as -1 or 0 with it: all lines or none.
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReconcileItems>& p_Items);
    // New order lines (each needs a supplier: 10901), then a reconciliation line for each order line
    // without one, shipping p_ShippedQty: all or nothing.
    bool AddItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_CostCenterID,
                  const std::shared_ptr<IPOItems>& p_Items, const Variant& p_ShippedQty);
    // The shipped and back-order quantities of several lines, given as three parallel lists (see
    // QuantityLists.h: three single values, three texts split at p_Delimiter, or three arrays). A number
    // entry is taken as its number, a text entry is read in the session's locale; each is rounded half
    // to even to the four places the table keeps, and the checks compare what is stored. Lists that do
    // not pair are refused (10925) before anything is stored; all lines or none.
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                         const Variant& p_LineNumbers, const Variant& p_ShippedQtys, const Variant& p_BackOrderQtys,
                         const std::string& p_Delimiter);

private:
    // One quantity entry as stored: a number as it is, a text read in the locale by `parser` (made on
    // the first text and kept for the call; no number refuses with `unreadable`), rounded half to even
    // to four places.
    Decimal quantityOf(const std::shared_ptr<IKxSession>& session, const Variant& entry, std::int32_t locale,
                       std::shared_ptr<INumberFormatter>& parser, std::int16_t unreadable, const std::string& text);
    std::shared_ptr<ICDataAccess> executor(IKxSession& session, bool ownTransaction = false);
    // Runs a procedure taking the order id alone in the executor's own transaction.
    bool onOrder(std::string_view member, const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                 std::int32_t poId);
    // The procedure's rows; no row raises the message with the source given.
    std::shared_ptr<ado::Recordset> someRows(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                             const ParamArray& values, std::int16_t message, const std::string& text,
                                             const std::string& source,
                                             const std::shared_ptr<IKxExecutor>& within = nullptr);
    // Opens the kept connection (on `data`, or on one made here) and runs `work` in one transaction.
    template <class Work>
    bool inTransaction(std::string_view member, const std::shared_ptr<IKxSession>& session,
                       const std::shared_ptr<IMDataAccess>& data, Work&& work);
};

}  // namespace kx::recpo
