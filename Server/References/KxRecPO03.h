// The reconciliation library KxRecPO03: a supplier's order response beside the purchase order it
// answers. The header and line records hold data only (no database work, no privilege, no dirty
// flag); their properties are declared once, in their field tables, and read and written by name
// through IRecord from C++ and through dispatch from scripts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxUtility03.h"

namespace kx {

// One reconciliation's header: the order's values with the response's currency, percentage and note.
class IReconcileHeader : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReconcileHeader);

// One reconciliation line: the response's values beside the order line's (PO...) and the response's
// price and availability errors. The six quantities are held and read as Decimals, Null as 0.
class IReconcileItem : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReconcileItem);

// A reconciliation's lines in the order added, each under an optional key. Nothing is caught: a
// repeated key (457), a position outside 1 to Count (9) and an absent key (5) raise to the caller.
class IReconcileItems : public virtual IKxFrame {
public:
    virtual std::int32_t Count() const = 0;
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    // Always returns Empty; an empty key adds the line without one.
    virtual Variant Add(const std::shared_ptr<IReconcileItem>& p_oReconcileItem, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // A number is a position from 1; a text is a key.
    virtual std::shared_ptr<IReconcileItem> Item(const Variant& vntIndexKey,
                                                 const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant NewEnum() const = 0;
};
KX_REGISTER_INTERFACE(IReconcileItems);

// The reconciliation of one purchase order, for the reconciliation pages, the quick price and
// availability check and the order-response processing. It holds one header and one collection of
// lines for its life: GetHeader and GetItems fill them, callers edit the live records, UpdateHeader and
// UpdateItems save them. Every operation takes the session first, asks its privilege with its scope
// against the order's own purchaser and organization ("pop" to read, "poe" to write) before anything is
// read or written, and reports a failure in Error and Success (nothing is raised).
//
// The batch callers (the order-response processing and the quick check) run as the service user the
// settings name (application "Ordavia", section "Reconciliation", name "ServiceUser"), who holds "pop"
// and "poe" over the organizations through ordinary SysUserPrivilege rows: their questions are asked
// like any user's.
class IReconcileOrder : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    // The held records themselves, not copies.
    virtual std::shared_ptr<IReconcileHeader> ReconcileHeader() const = 0;
    virtual std::shared_ptr<IReconcileItems> ReconcileItems() const = 0;

    // Carries the reconciliation into the order; a reconciliation accepted already is refused.
    virtual bool Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Alternate parts: each new order line joins the reconciliation shipping 1.
    virtual bool AddItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                          std::int32_t p_CostCenterID, const std::shared_ptr<IPOItems>& p_Items,
                          const Variant& p_CustomData = Variant::missing()) = 0;
    // Removes the reconciliation, never the order.
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Overwrites the held header's properties from the order's reconciliation header.
    virtual bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                           const std::string& p_LockHolderGUId, const Variant& p_CustomData = Variant::missing()) = 0;
    // Appends the lines (0: every line) under their line numbers ("12"); a line already held is refused,
    // the lines added before staying.
    virtual bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                          std::int32_t p_LineNumber = 0, const Variant& p_CustomData = Variant::missing()) = 0;
    // As GetItems, read on the caller's kept connection inside its transaction, so lines it wrote there
    // and has not committed are read too (the order-response processing applies a response whole).
    virtual bool GetItemsWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                     const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_POID,
                                     std::int32_t p_LineNumber = 0,
                                     const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, std::int32_t p_LineNumber = 0,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
    // The reconciliations of the organizations the user's "pop" covers.
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_UserName = Variant::missing(),
                                                    const Variant& p_BorgName = Variant::missing(),
                                                    const Variant& p_SortBy = Variant::missing(),
                                                    const Variant& p_StatusList = Variant::missing(),
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                              const Variant& p_CustomData = Variant::missing()) = 0;
    // Every held line (a Deleted one is removed at acceptance), all or none; each order the lines name
    // is asked.
    virtual bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    // Shipped and back-order quantities of several lines: three arrays, three texts split at commas,
    // or three single values. A number entry is taken as its number; a text entry is read in the
    // session's locale. Lists of unequal length are refused; all lines are stored or none.
    virtual bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                 const Variant& p_LineNumbers, const Variant& p_ShippedQtys,
                                 const Variant& p_BackOrderQtys, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReconcileOrder);

}  // namespace kx
