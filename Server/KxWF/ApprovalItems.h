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

    // InsertWithinTrans and GetList without their questions: for the engine's build, which asked who may
    // write the chain, and for a step's record, whose load asked who may read or decide the step.
    bool insertAsked(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data);
    bool listAsked(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);

private:
    // Who may write each requisition's chain (12162, ReturnCode 14, unless `asked`), then each member's
    // InsertMulti on the transaction, in order. The first failure is passed on as the member reported it,
    // which holds the transaction object's error for a database failure and the check's message for a
    // line that is not valid.
    void insertMembers(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                       bool asked = false);
    void requireChainRead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    void addLines(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    // The step's lines, or raises: the data object's failure, or (with ReturnCode 6) the message given.
    std::shared_ptr<ado::Recordset> readLines(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                              std::int32_t seqNum, std::int16_t noLinesMessage);
};

// The engine's and the step record's calls: the library's own collection without its question, a
// replacement class through its public members.
bool insertLinesAsked(IApprovalItems& lines, const std::shared_ptr<IKxSession>& session,
                      const std::shared_ptr<IMDataAccess>& data);
bool readLinesAsked(IApprovalItems& lines, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                    std::int32_t seqNum);

}  // namespace kx::wf
