/*
 * Serves the workflow pages: approval actions on a requisition, lists of its steps, approvers and
 * reviewers, its header, delegation settings and two paged in-boxes. Approval actions go by name
 * to an engine object made for the call, while the other members create typed components and shape
 * their answers into recordsets or output arguments. Each body works inside the frame's run, where
 * a component's reported failure is normally raised so that the frame can record it. Some return
 * codes mean only that nothing was found, and these pass as success. The two in-boxes share one
 * body and differ by a small description record.
 */
#include "Server/KxUI/UIWF.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/References/KxReq03.h"

namespace kx::ui {
namespace {

constexpr const char* kEngine = "KxWF03.Workflow";

// The return code of the approval items component that GetApprovalItemsRs accepts as an empty list
// instead of a failure.
constexpr std::int32_t kNoLinesCode = 6;
// The matching code of the review component for GetReviewListRs. The reviewer in-box uses the same
// component and writes the same 7 out again in its own description, so the two must change
// together.
constexpr std::int32_t kNoReviewersCode = 7;

// A call by name takes its arguments as variants, so the session has to travel as an object
// variant.
Variant sessionArg(const std::shared_ptr<IKxSession>& session) { return Variant(ObjectPtr(session)); }

}  // namespace

// By name, as the pages' engine is reached: a class registered in the engine's place answers with its
// own members, and what it writes into p_CustomData comes back to the page.
Variant UIWF::callEngine(std::string_view member, VariantList args, Variant& customData,
                         std::shared_ptr<IKxFrame>& engine) {
    // The engine goes out through the parameter because callers need it after the call: a failure
    // is raised from the object itself, and members whose answer is not a plain yes or no read its
    // Success.
    engine = create<IKxFrame>(kEngine);
    // Appended last and by reference, so callers list the other arguments in the engine's order
    // and leave this one out. The five arguments of AddAfter reach the engine as six.
    args.push_back(Variant::byRef(customData));
    return callMember(engine, member, std::move(args));
}

// The common path of the members that get a yes or no from the engine. The name serves twice, as
// the engine member to call and as the name given to run, so both have to be spelled alike. A no
// from the engine is raised as a business failure, and run then hands back the false given as its
// fallback.
bool UIWF::action(std::string_view member, VariantList args, Variant& customData) {
    setSuccess(false);
    return run<Outcome::Reported>(
        member,
        [&] {
            std::shared_ptr<IKxFrame> engine;
            // The arguments are moved away here, so this body can run only once for each call.
            if (!vb::CBool(callEngine(member, std::move(args), customData, engine))) raiseBusinessFailure(*engine);
            return true;
        },
        false);
}

// This and the other members that only forward to action differ in name and argument list. The
// engine takes the arguments by position, so their order here is part of the contract: swapping
// the two approver numbers would still compile. The approval chain forms send no sequence number,
// since they address the requisition as a whole.
bool UIWF::AddAfter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                    std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData) {
    return action("AddAfter",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngSeqNum), Variant(plngApproverID),
                   Variant(plngApproverBorgID)},
                  p_CustomData);
}

bool UIWF::AddAfterApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                 std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData) {
    return action("AddAfterApprovalChain",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngApproverID), Variant(plngApproverBorgID)},
                  p_CustomData);
}

bool UIWF::AddBefore(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                     std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData) {
    return action("AddBefore",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngSeqNum), Variant(plngApproverID),
                   Variant(plngApproverBorgID)},
                  p_CustomData);
}

bool UIWF::AddBeforeApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                  std::int32_t plngApproverID, std::int32_t plngApproverBorgID, Variant& p_CustomData) {
    return action("AddBeforeApprovalChain",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngApproverID), Variant(plngApproverBorgID)},
                  p_CustomData);
}

bool UIWF::AddComments(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                       const std::string& p_sComments, Variant& p_CustomData) {
    return action("AddComments", {sessionArg(p_objSession), Variant(p_lReqID), Variant(p_sComments)}, p_CustomData);
}

