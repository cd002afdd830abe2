// The receiving library KxRcv03: the receiving service through which the web tier lists the orders a
// user may receive against, hands out the templates of a new receipt and stores a submitted one.
#pragma once
#include <cstdint>
#include <memory>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// The kinds of document a receipt is recorded against.
enum RCVDocTypeIDEnum : std::int32_t {
    vlorPurchaseOrder = 2,
};

// The values a new receipt starts with.
enum RCVDefaultsEnum : std::int32_t {
    vlorReceiptItemStatusID = 0,
};

// Every operation takes the session and the parameter array p_Parms (a Variant array: element 0 the
// order or receipt id, or the five list filters), never raises, and reports a failure in Error and
// Success (and writes one event-log entry); the lists and templates then return no recordset,
// SubmitReceipt 0.
class IReceipt : public virtual IKxFrame, public virtual IKxOutcome {
public:
    // The orders open for receiving; filters 0 to 4: sort key, status list, order number, user name,
    // organization name.
    virtual std::shared_ptr<ado::Recordset> GetDocHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_Parms) = 0;
    virtual std::shared_ptr<ado::Recordset> GetDocItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                            const Variant& p_Parms) = 0;
    // The one-row header template of a new receipt for the order.
    virtual std::shared_ptr<ado::Recordset> GetReceiptHdr(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_Parms) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReceiptHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                              const Variant& p_Parms) = 0;
    // The line template of a new receipt: one row per line of the order.
    virtual std::shared_ptr<ado::Recordset> GetReceiptItems(const std::shared_ptr<IKxSession>& p_Session,
                                                            const Variant& p_Parms) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReceiptItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                                const Variant& p_Parms) = 0;
    // Stores the filled templates as one receipt in one transaction; the new receipt's id.
    virtual std::int32_t SubmitReceipt(const std::shared_ptr<IKxSession>& p_Session,
                                       const std::shared_ptr<ado::Recordset>& p_Header,
                                       const std::shared_ptr<ado::Recordset>& p_LineItems, const Variant& p_Parms) = 0;
};
KX_REGISTER_INTERFACE(IReceipt);

// The library's enumerations for scripts: each constant as a read-only property of its name.
class IRcvEnums : public virtual IKxFrame {};
KX_REGISTER_INTERFACE(IRcvEnums);

}  // namespace kx
