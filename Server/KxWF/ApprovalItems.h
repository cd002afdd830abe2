// The requisition lines approval steps cover: the lines of one step as the list loads them, or of a
// whole chain as the approval engine saves it inside its own transaction.
#pragma once
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {

class ApprovalItems : public WorkflowCollection, public IApprovalItems {
public:
    ApprovalItems();

    std::shared_ptr<IApprovalItem> Item(const Variant& vntIndexKey,
                                        const Variant& p_CustomData = Variant::missing()) const override;
    Variant Add(const std::shared_ptr<IApprovalItem>& pclsApprovalItem, const std::string& sKey,
                const Variant& p_CustomData = Variant::missing()) override;
    bool DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                           const Variant& p_CustomData = Variant::missing()) override;
    bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                              std::int32_t plngSeqNum,
                                              const Variant& p_CustomData = Variant::missing()) override;
    bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                           const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Each member's InsertMulti on the transaction, in order. The first failure is passed on as the
    // member reported it, which holds the transaction object's error for a database failure and the
    // check's message for a line that is not valid.
    void insertMembers(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data);
    // The step's lines, or raises: the data object's failure, or (with ReturnCode 6) the message given.
    std::shared_ptr<ado::Recordset> readLines(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                              std::int32_t seqNum, std::int16_t noLinesMessage);
};

}  // namespace kx::wf