bool UIWF::AddParallelApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                    std::int32_t plngApproverID, std::int32_t plngApproverBorgID,
                                    Variant& p_CustomData) {
    return action("AddParallelApprovalChain",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngApproverID), Variant(plngApproverBorgID)},
                  p_CustomData);
}

bool UIWF::AddReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                       std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID, Variant& p_CustomData) {
    return action("AddReviewer",
                  {sessionArg(p_Session), Variant(plngReqID), Variant(plngReviewerID), Variant(plngReviewerBorgID)},
                  p_CustomData);
}

// Approve and Reject name one step by its sequence number and carry the comment along, while
// AddComments names only the requisition.
bool UIWF::Approve(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                   const std::string& p_sComments, Variant& p_CustomData) {
    return action("Approve", {sessionArg(p_objSession), Variant(p_lReqID), Variant(p_lSeqNum), Variant(p_sComments)},
                  p_CustomData);
}

bool UIWF::BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, bool p_bPreview,
                                std::int16_t& p_iApprovalsCount, Variant& p_CustomData) {
    // The engine writes into this local variant, which starts with the caller's value. The
    // caller's count is replaced only after the engine has said yes, so a failed build leaves it
    // as it was.
    Variant count(p_iApprovalsCount);
    const bool built =
        action("BuildApprovalProcess",
               {sessionArg(p_Session), Variant(p_lReqID), Variant(p_bPreview), Variant::byRef(count)}, p_CustomData);
    if (built) p_iApprovalsCount = vb::CInt(count);
    return built;
}

bool UIWF::Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, Variant& p_CustomData) {
    return action("Cancel", {sessionArg(p_Session), Variant(plngReqID)}, p_CustomData);
}

std::int32_t UIWF::GetApprovalCount(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                    Variant& p_CustomData) {
    // The engine's return value is the count itself, so it is held outside the body. It stays 0
    // when the call throws, and a count that came with a reported failure is still returned. A 0
    // alone therefore does not tell an empty answer from a failed one; the page has to look at the
    // outcome.
    std::int32_t count = 0;
    run<Outcome::Reported>(
        "GetApprovalCount",
        [&] {
            std::shared_ptr<IKxFrame> engine;
            count = vb::CLng(
                callEngine("GetApprovalCount", {sessionArg(p_objSession), Variant(p_lReqID)}, p_CustomData, engine));
            // No return value is left over to signal failure, so the engine's own Success flag
            // decides.
            if (!queryInterface<IKxOutcome>(engine)->Success()) raiseBusinessFailure(*engine);
            return true;
        },
        false);
    return count;
}

std::shared_ptr<ado::Recordset> UIWF::GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                                 std::int32_t p_lReqID,
                                                                 const std::string& p_sSearchName,
                                                                 const std::string& p_sSearchLogin,
                                                                 Variant& p_CustomData) {
    setSuccess(false);
    // Held outside the body for the same reason as in GetList of the utility facade: the rows are
    // assigned before Success is checked, so a recordset that came with a reported failure still
    // reaches the page. It stays null when the call throws.
    std::shared_ptr<ado::Recordset> found;
    run<Outcome::Reported>(
        "GetApproverSearchResultsRs",
        [&] {
            std::shared_ptr<IKxFrame> engine;
            const Variant rows = callEngine(
                "GetApproverSearchResultsRs",
                {sessionArg(p_objSession), Variant(p_lReqID), Variant(p_sSearchName), Variant(p_sSearchLogin)},
                p_CustomData, engine);
            found = objectAs<ado::Recordset>(rows);
            if (!queryInterface<IKxOutcome>(engine)->Success()) raiseBusinessFailure(*engine);
            return true;
        },
        false);
    return found;
}

bool UIWF::Reject(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                  const std::string& p_sComments, Variant& p_CustomData) {
    return action("Reject", {sessionArg(p_objSession), Variant(p_lReqID), Variant(p_lSeqNum), Variant(p_sComments)},
                  p_CustomData);
}

