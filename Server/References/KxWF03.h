// The workflow library KxWF03: approval steps, the lines they cover, reviewers, approval templates and
// delegations.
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

// What the library's collections share: members at positions from 1, optionally under a text key,
// and the outcome of their last list operation.
class IWorkflowCollection : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::int32_t Count() const = 0;
    virtual Variant NewEnum() const = 0;
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    // A position from 1 or a key that holds no member raises the collection's error (9 or 5).
    virtual void Remove(const Variant& vntIndexKey) = 0;
};

// One requisition line an approval step covers.
class IApprovalItem : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool IsDirty() const = 0;
    virtual std::int32_t LineNum() const = 0;
    virtual void setLineNum(std::int32_t New_LineNum) = 0;
    virtual std::int32_t ReqID() const = 0;
    virtual void setReqID(std::int32_t New_ReqID) = 0;
    virtual std::int32_t SeqNum() const = 0;
    virtual void setSeqNum(std::int32_t New_SeqNum) = 0;
    virtual bool Clear() = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalItem);

// The lines of one step (as GetList loads them) or of a whole chain (as the engine saves it).
class IApprovalItems : public virtual IWorkflowCollection {
public:
    virtual std::shared_ptr<IApprovalItem> Item(const Variant& vntIndexKey,
                                                const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant Add(const std::shared_ptr<IApprovalItem>& pclsApprovalItem, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngReqID, std::int32_t plngSeqNum,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                   const std::shared_ptr<IMDataAccess>& p_mda,
                                   const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalItems);

// A requisition's reviewers and a user's review in-box.
class IApprovalReview : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool NoRows() const = 0;
    virtual std::int32_t ReturnCode() const = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                        std::int32_t plngReviewerID, const Variant& p_CustomData = Variant::missing()) = 0;
    // plngReviewerID 0: every reviewer of the requisition.
    virtual std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t plngReqID, std::int32_t plngReviewerID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReviewListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                            const std::string& p_SortBy,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Insert(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                        std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IApprovalReview);

}  // namespace kx
