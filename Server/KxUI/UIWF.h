// The approval facade ("KxUI03.UIWF"): the approval engine's actions handed on from a page, the header
// and lines of a requisition under approval, its reviewers, the user's delegation and the approval
// in-box pages. Who may act and see is the business components' question; the facade adds no rule of
// its own and reports their refusals with its location in front.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::ui {

class UIWF : public FacadeFrame {
public:
    UIWF() : FacadeFrame("UIWF") {}

    // The engine's actions: each hands its arguments, in order, to the engine member of its own name,
    // p_CustomData by reference; a False answer is raised with the engine's error.
    bool AddAfter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                  std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData);
    bool AddAfterApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                               std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData);
    bool AddBefore(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                   std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData);
    bool AddBeforeApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData);
    bool AddComments(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                     const std::string& p_sComments, Variant& p_CustomData);
    bool AddParallelApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                  std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData);
    bool AddReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngReviewerID,
                     std::int32_t plngReviewerBorgID, Variant& p_CustomData);
    bool Approve(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                 const std::string& p_sComments, Variant& p_CustomData);
    // The engine writes the number of steps into p_iApprovalsCount.
    bool BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, bool p_bPreview,
                              std::int16_t& p_iApprovalsCount, Variant& p_CustomData);
    bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, Variant& p_CustomData);
    // Success keeps its value until the call ends, then the engine's; the engine's count, or 0 when the
    // engine was never reached.
    std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                  Variant& p_CustomData);
    // The engine's recordset as it came, also after a failure.
    std::shared_ptr<ado::Recordset> GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                               std::int32_t p_lReqID, const std::string& p_sSearchName,
                                                               const std::string& p_sSearchLogin,
                                                               Variant& p_CustomData);
    bool Reject(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                const std::string& p_sComments, Variant& p_CustomData);
    // The approval map: the map's HTML into HTML_Result. Any failure, the map's refusal or the map
    // class that cannot be made, leaves "Error in creating workflow map" there instead.
    bool BuildDataStructure(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            const std::string& mode, std::int16_t SeqNum, Variant& HTML_Result,
                            const std::string& psFontFace, Variant& p_CustomData);

    // One row: the requisition's header and, for a step number above -1, that step's type code,
    // status number as text, received date and approver. p_bLockReq asks the requisition service's
    // edit-lock test (11292).
    std::shared_ptr<ado::Recordset> GetHeaderRs(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                                std::int32_t p_lSeqNum, bool p_bLockReq, Variant& p_CustomData);
    // The line numbers the step covers; none is an empty list.
    std::shared_ptr<ado::Recordset> GetApprovalItemsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                       std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                                                       Variant& p_CustomData);
    // The requisition's reviewers as the review records list them (p_lReviewerID 0, or left out: all);
    // a requisition without reviewers is Nothing with Success True.
    std::shared_ptr<ado::Recordset> GetReviewListRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                    std::int32_t p_lReqID, std::int32_t p_lReviewerID,
                                                    Variant& p_CustomData);

    // The signed-in user's delegation: whether it is in effect now (a failed read answers False).
    bool CheckDelegationEnabled(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData);
    // Its eight values into the parameters; none stored gives the cleared values.
    bool GetBorgDelegationData(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_BorgID, Variant& p_SysUserID,
                               Variant& p_DelegateeID, Variant& p_DelegateeName, Variant& p_DelegateeLoginID,
                               Variant& p_DelegateStartDate, Variant& p_DelegateEndDate, Variant& p_Enabled,
                               Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetDelegateSearchResultsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                               const std::string& p_sSearchName,
                                                               const std::string& p_sSearchLogin,
                                                               Variant& p_CustomData);
    // The page's values over the stored delegation, saved by the delegation record, which stores only
    // the user's own or one inside the user's approve scope (12170).
    bool SaveBorgDelegationData(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_BorgID,
                                std::int32_t p_SysUserID, std::int32_t p_DelegateeID, Date p_DelegateStartDate,
                                Date p_DelegateEndDate, bool p_Enabled, Variant& p_CustomData);

    // One page of the approval in-box (the user's steps and those delegated to the user) or of the
    // review in-box: page 0 the first, -1 the last, a number beyond the last the last; below -1 is
    // refused (error 5). An empty in-box is Nothing with Success True and Error untouched.
    std::shared_ptr<ado::Recordset> GetApproverListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                        const std::string& p_sSortBy, std::int32_t p_lPage,
                                                        Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetReviewerListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                        const std::string& p_sSortBy, std::int32_t p_lPage,
                                                        Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    struct Inbox;
    std::shared_ptr<ado::Recordset> inboxPage(const Inbox& inbox, const std::shared_ptr<IKxSession>& session,
                                              const std::string& sortBy, std::int32_t page, Variant& customData);
    // Calls the engine member of that name with the arguments and p_CustomData by reference; its answer.
    Variant callEngine(std::string_view member, VariantList args, Variant& customData,
                       std::shared_ptr<IKxFrame>& engine);
    // An action answering True or False: Success False first, True when the engine answered True.
    bool action(std::string_view member, VariantList args, Variant& customData);
    // The delegation record with the session user's stored delegation read; none stored is no failure.
    std::shared_ptr<IBorgDelegation> storedDelegation(const std::shared_ptr<IKxSession>& session, Variant& customData);
};

}  // namespace kx::ui