bool UIWF::BuildDataStructure(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                              const std::string& mode, std::int16_t SeqNum, Variant& HTML_Result,
                              const std::string& psFontFace, Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>(
        "BuildDataStructure",
        [&] {
            // The component writes the map straight into HTML_Result. On failure the fallback
            // replaces whatever is there with a fixed sentence, so a page that prints the value
            // without checking the result shows that sentence and not a broken map.
            const auto map = create<IDiagram>("KxWF03.Diagram");
            if (!map->BuildDataStructure(p_Session, plngReqID, mode, SeqNum, HTML_Result, psFontFace, p_CustomData))
                raiseBusinessFailure(*map);
            return true;
        },
        false, [&] { HTML_Result = Variant("Error in creating workflow map"); });
}

// Builds a single row from two reads: the requisition's header and, if a step was named, that
// approval step. The row is made only after both have succeeded, so a page does not get a header
// with a step that could not be read.
std::shared_ptr<ado::Recordset> UIWF::GetHeaderRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                  std::int32_t p_lReqID, std::int32_t p_lSeqNum, bool p_bLockReq,
                                                  Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>("GetHeaderRs", [&] {
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        // Read once and used for both the creation date and the received date, so the two appear
        // in the same format.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const auto requisition = create<IRequisition>("KxReq03.Requisition");
        if (!requisition->GetHeader(p_objSession, p_lReqID, p_bLockReq, p_CustomData))
            raiseBusinessFailure(*requisition);
        const auto header = requisition->Header();
        // The step's four columns stay Null unless a step was asked for.
        Variant typeCode = Variant::null(), status = Variant::null(), received = Variant::null(),
                approver = Variant::null();
        // The dispatch default of -1 skips this block, while 0 counts as a real step number. With
        // -1 the row still has all nine columns, so a page can read them without asking first
        // whether they exist.
        if (p_lSeqNum > -1) {
            const auto step = create<IApproval>("KxWF03.Approval");
            if (!step->GetData(p_objSession, p_lReqID, p_lSeqNum, p_CustomData)) raiseBusinessFailure(*step);
            typeCode = step->Property("ApprovalTypeCode");
            // Turned into text because its column is a text column, whereas the approver's number
            // below goes into an integer column.
            status = Variant(vb::CStr(step->Property("ApprovalStatusID")));
            received = Variant(display.FormatDisplayDate(step->Property("ApproveBeginDate"), dateFormat));
            approver = Variant(vb::CLng(step->Property("ApproverID")));
        }
        // The dates are already formatted text here, so a page can show them but not sort by them
        // as dates. ApprovalTypeDesc is filled from the step's ApprovalTypeCode, so what the page
        // receives is the code.
        return oneRow({{"ReqBorgName", ado::adVarWChar, 100, header->Property("BorgName")},
                       {"ReqName", ado::adVarWChar, 100, header->Property("ReqName")},
                       {"RequisitionerName", ado::adVarWChar, 100, header->Property("RequisitionerName")},
                       {"CreateDate", ado::adVarWChar, 100,
                        Variant(display.FormatDisplayDate(header->Property("CreateDate"), dateFormat))},
                       {"Justification", ado::adVarWChar, 256, header->Property("Justification")},
                       {"ApprovalTypeDesc", ado::adVarWChar, 100, typeCode},
                       {"ApprovalStatusID", ado::adVarWChar, 100, status},
                       {"ReceiveDate", ado::adVarWChar, 100, received},
                       {"ApproverID", ado::adInteger, 0, approver}},
                      RowState::Saved);
    });
}

