// The order-response processing KxPOResAck03: the intake "KxPOResAck03.POResCollector", which the
// reader hands each supplier response to, and "KxPOResAck03.PurchaseOrderService", which applies a
// response to its order. The response records are the reader's (KxPOResDeserializer03) and are read by
// member name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/InterfaceRegistry.h"
#include "Platform/com/Object.h"
#include "Server/References/KxUtility03.h"

namespace kx {

// Kinds of tolerance of a rule's price or quantity.
enum ToleranceType : std::int32_t { AUTOACCEPT = 1, RELATIVE = 2, PERCENTAGE = 3, AUTOREJECT = 4 };

// A response line's price error (PriceErrorID, the code table PriceError).
enum PriceErrorCode : std::int32_t {
    PriceErrorNone = 0,      // no price error
    PriceErrorChanged = 23,  // the supplier changed the price
};

// A response line's availability error (AvailabilityErrorID, the code table AvailabilityError).
enum AvailabilityErrorCode : std::int32_t {
    AvailabilityErrorNone = 0,           // no availability error
    AvailabilityErrorNotAvailable = 1,   // the part is not available
    AvailabilityErrorPartAvailable = 2,  // the part is available in part
};

// Applies one response to its order, in the tenant's database, as the service user the settings name:
// accepted as it stands, stored for reconciliation and marked for resending (every change within the
// lines' tolerance rules) or for the buyer's adjustment. The whole response is one transaction under
// the order's key lock. Nothing is raised: the result, Success and Error tell.
class IPurchaseOrderService : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual bool ProcessPOAck(const ObjectPtr& p_OrderResponseHeader, const ObjectPtr& p_OrderResponseDetail,
                              std::int32_t p_EboId, std::int32_t p_POID) = 0;
    // One log entry "Supplier Note from Purchase Order Response : " + the trimmed note (254 characters at
    // most); a blank note writes nothing and answers False.
    virtual bool UpdatePOLogForSupplierNotes(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                             const Variant& p_note) = 0;
};
KX_REGISTER_INTERFACE(IPurchaseOrderService);

// The intake: finds the tenant and order of a response's dispatch reference in the dispatcher's log
// and has the response applied. Its Error is cleared at the start of each SavePOResData.
class IPOResCollector : public virtual IKxFrame {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    // The dispatcher database's connection string; "" (with Error filled) when it cannot be found.
    virtual std::string GetDsnForDispatcher() = 0;
    virtual std::string GetDispatchIniDsn() = 0;
    virtual void getLogData(const std::string& p_RefID, std::int32_t& eboid, std::int32_t& poid) = 0;
    virtual bool SavePOResData(const std::string& pstrRefID, const ObjectPtr& POHeader, const ObjectPtr& PODetails) = 0;
};
KX_REGISTER_INTERFACE(IPOResCollector);

}  // namespace kx
