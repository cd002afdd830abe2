// The steps of a requisition's chain, stored inside the approval engine's transaction, and the lists
// over the approval tables: a requisition's steps and their count, the approvers' in-boxes and the
// notifier's due lists.
#pragma once
#include <optional>

#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {

class Approvals : public WorkflowCollection, public IApprovals {
public:
    Approvals();

    std::shared_ptr<IApproval> Item(const Variant& vntIndexKey,
                                    const Variant& p_CustomData = Variant::missing()) const override;
    Variant Add(const std::shared_ptr<IApproval>& pclsApproval, const std::string& sKey,
                const Variant& p_CustomData = Variant::missing()) override;
    bool DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                           const Variant& p_CustomData = Variant::missing()) override;
    std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetApprovalDelegationListRs(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_SortBy,
        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetApprovalReqListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                         const std::string& p_SortBy,
                                                         const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetEscalationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                              std::int32_t plngApprovalTypeID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetNotificationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) override;
    bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                           const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // InsertWithinTrans for the engine's build, which read the requisition's owner earlier in the same
    // call: the library's own steps ask their questions against it (Approval::insertMultiOwnedBy).
    bool insertOwnedBy(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                       const ChainOwner& owner);

    // GetListRs without its reader's question, for the engine, which asked who may write the chain earlier in
    // the same call.
    std::shared_ptr<ado::Recordset> stepsAsked(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

private:
    struct InboxMessages {
        std::int16_t noPrivilege, ownDocumentsOnly, empty;
    };
    void insertMembers(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                       const std::optional<ChainOwner>& owner = std::nullopt);
    std::shared_ptr<ado::Recordset> inbox(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                          const std::string& sortBy, const InboxMessages& messages);
    // Refuses (12159, ReturnCode 16) a reader of the chain who may not read it, or of a requisition that
    // does not exist, alike.
    void requireChainRead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    std::shared_ptr<ado::Recordset> stepList(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                             std::int32_t approvalTypeId);
    std::shared_ptr<ado::Recordset> dueList(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                            std::int32_t emptyCode, std::int16_t emptyMessage,
                                            const std::string& emptyText);
};

// The engine's insert of a chain's steps: the library's own collection through insertOwnedBy, a
// replacement class through InsertWithinTrans.
bool insertStepsOwnedBy(IApprovals& steps, const std::shared_ptr<IKxSession>& session,
                        const std::shared_ptr<IMDataAccess>& data, const ChainOwner& owner);

// The engine's read of a chain's steps after its own question: the library's own collection through
// stepsAsked, a replacement class through GetListRs.
std::shared_ptr<ado::Recordset> stepsAskedOf(IApprovals& steps, const std::shared_ptr<IKxSession>& session,
                                             std::int32_t reqId);

}  // namespace kx::wf
