/*
 * Keeps the reviewers of a requisition's approval chain and lists them, by requisition or for the
 * signed-in user. Adding and removing need the right to change the chain, listing a requisition's
 * reviewers the right to read it, and the user's own list depends on the reach of a privilege
 * instead. Both lists end in one shared query routine that sorts out failure, no rows and rows. An
 * empty result is raised as an error for public callers, while the engine's path records the same
 * error without raising it.
 */
#include "Server/KxWF/ApprovalReview.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkflowCollection.h"
#include "Server/References/KxCom03.h"

namespace kx::wf {
namespace {

// The numbers from 12022 to 12025 are messages, raised as errors; 7, 15 and 17 go into ReturnCode,
// where a caller can tell no rows, no privilege and too narrow a scope apart.
constexpr std::int16_t kNoReviewers = 12022;
constexpr std::int16_t kNoReviewPrivilege = 12023;
constexpr std::int16_t kNoReviewScope = 12024;
constexpr std::int16_t kNoReviews = 12025;
constexpr std::int32_t kNoRowsCode = 7;
constexpr std::int32_t kNoPrivilegeCode = 15;
constexpr std::int32_t kOwnDocumentsCode = 17;
constexpr const char* kNoReviewersText = "No ApprovalReview list found.";

}  // namespace

// Takes the answer, not the question, so that reading and changing a chain can be asked
// differently yet refused alike, with ReturnCode 15.
void ApprovalReview::requireChainAccess(const std::shared_ptr<IKxSession>& session, bool allowed) {
    if (allowed) return;
    returnCode_ = kNoPrivilegeCode;
    raiseMessage(session, kNoReviewPrivilege, "User does not have Approve Requisition privilege to Review Approval.");
}

ApprovalReview::ApprovalReview() : ClassFrame({"ApprovalReview", std::string(kWorkflowTitle)}) {}

// Uses a new data object and connection string for each call, so the write does not join a
// transaction the caller may have open.
void ApprovalReview::execute(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                             const ParamArray& values) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
}

bool ApprovalReview::Insert(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID, const Variant&) {
    return run("Insert", [&] {
        // Asked before execute, which checks nothing itself; the procedure would otherwise run for
        // any session.
        requireChainAccess(p_Session, mayChangeChain(p_Session, plngReqID));
        execute(p_Session, "ApprovalReview_Ins",
                {{Variant(plngReqID), Variant(plngReviewerID), Variant(plngReviewerBorgID)}});
        return true;
    });
}

bool ApprovalReview::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngReviewerID, const Variant&) {
    return run("Delete", [&] {
        requireChainAccess(p_Session, mayChangeChain(p_Session, plngReqID));
        // The reviewer is named by requisition and id alone; the plngReviewerBorgID that Insert
        // stores is not needed to remove one.
        execute(p_Session, "ApprovalReview_Del", {{Variant(plngReqID), Variant(plngReviewerID)}});
        return true;
    });
}

// The caller passes the data object in so that it can set it up first, as GetReviewListRs does
// with its cursor. Failure is tested before emptiness, so a broken query is not taken for a
// requisition without reviewers.
std::shared_ptr<ado::Recordset> ApprovalReview::list(const std::shared_ptr<IKxSession>& session, ICDataAccess& data,
                                                     const std::string& procedure, const ParamArray& values,
                                                     std::int16_t noRowsMessage, bool composed) {
    data.setConnString(utility::required(session).ConnectionString());
    auto rows = data.SqlExecSpRs(procedure, values);
    setSuccess(data.Success());
    if (!data.Success()) utility::raiseFailureOf(data);
    noRows_ = data.NoRows();
    if (noRows_) {
        returnCode_ = kNoRowsCode;
        if (!composed) return nullptr;  // the caller records it
        raiseMessage(session, noRowsMessage, kNoReviewersText);
    }
    return rows;
}

std::shared_ptr<ado::Recordset> ApprovalReview::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t plngReqID, std::int32_t plngReviewerID,
                                                          const Variant&) {
    return reviewerList(p_Session, plngReqID, plngReviewerID, true);
}

// Passes reviewer 0, as readReviewers does for a replacement class. A null result with NoRows true
// means there are no reviewers; null with NoRows false means the read failed or was refused.
std::shared_ptr<ado::Recordset> ApprovalReview::reviewersOf(const std::shared_ptr<IKxSession>& session,
                                                            std::int32_t reqId,
                                                            const std::optional<ChainOwner>& owner) {
    return reviewerList(session, reqId, 0, false, owner);
}