std::shared_ptr<ado::Recordset> UIWF::GetApprovalItemsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                         std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                                                         Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>("GetApprovalItemsRs", [&] {
        // A recordset built in memory, with no connection or source. The field has to be appended
        // before Open, because ADO does not take new fields on an open recordset, and rows can be
        // added only after it.
        auto lines = std::make_shared<ado::Recordset>();
        lines->setCursorLocation(ado::adUseClient);
        lines->Fields()->Append("LineNum", ado::adInteger, 0, ado::adFldUnspecified);
        lines->Open(Variant::missing(), Variant::missing(), ado::adOpenUnspecified, ado::adLockUnspecified,
                    ado::adCmdUnspecified);
        const auto items = create<IApprovalItems>("KxWF03.ApprovalItems");
        // A false answer with the code for no lines is let through. The page then gets an open
        // recordset that it can loop over without a null check.
        if (!items->GetList(p_objSession, p_lReqID, p_lSeqNum, p_CustomData) && items->ReturnCode() != kNoLinesCode)
            raiseBusinessFailure(*items);
        // The collection counts from 1 while the recordset's fields count from 0, and field 0 is
        // the only column. Two items with line numbers 3 and 7 give two rows, 3 and then 7, in the
        // collection's order.
        for (std::int32_t i = 1; i <= items->Count(); ++i) {
            lines->AddNew();
            lines->setFieldValue(0, Variant(items->Item(Variant(i))->LineNum()));
            lines->Update();
        }
        return lines;
    });
}

std::shared_ptr<ado::Recordset> UIWF::GetReviewListRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                      std::int32_t p_lReqID, std::int32_t p_lReviewerID,
                                                      Variant& p_CustomData) {
    setSuccess(false);
    std::shared_ptr<ado::Recordset> reviewers;
    run<Outcome::Reported>(
        "GetReviewListRs",
        [&] {
            const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
            reviewers = review->GetListRs(p_objSession, p_lReqID, p_lReviewerID, p_CustomData);
            // Checked after the rows are assigned, so they come back whatever the outcome. With
            // the code for no reviewers the member succeeds and returns just what the component
            // gave.
            if (!review->Success() && review->ReturnCode() != kNoReviewersCode) raiseBusinessFailure(*review);
            return true;
        },
        false);
    return reviewers;
}

// Loads the session's delegation for the members that show and save it. A failed read is accepted
// only when the component says there was no row; the caller then works on an object with nothing
// stored behind it, which lets a first delegation be shown and saved by the same code as a later
// one. Any other failed read is raised, so a save does not go ahead on data that could not be
// read.
std::shared_ptr<IBorgDelegation> UIWF::storedDelegation(const std::shared_ptr<IKxSession>& session,
                                                        Variant& customData) {
    auto delegation = create<IBorgDelegation>("KxWF03.BorgDelegation");
    if (!delegation->GetData(session, customData) && !delegation->NoRows()) raiseBusinessFailure(*delegation);
    return delegation;
}

bool UIWF::CheckDelegationEnabled(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>(
        "CheckDelegationEnabled",
        [&] {
            // Does not go through storedDelegation, because that raises on a failed read and this
            // member has to turn one into a plain no.
            const auto delegation = create<IBorgDelegation>("KxWF03.BorgDelegation");
            // A failed read is an answer too: no delegation in effect.
            if (!delegation->GetData(p_Session, p_CustomData)) return false;
            // IsEffective is a different property from the Enabled flag that the delegation form
            // reads and saves, so the two answers should not be exchanged for one another.
            return vb::CBool(delegation->Property("IsEffective"));
        },
        false);
}

