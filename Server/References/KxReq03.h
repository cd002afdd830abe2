// The requisition library KxReq03: the requisition object, its header, line and log records and the
// collection of its lines. A record's properties are declared once, in its field table; C++ callers
// read and write them by name through IRecord, scripts by name through dispatch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/KxClassFactory/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// A requisition's header: identity, name and number, status, requisitioner, dates, justification,
// the edit lock's holder and five free fields.
class IReqHeader : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReqHeader);

// One entry of a requisition's log on its way in: source, category, comment.
class IReqLog : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReqLog);

// One requisition line: 80 properties. OrderQty is held and returned as a Decimal.
class IReqItem : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReqItem);

// A requisition's lines in order, each under its line number as key ("3"). Add and Remove never
// raise: a refusal lands in Error. Item raises for a position or key that is not there.
class IReqItems : public virtual IKxFrame {
public:
    virtual std::int32_t Count() const = 0;
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual void Add(const std::shared_ptr<IReqItem>& p_ReqItem, const std::string& p_Key) = 0;
    // A number is a position from 1; a text is a key.
    virtual std::shared_ptr<IReqItem> Item(const Variant& vntIndexKey) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    // The elements in position order, as For Each walks them.
    virtual Variant NewEnum() const = 0;
};
KX_REGISTER_INTERFACE(IReqItems);

// The requisition document: every operation takes the session first, checks the user's privilege on
// the requisition, and reports a failure in Error and Success (nothing is raised to the caller).
class IRequisition : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::shared_ptr<IReqHeader> Header() const = 0;
    virtual std::shared_ptr<IReqItem> Item() const = 0;
    virtual std::shared_ptr<IReqItems> Items() const = 0;
    virtual std::shared_ptr<IReqLog> Log() const = 0;
    virtual void ClearError() = 0;

    // Creates a requisition from Header; Header.ReqID then holds its id.
    virtual bool AddHeader(const std::shared_ptr<IKxSession>& p_Session,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    // Header and every line (into Items).
    virtual bool GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                            const Variant& p_CustomData = Variant::missing()) = 0;
    // p_LockReq: refuse (11292) a requisition another session is editing.
    virtual bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                               const std::string& p_ReqName, const Variant& p_CustomData = Variant::missing()) = 0;

    // The edit lock of the session (user and session GUID).
    virtual bool ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    // Frees every requisition lock the session holds.
    virtual bool Reset(const std::shared_ptr<IKxSession>& p_Session,
                       const Variant& p_CustomData = Variant::missing()) = 0;

    // p_LineNumber 0: the first line (GetItem) or every line (the others).
    virtual bool GetItem(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, std::int32_t p_LineNumber,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t p_SupplierID, std::int32_t p_ReqID,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IRequisition);

}  // namespace kx
