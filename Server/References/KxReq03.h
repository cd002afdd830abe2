// The requisition library KxReq03: the requisition object, its header, line and log records and the
// collection of its lines. A record's properties are declared once, in its field table; C++ callers
// read and write them by name through IRecord, scripts by name through dispatch.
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

    // Adding one line, filled by the caller into Item, to the requisition Item.ReqID names (a new one
    // when 0); Item then holds the stored line's ReqID and LineNum.
    virtual bool AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                         std::int32_t p_CostCenterID, const Variant& p_CustomData = Variant::missing()) = 0;
    // A catalogue part named by supplier part number and extension.
    virtual bool AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                                 const std::string& p_ReqName, const Variant& p_CustomData = Variant::missing()) = 0;
    // A line the catalogue does not hold (needs the special-request privilege).
    virtual bool AddItemOffCatalog(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    // The fast add, or the off-catalogue line when the part number is blank.
    virtual bool AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                       const Variant& p_CustomData = Variant::missing()) = 0;
    // Fill a line from the catalogue's row for the part; False with Success True when it has none.
    virtual bool IsValidPartBaseID(const std::shared_ptr<IKxSession>& p_Session,
                                   const std::shared_ptr<IReqItem>& p_ReqItem, std::int32_t p_PartBaseID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValidReqItemPart(const std::shared_ptr<IKxSession>& p_Session,
                                    const std::shared_ptr<IReqItem>& p_ReqItem,
                                    const Variant& p_CustomData = Variant::missing()) = 0;

    // Writing lines that exist. A write the database answers with the tax flag recomputes the taxes
    // and writes the lines once more: the written line, or every line after a bill-to, ship-to or
    // taxable cascade, after UpdateItems and after UpdateItemsQtys. The cascade flags carry the
    // written line's groups of values to the requisition's other lines.
    virtual bool UpdateItem(const std::shared_ptr<IKxSession>& p_Session, bool p_BillToCascade, bool p_ShipToCascade,
                            bool p_DeliverByDateCascade, bool p_ShipMethodCascade, bool p_TaxableCascade,
                            bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade,
                            bool p_ShipInstructionsCascade, bool p_AssetCascade,
                            const Variant& p_CustomData = Variant::missing()) = 0;
    // Every line of Items, all or none.
    virtual bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    // Item as a special request: AdHocFlag False when its part is a catalogue part, True otherwise.
    virtual bool UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    // The order quantities of the listed lines, all or none; text quantities in the user's locale.
    virtual bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                 const Variant& p_LineNumbers, const Variant& p_OrderQtys,
                                 const std::string& p_Delimiter, const Variant& p_CustomData = Variant::missing()) = 0;
    // The unit and actual price of each listed line (two arrays of the same bounds), all or none; nothing
    // else of the lines is written.
    virtual bool UpdateItemsPrices(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                   const Variant& p_LineNumbers, const Variant& p_Prices,
                                   const Variant& p_CustomData = Variant::missing()) = 0;

    // The totals in the display currency (blank: the requisition's own); all lines converted or none.
    virtual bool GetTotals(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                           Currency& p_SubTotal, Currency& p_TotalSalesTaxAmt, std::int32_t& p_ReqItemCount,
                           const std::string& p_DisplayCurrencyCode,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    // The session user's spending limit, and the requisition's total in the limit's currency.
    virtual bool GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                  Currency& p_TotalAmtDue, Currency& p_SpendingLimit, std::string& p_CurrencyCode,
                                  const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetReqStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              std::int32_t& p_ReqStatusID, std::int32_t& p_NumberOfItems,
                              std::int32_t& p_RequisitionerID, std::int32_t& p_BorgID,
                              const Variant& p_CustomData = Variant::missing()) = 0;
    // Any status code; "approved" (5) only when the requisition's approval chain is complete.
    virtual bool UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              std::int32_t p_ReqStatusID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValidReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool ReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                         std::int32_t& p_NumberofPOs, const Variant& p_CustomData = Variant::missing()) = 0;
    // Submits by the status: into approval (p_WorkFlowFlag), into orders, or to the ERP bridge.
    virtual bool SubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_WorkFlowFlag,
                           std::int32_t& p_NumberofPOs, const Variant& p_CustomData = Variant::missing()) = 0;
    // The ERP bridge: hand-over, hand-over again, the orders' ERP numbers, cancellation.
    virtual bool ERPSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                              bool p_WorkFlowFlag) = 0;
    virtual bool ERPReSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                                bool p_WorkFlowFlag) = 0;
    virtual bool ERPUpdatePONum(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) = 0;
    virtual bool ERPCancelReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) = 0;
    // A new requisition of the caller from p_ReqID; the id and the two line counts are written before
    // the tax step (p_TaxOverride), so a failing tax step still hands them back.
    virtual bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                      std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems, std::int32_t& p_NumberofItemsCopied,
                      bool p_TaxOverride, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // p_LineNumbers: one line number, an array of them or a text of them separated by commas.
    virtual bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             const Variant& p_LineNumbers, const Variant& p_CustomData = Variant::missing()) = 0;
    // Every requisition the user may read that the filters select (no paging); none: 11210.
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const std::string& p_UserName, const std::string& p_BorgName,
                                                    const std::string& p_SortBy, const std::string& p_StatusList,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReqLog(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID, const std::string& p_Category,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    // Writes the entry Log holds; Log keeps it.
    virtual bool AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReqPOs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    // True when an attachment record of the kinds asked for names the stored file.
    virtual bool IsAttachment(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_AttachmentFile,
                              bool p_InReq, bool p_InReqItem, bool p_InDoc, bool p_InDocItem,
                              const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IRequisition);

// A tax component ("KxReq03.Tax", or the class configured for a supplier): CalcTax writes the line's
// tax into SalesTaxAmt and answers True; on False the caller raises Error again as its own.
class ITax : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool CalcTax(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqHeader>& p_Req,
                         const std::shared_ptr<IReqItem>& p_ReqItem,
                         const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ITax);

// One cost distribution of a requisition line (39 properties, keyed by ReqID, LineNum, DistribNum),
// with the persistence of its own row. Every operation asks the user's requisition privilege first.
class IReqCostDistrib : public virtual IRecord {
public:
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // True only when the row was found; no row leaves the properties as they were.
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                                    std::int32_t p_LineNum,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReqCostDistrib);

// The cost distributions of one line as an ordered collection (positions from 1, optional keys without
// regard to case), with the operations on a whole line: list, delete, replace in one transaction, and
// the split over cost centres by percentages.
class IReqCostDistribs : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual std::int32_t Count() const = 0;
    // A key already used leaves the collection as it was, Success False and the refusal in Error.
    virtual void Add(const std::shared_ptr<IReqCostDistrib>& p_ReqCostDistrib, const std::string& sKey,
                     const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<IReqCostDistrib> Item(const Variant& vntIndexKey,
                                                  const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    virtual Variant NewEnum() const = 0;

    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Appends the line's distributions; none stored: 11226.
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID, std::int32_t p_LineNum,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                               std::int32_t p_ReqID,
                                                               const Variant& p_CustomData = Variant::missing()) = 0;
    // Replaces the stored distributions of the first member's line by the members, all or nothing.
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) = 0;
    // Replaces the line's distributions by one per cost centre with its percentage, all or nothing.
    virtual bool SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                 std::int32_t p_LineNum, const Variant& p_CostCenters, const Variant& p_DistribPcts,
                                 const std::string& p_Delimiter, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReqCostDistribs);

// One account-assignment allocation of a line; Delete removes every allocation of the line it names.
class IReqCostAllocation : public virtual IRecord {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReqCostAllocation);

// A line's allocations in order, without keys; GetList appends the stored ones, Save replaces them.
class IReqCostAllocations : public virtual IKxFrame {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    virtual std::int32_t Count() const = 0;
    virtual std::int32_t ID() const = 0;
    virtual void setID(std::int32_t value) = 0;
    virtual std::int32_t LineNumber() const = 0;
    virtual void setLineNumber(std::int32_t value) = 0;
    virtual void Add(const std::shared_ptr<IReqCostAllocation>& Items,
                     const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<IReqCostAllocation> Item(const Variant& vntIndexKey,
                                                     const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual void Remove(const Variant& vntIndexKey) = 0;
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                      const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReqCostAllocations);

// Requisition templates: requisitions kept under a template status (-99 personal, -98 global).
class ITemplates : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        const std::string& p_TemplateName, std::int32_t p_ReqStatusID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_ReqStatusID,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ITemplates);

// The session user's favourite catalogue parts; the part data is read from the catalogue each time.
class IFavoriteItems : public virtual IRecord {
public:
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IFavoriteItems);

}  // namespace kx