bool UIWF::GetBorgDelegationData(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_BorgID,
                                 Variant& p_SysUserID, Variant& p_DelegateeID, Variant& p_DelegateeName,
                                 Variant& p_DelegateeLoginID, Variant& p_DelegateStartDate, Variant& p_DelegateEndDate,
                                 Variant& p_Enabled, Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>(
        "GetBorgDelegationData",
        [&] {
            // The outputs are converted to a fixed type and assigned one after another. If a
            // conversion fails halfway, the earlier outputs are already set and the later ones
            // still hold what the caller passed in, so they may be used only when the result is
            // True.
            const auto delegation = storedDelegation(p_objSession, p_CustomData);
            const auto value = [&](const char* name) { return delegation->Property(name); };
            p_BorgID = Variant(vb::CLng(value("BorgID")));
            p_SysUserID = Variant(vb::CLng(value("SysUserID")));
            p_DelegateeID = Variant(vb::CLng(value("DelegateeID")));
            p_DelegateeName = Variant(vb::CStr(value("DelegateeName")));
            p_DelegateeLoginID = Variant(vb::CStr(value("DelegateeLoginID")));
            p_DelegateStartDate = Variant(vb::CDate(value("DelegateStartDate")));
            p_DelegateEndDate = Variant(vb::CDate(value("DelegateEndDate")));
            p_Enabled = Variant(vb::CBool(value("Enabled")));
            return true;
        },
        false);
}

std::shared_ptr<ado::Recordset> UIWF::GetDelegateSearchResultsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                                 const std::string& p_sSearchName,
                                                                 const std::string& p_sSearchLogin,
                                                                 Variant& p_CustomData) {
    setSuccess(false);
    std::shared_ptr<ado::Recordset> found;
    run<Outcome::Reported>(
        "GetDelegateSearchResultsRs",
        [&] {
            const auto delegation = create<IBorgDelegation>("KxWF03.BorgDelegation");
            found = delegation->GetDelegateSearchResultsRs(p_objSession, p_sSearchName, p_sSearchLogin, p_CustomData);
            if (!delegation->Success()) raiseBusinessFailure(*delegation);
            return true;
        },
        false);
    return found;
}

bool UIWF::SaveBorgDelegationData(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_BorgID,
                                  std::int32_t p_SysUserID, std::int32_t p_DelegateeID, Date p_DelegateStartDate,
                                  Date p_DelegateEndDate, bool p_Enabled, Variant& p_CustomData) {
    setSuccess(false);
    return run<Outcome::Reported>(
        "SaveBorgDelegationData",
        [&] {
            // The stored delegation is read first and then overwritten. The page sends six values;
            // the delegatee's name and login are not among them, so this member leaves those to
            // the component. Nothing is written until Save, so a failure while a property is being
            // set stores nothing.
            const auto delegation = storedDelegation(p_objSession, p_CustomData);
            delegation->LetProperty("BorgID", Variant(p_BorgID));
            delegation->LetProperty("SysUserID", Variant(p_SysUserID));
            delegation->LetProperty("DelegateeID", Variant(p_DelegateeID));
            delegation->LetProperty("DelegateStartDate", Variant(p_DelegateStartDate));
            delegation->LetProperty("DelegateEndDate", Variant(p_DelegateEndDate));
            delegation->LetProperty("Enabled", Variant(p_Enabled));
            if (!delegation->Save(p_objSession, p_CustomData)) raiseBusinessFailure(*delegation);
            return true;
        },
        false);
}

// What the two in-box pages differ in.
struct UIWF::Inbox {
    // Handed to run as the member's name. It is a bare pointer, so it must refer to text that
    // lives as long as the description, as the literals below do.
    const char* member;
    // Creates the business component, hands it out through the last parameter and returns its
    // rows. That parameter has to be set, because inboxPage reads the outcome from it afterwards.
    std::function<std::shared_ptr<ado::Recordset>(UIWF&, const std::shared_ptr<IKxSession>&, const std::string&,
                                                  const Variant&, std::shared_ptr<IKxFrame>&)>
        list;
    // The ReturnCode that stands for an empty in-box instead of a failure; each component has its
    // own.
    std::int32_t emptyCode;
    // The display columns, given the date format.
    std::function<std::vector<DisplayBuilder::Column>(DisplayBuilder&, std::int32_t)> columns;
};