std::shared_ptr<ado::Recordset> ApprovalReview::reviewerList(const std::shared_ptr<IKxSession>& session,
                                                             std::int32_t reqId, std::int32_t reviewerId, bool composed,
                                                             const std::optional<ChainOwner>& owner) {
    auto rows = run<Outcome::FailureOnly>("GetListRs", [&] {
        // The test after run depends on this reset: a refusal or database failure leaves noRows_
        // false, so its own error is not overwritten by the one for no reviewers. A true left from
        // an earlier call would do just that.
        noRows_ = false;
        returnCode_ = 0;
        // Reviewers' comments and addresses are the requisition's readers', approvers' and reviewers'.
        requireChainAccess(session, owner ? mayReadChain(session, reqId, *owner) : mayReadChain(session, reqId));
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        return list(session, *data, "ApprovalReview_Lst", {{Variant(reqId), Variant(reviewerId)}}, kNoReviewers,
                    composed);
    });
    // Most requisitions have no reviewers, so the engine meets this on most roads: it is recorded as the
    // frame records the raised message (number, text, location, Success False), without raising it.
    if (!composed && noRows_) {
        // With vbObjectError at -2147221504, the recorded number is -2147209482. This comes after
        // run because list has by then set Success to True from the data object, and the False
        // below has to be the last word.
        SetError(location("GetListRs"), vbObjectError + kNoReviewers, kNoReviewersText, "");
        setSuccess(false);
    }
    return rows;
}

// The known owner helps only the library's own class. A replacement gets the public call, which
// has no parameter for it and may raise on an empty list.
std::shared_ptr<ado::Recordset> readReviewers(IApprovalReview& review, const std::shared_ptr<IKxSession>& session,
                                              std::int32_t reqId, const std::optional<ChainOwner>& owner) {
    if (auto* own = dynamic_cast<ApprovalReview*>(&review)) return own->reviewersOf(session, reqId, owner);
    return review.GetListRs(session, reqId, 0);
}

// The requisitions the signed-in user reviews, in the organizations the approve privilege reaches.
std::shared_ptr<ado::Recordset> ApprovalReview::GetReviewListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                const std::string& p_SortBy, const Variant&) {
    return run<Outcome::FailureOnly>("GetReviewListRs", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        noRows_ = false;
        returnCode_ = 0;
        // Two refusals follow, in this order: no filter at all means no privilege (15), and must
        // be ruled out before the filter is read; a filter bound to one user, say userId 42, means
        // the scope is too narrow (17). Only userId 0 goes on to the query.
        const auto filter = utility::listFilter(p_Session, "bac");
        if (!filter) {
            returnCode_ = kNoPrivilegeCode;
            raiseMessage(p_Session, kNoReviewPrivilege,
                         "User does not have Approve Requisition privilege to Review Approval.");
        }
        if (filter->userId != 0) {
            returnCode_ = kOwnDocumentsCode;
            raiseMessage(p_Session, kNoReviewScope, "User does not have Borg or Super Borg scope to Review Approval.");
        }
        // Has to come before list, which opens the recordset: an ADO cursor type cannot be changed
        // once it is open. A static cursor lets the caller move back and forth through a fixed set
        // of rows.
        data->SetCursorStatic();
        // The reviewer is the session's own user, not an argument, so one user cannot ask for
        // another's reviews.
        return list(p_Session, *data, "ApprovalReview_Lst_Reviewer",
                    {{Variant(utility::required(p_Session).UserID()), Variant(p_SortBy), Variant(filter->borgIds)}},
                    kNoReviews);
    });
}

// reviewersOf is not listed, so callers by name use GetListRs, where an empty list is raised.
const DispatchTable& ApprovalReview::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<ApprovalReview>()
            .extends(frameMembers())
            .get("NoRows", &ApprovalReview::NoRows)
            .get("ReturnCode", &ApprovalReview::ReturnCode)
            .method("Delete", &ApprovalReview::Delete, {Variant::missing()})
            .method("GetListRs", &ApprovalReview::GetListRs, {Variant::missing()})
            .method("GetReviewListRs", &ApprovalReview::GetReviewListRs, {Variant::missing()})
            .method("Insert", &ApprovalReview::Insert, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.ApprovalReview", ApprovalReview);

}  // namespace kx::wf
