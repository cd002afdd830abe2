// A requisition's reviewers: users who follow it beside its approval chain and comment on it, and
// the signed-in user's review in-box. Every operation is one procedure call.
#pragma once
#include <optional>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class ApprovalReview : public utility::ClassFrame, public IApprovalReview {
public:
    ApprovalReview();

    bool NoRows() const override { return noRows_; }
    std::int32_t ReturnCode() const override { return returnCode_; }
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngReviewerID,
                const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                              std::int32_t plngReviewerID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReviewListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                    const std::string& p_SortBy,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    bool Insert(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngReviewerID,
                std::int32_t plngReviewerBorgID, const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // GetListRs for the engine's own callers, which read Success, ReturnCode and the rows but never the
    // error's text: the same access question, rows, number and ReturnCode, and no rows recorded with
    // the message's own text rather than one composed in the session's language. Not a dispatch member.
    // Given the requisition's owner as read earlier in the same call, the question asks against it.
    std::shared_ptr<ado::Recordset> reviewersOf(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                const std::optional<ChainOwner>& owner = std::nullopt);

private:
    // Refuses (12023, ReturnCode 15) unless the caller's part in the requisition allows the member.
    void requireChainAccess(const std::shared_ptr<IKxSession>& session, bool allowed);
    // Runs a procedure that returns no rows; its failure is raised.
    void execute(const std::shared_ptr<IKxSession>& session, const std::string& procedure, const ParamArray& values);
    // Runs a list procedure: the executor's failure is raised, and no rows raise the message in the
    // session's language with ReturnCode 7; not `composed`, no rows give no recordset with NoRows and
    // ReturnCode 7 set, for the caller to record without raising.
    std::shared_ptr<ado::Recordset> list(const std::shared_ptr<IKxSession>& session, ICDataAccess& data,
                                         const std::string& procedure, const ParamArray& values,
                                         std::int16_t noRowsMessage, bool composed = true);
    std::shared_ptr<ado::Recordset> reviewerList(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                 std::int32_t reviewerId, bool composed,
                                                 const std::optional<ChainOwner>& owner = std::nullopt);

    bool noRows_ = false;
    std::int32_t returnCode_ = 0;
};

// A requisition's reviewers for the engine: the library's own class through reviewersOf, a replacement
// class through GetListRs.
std::shared_ptr<ado::Recordset> readReviewers(IApprovalReview& review, const std::shared_ptr<IKxSession>& session,
                                              std::int32_t reqId,
                                              const std::optional<ChainOwner>& owner = std::nullopt);

}  // namespace kx::wf