namespace {

// Describes a text column whose value is worked out for each row from the date stored in another
// column. The function inside holds the builder by reference, so the column must not outlive it;
// inboxPage keeps to this by using both within one body. The two names are kept as pointers and
// have to be literals or live as long.
DisplayBuilder::Column displayDate(DisplayBuilder& display, std::int32_t dateFormat, const char* name,
                                   const char* stored) {
    return {name, ado::adVarWChar, 100, [&display, dateFormat, stored](ado::Recordset& row) {
                return Variant(display.FormatDisplayDate(row.Collect(Variant(stored)), dateFormat));
            }};
}

// The comment's length without the blanks around it; Null stays Null.
Variant commentsLength(ado::Recordset& row) {
    const Variant comments = row.Collect(Variant("Comments"));
    // Null is sorted out before the text conversion, so that a missing comment stays apart from a
    // blank one. A comment of spaces only gives 0, and "  see me " gives 6.
    if (comments.isNull()) return Variant::null();
    return Variant(vb::Len(vb::Trim(vb::CStr(comments))));
}

}  // namespace

// The shared body of both in-boxes. It checks the page number, reads the date format, lets the
// description fetch the sorted rows, judges the component's outcome and has the display builder
// make the requested page with the extra columns. The page check comes first, so a request for
// page -2 fails before any component is created.
std::shared_ptr<ado::Recordset> UIWF::inboxPage(const Inbox& inbox, const std::shared_ptr<IKxSession>& session,
                                                const std::string& sortBy, std::int32_t page, Variant& customData) {
    setSuccess(false);
    return run<Outcome::Reported>(inbox.member, [&]() -> std::shared_ptr<ado::Recordset> {
        // Only -1 asks for the last page; a number below it is no page at all.
        if (page < -1)
            raiseError(vbErrInvalidCall, "",
                       "The page number must be -1 (the last page), 0 (the first) or a page number; " +
                           std::to_string(page) + " was asked for.");
        DisplayBuilder display(factory(), session, customData);
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        std::shared_ptr<IKxFrame> business;
        const auto rows = inbox.list(*this, session, sortBy, customData, business);
        const auto& outcome = *queryInterface<IKxOutcome>(business);
        // The component is known here only as a frame, so its ReturnCode is fetched by name. It
        // matters only when Success is false: an approver list that fails with 5 goes on as an
        // empty in-box, while any other code is raised.
        if (!outcome.Success() && vb::CLng(getProperty(business, "ReturnCode")) != inbox.emptyCode)
            raiseBusinessFailure(*business);
        // An empty in-box may come without a recordset, and the page then gets null without an
        // error.
        if (!rows) return nullptr;
        // The whole list goes in, already ordered by the component, so page numbers count within
        // the sorted list.
        return display.page(*rows, inbox.columns(display, dateFormat), page);
    });
}

std::shared_ptr<ado::Recordset> UIWF::GetApproverListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                          const std::string& p_sSortBy, std::int32_t p_lPage,
                                                          Variant& p_CustomData) {
    // Built on the first call and then shared by every instance of the class. That works because
    // its functions capture nothing: the facade, session and custom data arrive as arguments, and
    // components are created through the facade that was called.
    static const Inbox approver{
        "GetApproverListPage",
        [](UIWF& self, const auto& session, const std::string& sortBy, const Variant& custom, auto& business) {
            const auto steps = self.create<IApprovals>("KxWF03.Approvals");
            // Set before the list is read, so the outcome can be judged even when no rows come
            // back.
            business = steps;
            return steps->GetApprovalDelegationListRs(session, sortBy, custom);
        },
        5,
        [](DisplayBuilder& display, std::int32_t format) {
            // The received date comes from the step's ApproveBeginDate and the creation date from
            // the requisition's ReqCreateDate. These stored names must match the columns of the
            // component's list.
            return std::vector<DisplayBuilder::Column>{
                displayDate(display, format, "UIDisplay_ReceivedDate", "ApproveBeginDate"),
                displayDate(display, format, "UIDisplay_CreateDate", "ReqCreateDate")};
        }};
    return inboxPage(approver, p_objSession, p_sSortBy, p_lPage, p_CustomData);
}

