// The reviewers of requisitions: users who follow a requisition and comment on it beside its chain.
#include "Platform/ado/IdList.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// "ApprovalReview_Ins": @ReqID requisition, @ReviewerID reviewer, @ReviewerBorgID reviewer's organization. A reviewer
// the requisition already has is refused with the workflow's message, the same on both engines, under the requisition's
// lock so that two adding at once give one reviewer and one refusal.
void reviewIns(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    const Variant held = call.session().scalar("SELECT COUNT(*) FROM ApprovalReview WHERE ReqID = ? AND ReviewerID = ?",
                                               {call.arg(0), call.arg(1)});
    if (vb::CLng(held) > 0) call.raiseMessage(12089, "User already exist as Approver or Reviewer.");
    call.execute(
        "INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID, Comments, CreateDate) "
        "VALUES (?, ?, ?, '', ?)",
        {call.arg(0), call.arg(1), call.arg(2), Variant(call.now())});
}

// "ApprovalReview_Del": @ReqID requisition, @ReviewerID reviewer.
void reviewDel(ado::ProcedureCall& call) {
    call.execute("DELETE FROM ApprovalReview WHERE ReqID = ? AND ReviewerID = ?", {call.arg(0), call.arg(1)});
}

// "ApprovalReview_Lst": @ReqID requisition, @ReviewerID reviewer (0: every reviewer). With names, by name.
void reviewLst(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT v.ReqID, v.ReviewerID, v.ReviewerBorgID, v.Comments, v.CreateDate, u.Name, u.Email, "
        "b.BorgName FROM ApprovalReview v LEFT JOIN SysUser u ON u.SysUserID = v.ReviewerID "
        "LEFT JOIN Borg b ON b.BorgID = v.ReviewerBorgID "
        "WHERE v.ReqID = ? AND (CAST(? AS INTEGER) = 0 OR v.ReviewerID = ?) ORDER BY u.Name, v.ReviewerID",
        {call.arg(0), call.arg(1), call.arg(1)});
}

const ado::OrderBy kReviewOrders({{"ReqCreateDate", "r.ReqCreateDate, v.ReqID"},
                                  {"ReqID", "v.ReqID"},
                                  {"ReqName", "r.ReqName, v.ReqID"},
                                  {"CreateDate", "v.CreateDate, v.ReqID"}});

// "ApprovalReview_Lst_Reviewer": @SysUserID user, @SortBy sort order, @BorgIdList organization id list. The
// requisitions the user reviews in those organizations; an unknown order gives the first.
void reviewLstReviewer(ado::ProcedureCall& call) {
    const auto borgs = call.idList(2);
    VariantList values{call.arg(0)};
    for (const Variant& v : ado::IdList::values(borgs)) values.push_back(v);
    const std::string requested = vb::Trim(vb::NullToString(call.arg(1)));
    call.returnRows(
        "SELECT v.ReqID, v.ReviewerID, v.ReviewerBorgID, v.Comments, v.CreateDate, r.ReqName, r.ReqCreateDate, "
        "r.ReqBorgID, ru.Name AS RequisitionerName FROM ApprovalReview v "
        "LEFT JOIN ApprovalRequisition r ON r.ReqID = v.ReqID LEFT JOIN SysUser ru ON ru.SysUserID = r.RequisitionerID "
        "WHERE v.ReviewerID = ? AND v.ReviewerBorgID IN " +
            ado::IdList::markers(borgs.size()) + kReviewOrders.clause(requested).value_or(*kReviewOrders.clause("")),
        values,
        {{"ReqName", ado::adVarWChar, 100},
         {"ReqCreateDate", ado::adDBTimeStamp},
         {"ReqBorgID", ado::adInteger},
         {"RequisitionerName", ado::adVarWChar, 100}});
}

// "ApprovalReview_Reviewer_Exist": @ReqID requisition, @ReviewerID user, @Count out: the user's reviews of it.
void reviewerExist(ado::ProcedureCall& call) {
    call.setOutput(
        2, Variant(vb::CLng(call.session().scalar(
               "SELECT COUNT(*) FROM ApprovalReview WHERE ReqID = ? AND ReviewerID = ?", {call.arg(0), call.arg(1)}))));
}

// "ApprovalReview_Upd_Comments": @ReqID requisition, @ReviewerID reviewer, @Comments comments. Replaces the
// reviewer's comments; a user who does not review the requisition is refused.
void reviewUpdComments(ado::ProcedureCall& call) {
    const auto changed = call.execute("UPDATE ApprovalReview SET Comments = ? WHERE ReqID = ? AND ReviewerID = ?",
                                      {call.arg(2), call.arg(0), call.arg(1)});
    if (changed == 0) {
        call.raise("User " + vb::CStr(call.arg(1)) + " does not review requisition " + vb::CStr(call.arg(0)) + ".");
    }
}

const ado::ProcedureParameter kReq{"@ReqID", ado::adInteger};
const ado::ProcedureParameter kReviewer{"@ReviewerID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ApprovalReview_Ins",
     reviewIns,
     {kReq, kReviewer, {"@ReviewerBorgID", ado::adInteger}},
     "Adds a reviewer to a requisition"},
    {"ApprovalReview_Del", reviewDel, {kReq, kReviewer}, "Removes a reviewer from a requisition"},
    {"ApprovalReview_Lst", reviewLst, {kReq, kReviewer}, "A requisition's reviewers", ado::ProcedureAccess::Reads},
    {"ApprovalReview_Lst_Reviewer",
     reviewLstReviewer,
     {{"@SysUserID", ado::adInteger},
      {"@SortBy", ado::adVarWChar, ado::adParamInput, 100},
      {"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000}},
     "The requisitions a user reviews",
     ado::ProcedureAccess::Reads},
    {"ApprovalReview_Reviewer_Exist",
     reviewerExist,
     {kReq, kReviewer, {"@Count", ado::adInteger, ado::adParamInputOutput}},
     "Whether a user reviews a requisition",
     ado::ProcedureAccess::Reads},
    {"ApprovalReview_Upd_Comments",
     reviewUpdComments,
     {kReq, kReviewer, {"@Comments", ado::adVarWChar, ado::adParamInput, 2000}},
     "Stores a reviewer's comments"},
});

}  // namespace kx::db
