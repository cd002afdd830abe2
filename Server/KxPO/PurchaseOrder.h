// The purchase-order document: the object every caller works with orders through. Each operation
// stands alone: it asks the user's privilege against the order's own purchaser and organization, makes
// a fresh POAccess for its database step, and reports a failure in Error and Success. The object keeps
// only the records its reads filled (Header, Items) and its log entry (POLog).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxPO/POAccess.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POAccess;

// State passes between calls through the object: UpdateItems and UpdateHeader take no records as
// arguments, so a caller reads on one object, changes what Items or Header returns, and saves
// through that same object. A call through IPurchaseOrder takes the interface's default arguments,
// not the ones repeated here, so keep the two alike.
class PurchaseOrder : public utility::ClassFrame, public IPurchaseOrder {
public:
    PurchaseOrder();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    std::shared_ptr<IPOHeader> Header() const override { return header_; }
    void setHeader(const std::shared_ptr<IPOHeader>& value) override { header_ = value; }
    std::shared_ptr<IPOItems> Items() const override { return items_; }
    void setItems(const std::shared_ptr<IPOItems>& value) override { items_ = value; }
    std::shared_ptr<IPOLog> POLog() const override { return log_; }

    // The new lines come from the argument, so no read is needed first. An order past New or To Be
    // Adjusted is refused with 10660.
    bool AddItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& pobjPOItems,
                  std::int32_t plngPOID, std::int32_t& pCostCenterID,
                  const Variant& p_CustomData = Variant::missing()) override;
    bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
              std::int32_t& p_NewReqID, std::int32_t& p_TotalItems, std::int32_t& p_ItemsCopied,
              const Variant& p_CustomData = Variant::missing()) override;
    // Allowed only while the order is New, not dispatched and without receipts. The status is
    // judged before the receipts: a New order with a receipt gives 10662, but a To Be Adjusted one
    // received in part gives 10661.
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                     std::int32_t p_POID, const Variant& p_CustomData = Variant::missing()) override;
    bool GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant& p_Lock,
                    std::int32_t plngLineNumber, const Variant& p_CustomData = Variant::missing()) override;
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, bool p_Lock,
                   const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemsRS(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                               std::int32_t p_LineNumber,
                                               const Variant& p_CustomData = Variant::missing()) override;
    // Line number 0 reads all the order's lines into Items, whose members count from 1.
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t plngLineNumber,
                  const Variant& p_CustomData = Variant::missing()) override;
    // p_PONum defaults to "" where its neighbours default to a missing Variant, so an omitted
    // order number looks the same as an empty one.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_sUserName = Variant::missing(),
                                            const Variant& p_sBorgName = Variant::missing(),
                                            const std::string& p_PONum = "",
                                            const Variant& p_sSortBy = Variant::missing(),
                                            const Variant& p_sStatusList = Variant::missing(),
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                             const std::string& pstrCategory = "",
                                             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t plngReqID,
                                                        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                     const Variant& p_CustomData = Variant::missing()) override;
    // Called before an order is sent: it fails for an order already deleted, and the dispatcher
    // then sends nothing. A second call succeeds but keeps the first call's time.
    bool MarkDispatched(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                        const Variant& p_CustomData = Variant::missing()) override;
    bool Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;
    // The saved totals are summed from the lines, whatever Header holds: a SubTotal set to 1 is
    // ignored.
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                      const Variant& p_CustomData = Variant::missing()) override;
    // A caller may set only Sent to Supplier (2) or Cancelled (10), and only where the present
    // status allows it: from Acknowledged (3) it can cancel but not send again. Cancelling fails
    // with 10662 once goods were received.
    bool UpdatePOStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_Status,
                        const Variant& p_CustomData = Variant::missing()) override;
    // True does not prove that the order moved: a Sent order that the supplier's check reports as
    // New returns true and stays Sent to Supplier (2). Without a hand-over on the session, a
    // status such as Closed (9) is refused as in UpdatePOStatus.
    bool UpdatePOStatusUnless(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_Status,
                              std::int32_t p_KeptStatus, const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                     const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Refuses (10652) a status the call gave that a workflow writes, naming the order's status as found.
    [[noreturn]] void refuseWorkflowStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                           std::int32_t p_Status);

    std::shared_ptr<IPOHeader> header_;
    std::shared_ptr<IPOItems> items_;
    std::shared_ptr<IPOLog> log_;
};

}  // namespace kx::po
