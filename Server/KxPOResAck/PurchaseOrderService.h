// "KxPOResAck03.PurchaseOrderService": applies one supplier order response to its purchase order.
// "AcceptedAsIs" accepts the order and its lines as they stand; any other response is stored for
// reconciliation and the order is marked for resending when at least one line carries an error, each such
// line a changed price or a part available in part (PriceErrorChanged, AvailabilityErrorPartAvailable) within
// the line's tolerance rule, and for the buyer's adjustment otherwise. The supplier's note goes into the
// order log.
//
// The response is applied in one transaction of the tenant's database under the order's key lock (the
// tolerance pass reads the reconciliation lines on it), so a failure anywhere leaves the order as it
// was and two responses to one order apply one after the other. It acts as the service user the
// settings name and asks "poe" for the order through the one document-access check before anything is
// written. Every step is written to the purchase-order trace.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPOResAck03.h"
#include "Server/References/KxTraceLog.h"

namespace kx::poresack {

class PurchaseOrderService : public utility::ClassFrame, public IPurchaseOrderService {
public:
    PurchaseOrderService();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    bool ProcessPOAck(const ObjectPtr& p_OrderResponseHeader, const ObjectPtr& p_OrderResponseDetail,
                      std::int32_t p_EboId, std::int32_t p_POID) override;
    bool UpdatePOLogForSupplierNotes(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                     const Variant& p_note) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "PurchaseOrderService"; }

private:
    void trace(const std::string& message, std::int16_t type = Type_Information);
    // The two outcomes of a response, on the response's transaction.
    void acceptAsIs(const std::shared_ptr<IKxSession>& session, std::int32_t poId, const ObjectPtr& header,
                    const ObjectPtr& lines);
    void reconcile(const std::shared_ptr<IKxSession>& session, std::int32_t poId, const ObjectPtr& header,
                   const ObjectPtr& lines);
    // The supplier's note into the order's log, for a caller that has asked "poe" for the order.
    bool logSupplierNote(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant& p_note);
    bool CheckTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t poId, std::int32_t& notTolerable);
    bool ProcessForTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t& notTolerable, std::int32_t poId);
    bool TolerateField(const Variant& poValue, const Variant& supplierValue, const Variant& minimum,
                       const Variant& maximum, const Variant& type);

    std::shared_ptr<IKxPOTrace> trace_;
    // The transaction of the response being applied; every data-layer object joins it.
    std::shared_ptr<IMDataAccess> transaction_;
};

}  // namespace kx::poresack
