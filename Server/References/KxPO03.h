// The purchase-order library KxPO03: the purchase-order object, its header, line and log records and
// the collection of its lines. A record's properties are declared once, in its field table; C++
// callers read and write them by name through IRecord, scripts by name through dispatch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// An order's header: 89 properties (ids with their display values, the purchaser, bill-to and ship-to
// blocks, amounts, the edit lock's holder, five free fields).
class IPOHeader : public virtual IRecord {};
KX_REGISTER_INTERFACE(IPOHeader);

// One order line: 36 properties. OrderQty and BackOrderQty are held and returned as Decimals.
class IPOItem : public virtual IRecord {};
KX_REGISTER_INTERFACE(IPOItem);

// An order's lines in order, each under an optional key. Add and Remove never raise: a refusal lands
// in Error. Item raises for a position or key that is not there.
class IPOItems : public virtual IKxFrame {
public:
    virtual std::int32_t Count() const = 0;
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual void Add(const std::shared_ptr<IPOItem>& pobjPOItem, const std::string& sKey,
                     const Variant& p_CustomData = Variant::missing()) = 0;
    // A number is a position from 1; a text is a key.
    virtual std::shared_ptr<IPOItem> Item(const Variant& vntIndexKey,
                                          const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    virtual Variant NewEnum() const = 0;
};
KX_REGISTER_INTERFACE(IPOItems);

// One entry of an order's log on its way in: Source, Category and Comment, written by Add.
class IPOLog : public virtual IRecord {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual bool Add(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                     const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPOLog);

// The purchase-order document: every operation takes the session first, checks the user's privilege
// against the order's own purchaser and organization, and reports a failure in Error and Success
// (nothing is raised to the caller).
class IPurchaseOrder : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual std::shared_ptr<IPOHeader> Header() const = 0;
    virtual void setHeader(const std::shared_ptr<IPOHeader>& value) = 0;
    virtual std::shared_ptr<IPOItems> Items() const = 0;
    virtual void setItems(const std::shared_ptr<IPOItems>& value) = 0;
    virtual std::shared_ptr<IPOLog> POLog() const = 0;

    virtual bool AddItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& pobjPOItems,
                          std::int32_t plngPOID, std::int32_t& pCostCenterID,
                          const Variant& p_CustomData = Variant::missing()) = 0;
    // A new requisition of the session's user made from the order.
    virtual bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
                      std::int32_t& p_NewReqID, std::int32_t& p_TotalItems, std::int32_t& p_ItemsCopied,
                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                             std::int32_t p_POID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant& p_Lock,
                            std::int32_t plngLineNumber, const Variant& p_CustomData = Variant::missing()) = 0;
    // p_Lock: the session asks for the order's edit lock; Header.ReadOnly tells whether it has it.
    virtual bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, bool p_Lock,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetItemsRS(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, std::int32_t p_LineNumber,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
    // Appends the order's lines to Items, each under its line number as key.
    virtual bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                          std::int32_t plngLineNumber, const Variant& p_CustomData = Variant::missing()) = 0;
    // The orders the user may see; an omitted filter is an empty one.
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_sUserName = Variant::missing(),
                                                    const Variant& p_sBorgName = Variant::missing(),
                                                    const std::string& p_PONum = "",
                                                    const Variant& p_sSortBy = Variant::missing(),
                                                    const Variant& p_sStatusList = Variant::missing(),
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                     const std::string& pstrCategory = "",
                                                     const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_Session,
                                                                std::int32_t plngReqID,
                                                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    // The dispatcher's mark that it began sending the order, left before the order leaves: from then on the order
    // is never deleted, even when its Sent status never follows. An order deleted meanwhile fails it, and is not
    // sent.
    virtual bool MarkDispatched(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                const Variant& p_CustomData = Variant::missing()) = 0;
    // Frees every order lock the session holds.
    virtual bool Reset(const std::shared_ptr<IKxSession>& p_Session,
                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdatePOStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                std::int32_t p_Status, const Variant& p_CustomData = Variant::missing()) = 0;
    // As UpdatePOStatus, except over an order that has p_KeptStatus, which keeps it: one conditional
    // write, so a status stored by another session since the order was read is never overwritten.
    virtual bool UpdatePOStatusUnless(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                      std::int32_t p_Status, std::int32_t p_KeptStatus,
                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                             const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPurchaseOrder);

// One cost distribution of an order line: 39 properties keyed by POID, LineNum and DistribNum. Its
// operations check the user's privilege against the order's own purchaser and organization and
// report a failure in Error and Success.
class IPOCostDistrib : public virtual IRecord {
public:
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // False with Success True when the key names no row.
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                    std::int32_t p_LineNum,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPOCostDistrib);

// The cost distributions of one order line, in order, each under an optional key, with the line's
// lists, its deletion and the two saves that replace its distributions in one transaction.
class IPOCostDistribs : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::int32_t Count() const = 0;
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual void Add(const std::shared_ptr<IPOCostDistrib>& p_POCostDistrib, const std::string& sKey = "",
                     const Variant& p_CustomData = Variant::missing()) = 0;
    // A number is a position from 1; a text is a key.
    virtual std::shared_ptr<IPOCostDistrib> Item(const Variant& vntIndexKey,
                                                 const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    virtual Variant NewEnum() const = 0;

    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Appends the line's distributions, without keys.
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                               std::int32_t p_POID,
                                                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                      std::int32_t p_LineNum,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    // Replaces the distributions of the first member's line with the members.
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) = 0;
    // Replaces the line's distributions with one per cost centre and percentage, both above 0.
    virtual bool SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                 std::int32_t p_LineNum, const Variant& p_CostCenters, const Variant& p_DistribPcts,
                                 const std::string& p_Delimiter = ";",
                                 const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPOCostDistribs);

}  // namespace kx