std::shared_ptr<ado::Recordset> UIWF::GetReviewerListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                          const std::string& p_sSortBy, std::int32_t p_lPage,
                                                          Variant& p_CustomData) {
    // Follows the approver in-box with another component, another empty code and other columns.
    // Reviews show no received date, but give the comment's length, so a page can tell whether
    // there is a comment to show.
    static const Inbox reviewer{
        "GetReviewerListPage",
        [](UIWF& self, const auto& session, const std::string& sortBy, const Variant& custom, auto& business) {
            const auto reviews = self.create<IApprovalReview>("KxWF03.ApprovalReview");
            business = reviews;
            return reviews->GetReviewListRs(session, sortBy, custom);
        },
        7,
        [](DisplayBuilder& display, std::int32_t format) {
            return std::vector<DisplayBuilder::Column>{
                displayDate(display, format, "UIDisplay_CreateDate", "ReqCreateDate"),
                {"UIDisplay_CommentsLength", ado::adInteger, 0, commentsLength}};
        }};
    return inboxPage(reviewer, p_objSession, p_sSortBy, p_lPage, p_CustomData);
}

const DispatchTable& UIWF::dispatchTable() const {
    // Defaults stand for the last arguments of a member, so a single entry covers only the custom
    // data.
    const VariantList custom{Variant::missing()};
    // Built once, on the first call. Where several defaults are listed they follow the parameter
    // order: GetHeaderRs called with just a session and a requisition gets step -1, no lock and
    // missing custom data. Adding a parameter to such a member means adjusting its list here as
    // well.
    static const DispatchTable table =
        Dispatch<UIWF>()
            .extends(facadeMembersWithSuccess())
            .method("AddAfter", &UIWF::AddAfter, custom)
            .method("AddAfterApprovalChain", &UIWF::AddAfterApprovalChain, custom)
            .method("AddBefore", &UIWF::AddBefore, custom)
            .method("AddBeforeApprovalChain", &UIWF::AddBeforeApprovalChain, custom)
            .method("AddComments", &UIWF::AddComments, custom)
            .method("AddParallelApprovalChain", &UIWF::AddParallelApprovalChain, custom)
            .method("AddReviewer", &UIWF::AddReviewer, custom)
            .method("Approve", &UIWF::Approve, custom)
            .method("BuildApprovalProcess", &UIWF::BuildApprovalProcess, {Variant(std::int16_t{0}), Variant::missing()})
            .method("Cancel", &UIWF::Cancel, custom)
            .method("GetApprovalCount", &UIWF::GetApprovalCount, custom)
            .method("GetApproverSearchResultsRs", &UIWF::GetApproverSearchResultsRs, custom)
            .method("Reject", &UIWF::Reject, custom)
            .method("BuildDataStructure", &UIWF::BuildDataStructure, custom)
            .method("GetHeaderRs", &UIWF::GetHeaderRs, {Variant(-1), Variant(false), Variant::missing()})
            .method("GetApprovalItemsRs", &UIWF::GetApprovalItemsRs, custom)
            // A page that leaves the reviewer out asks for every reviewer.
            .method("GetReviewListRs", &UIWF::GetReviewListRs, {Variant(0), Variant::missing()})
            .method("CheckDelegationEnabled", &UIWF::CheckDelegationEnabled, custom)
            .method("GetBorgDelegationData", &UIWF::GetBorgDelegationData, custom)
            .method("GetDelegateSearchResultsRs", &UIWF::GetDelegateSearchResultsRs, custom)
            .method("SaveBorgDelegationData", &UIWF::SaveBorgDelegationData, custom)
            .method("GetApproverListPage", &UIWF::GetApproverListPage, custom)
            .method("GetReviewerListPage", &UIWF::GetReviewerListPage, custom)
            .build();
    return table;
}

// The name under which the class registry creates this facade; callers that create it by name
// depend on the exact text.
KX_REGISTER_CLASS("KxUI03.UIWF", UIWF);

}  // namespace kx::ui
