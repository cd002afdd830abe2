/*
 * Builds a requisition's approval chain from approver rules and carries it through decisions,
 * added approvers, reviewers, comments and cancellation. BuildApprovalProcess collects the new
 * chain in memory, plans which people added by hand stay, replaces the stored chain in one
 * transaction and, unless it is a preview, activates the due steps and mails about them. Approve
 * and Reject share recordDecision and the five ways of adding an approver share addApprover, each
 * steered by a constant table. The object's success flag and returnCode_ are shared by the
 * methods, so the order in which helpers set them and callers read them matters.
 */
#include "Server/KxWF/Workflow.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/ReadAhead.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/Approval.h"
#include "Server/KxWF/ApprovalItems.h"
#include "Server/KxWF/ApprovalReview.h"
#include "Server/KxWF/Approvals.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkFlowModule.h"
#include "Server/KxWF/WorkflowCollection.h"
#include "Server/KxWF/WorkflowNotifier.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxReq03.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;

constexpr const char* kApplication = "Ordavia";
constexpr const char* kSection = "Workflow";

constexpr std::int16_t kReqIdRequired = 12073;
constexpr std::int16_t kNoSession = 12074;
constexpr std::int16_t kUnknownApprovalType = 12075;
constexpr std::int16_t kAdHocNotKept = 12076;
constexpr std::int16_t kAdHocInCore = 12102;
constexpr std::int16_t kInvalidRule = 12116;
constexpr std::int16_t kAdHocOutside = 12153;
constexpr std::int16_t kReviewersOutside = 12154;
constexpr std::int16_t kSubmitAgain = 12155;
constexpr std::int16_t kMailApprover = 12815;
constexpr std::int16_t kMailReviewer = 12817;

// Addressee codes for the notifier; the requisitioner's code, 1, is defined further down beside
// the decisions.
constexpr std::int32_t kToApprover = 2;
constexpr std::int32_t kToReviewer = 3;
constexpr std::int32_t kNoReviewers = 7;  // the review list's answer for a requisition without reviewers

// Indexed by the ad hoc type less one: type 1 is placed before the chain, 2 after it, 3 parallel
// to it. planRebuild lets no other type through.
const char* const kAdHocProcedures[] = {"Approval_AddBeforeApproval", "Approval_AddAfterApproval",
                                        "Approval_AddParallelApproval"};

// A 16-bit count or sequence number one higher; beyond 32767 the overflow error.
std::int16_t nextOf(std::int16_t value) {
    // Without this check the cast would turn 32767 + 1 into -32768, and a chain would go on with
    // negative numbers.
    if (value == INT16_MAX) raiseVbError(vbErrOverflow);
    return static_cast<std::int16_t>(value + 1);
}

Variant column(ado::Recordset& rs, const char* name) { return rs.Collect(Variant(std::string(name))); }

// The removal lists name users between " [ " and " ] ".
void listName(std::string& list, const std::string& name) { list += " [ " + name + " ] "; }

}  // namespace

// The new chain while it exists only in memory. The two collections are what SaveApprovalProcess
// stores; steps is the lookup beside them, holding the same record object that was handed to
// approvals, so that a later template can find an approver's step and the last step can still be
// changed.
struct Workflow::Chain {
    struct Step {
        std::int32_t seq;
        std::int32_t type;
        std::int32_t approver;
        std::shared_ptr<IApproval> record;
    };
    Settings settings;
    std::int32_t requisitioner = 0;  // never an approver of the chain
    Date created;
    std::shared_ptr<IApprovals> approvals;
    std::shared_ptr<IApprovalItems> items;
    std::vector<Step> steps;
    std::set<std::pair<std::int32_t, std::int32_t>> covered;  // (step, line)
    // The number the next new step takes. It runs on across templates, so a sequence number is
    // unique within the chain.
    std::int16_t nextSeq = 1;
};

// What becomes of the people added by hand when the chain is rebuilt. kept and droppedReviewers
// steer what SaveApprovalProcess writes, while the three texts only feed the message of
// reportRemovals.
struct Workflow::Rebuild {
    struct AdHoc {
        std::int32_t approver;
        std::int32_t borg;
        std::int32_t type;
    };
    std::vector<AdHoc> kept;
    std::vector<std::int32_t> droppedReviewers;
    // Counts the dropped rows as well as the kept ones. That does not reach a caller: a dropped
    // row makes reportRemovals raise, and the count is given out only after success.
    std::int16_t adHocCount = 0;
    std::string inCore;  // ad hoc approvers who now approve or review as part of the chain
    std::string adHocOutside;
    std::string reviewersOutside;
};

Workflow::Workflow() : ClassFrame({"Workflow", std::string(kWorkflowTitle)}) {}

// Helpers such as GetAppIniData note their failure in this same object and return normally. The
// caller has to test for that and call this to turn the noted failure into an error again.
void Workflow::raiseOwnError() { utility::raiseFailureOf(*this); }

bool Workflow::BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                    bool p_bPreview, std::int16_t& p_iApprovalsCount, const Variant&) {
    // Kept apart from the output parameter, which is written once the outcome is known: a failure
    // after counting still gives the caller 0.
    std::int16_t count = 0;
    const bool built = run("BuildApprovalProcess", [&] {
        setSuccess(false);
        if (p_lReqID <= 0) raiseMessage(p_Session, kReqIdRequired, "ReqID is required!");
        if (!p_Session) raiseMessage(p_Session, kNoSession, "No Active Session!");
        // Building writes the chain, a preview too: whoever changes it or may submit the requisition. The
        // requisition's owner read for it serves the call's later questions and the chain's requisitioner.
        std::optional<ChainOwner> read;
        if (!mayWriteChain(p_Session, p_lReqID, read)) raiseMessage(p_Session, kNotInTheChain.id, kNotInTheChain.text);
        // A granted right to write also means that read was filled in, which this dereference
        // depends on.
        const ChainOwner& owner = *read;
        // The chain's time and its templates, read after the settings, travel with them (ado::ReadAhead.h).
        const ado::ReadAhead clock("UniversalTime", {});
        const ado::ReadAhead templates("BorgApprovalTemplate_Lst_Parnt", {Variant(p_lReqID)});
        Settings settings;
        if (!GetAppIniData(p_Session, settings)) raiseOwnError();
        // Up to and including planRebuild nothing of the chain is stored, so an invalid rule or an
        // unreadable user ends the build with the old chain intact.
        const Chain chain = buildChain(p_Session, p_lReqID, settings, owner.requisitionerId);
        const Rebuild rebuild = planRebuild(p_Session, p_lReqID, chain, owner);
        // The cast loses nothing, as numbering the steps raises the overflow error before a chain
        // can outgrow 16 bits. The ad hoc approvers are added one at a time through nextOf, so
        // that the sum is checked in the same way.
        count = static_cast<std::int16_t>(chain.steps.size());
        for (std::int16_t i = 0; i < rebuild.adHocCount; ++i) count = nextOf(count);
        if (!SaveApprovalProcess(p_Session, p_lReqID, chain, rebuild, owner, p_bPreview)) raiseOwnError();
        // Raised after the new chain was committed. A submission with removals therefore stops
        // here with its steps stored as waiting, nobody is mailed, and the user has to submit
        // again; a preview has its rebuilt chain stored in the same way before the error.
        reportRemovals(p_Session, rebuild, p_bPreview);
        if (p_bPreview) return true;
        if (!SetPending(p_Session, p_lReqID)) raiseOwnError();
        if (!NotifyPendingApprovers(p_Session, p_lReqID, owner)) raiseOwnError();
        return true;
    });
    // Written outside run, so it happens on failure too.
    p_iApprovalsCount = built ? count : 0;
    return built;
}

// Goes through the templates in list order, which thereby fixes the sequence numbers. Nothing is
// written to the chain tables here.
Workflow::Chain Workflow::buildChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                     const Settings& settings, std::int32_t requisitioner) {
    Chain chain;
    chain.settings = settings;
    chain.requisitioner = requisitioner;
    const auto utils = create<IUtils>("KxUtility03.Utils");
    // Read once, so that all steps of one build carry the same creation time.
    chain.created = utils->UniversalTime(session);
    if (!utils->Success()) utility::raiseFailureOf(*utils);
    const auto templates = create<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    if (!templates->GetList(session, reqId)) utility::raiseFailureOf(*templates);
    chain.approvals = create<IApprovals>("KxWF03.Approvals");
    chain.items = create<IApprovalItems>("KxWF03.ApprovalItems");
    // Lives until the method returns and so spans all calls to the rules below.
    const ChainBuild build(utility::required(session), reqId);
    // The collection counts from 1. A disabled template is passed over before its rule is created
    // and uses up no sequence number.
    for (std::int32_t i = 1; i <= templates->Count(); ++i) {
        const auto approvalTemplate = templates->Item(Variant(i));
        if (vb::CBool(approvalTemplate->Property("Enabled")))
            addTemplateSteps(session, reqId, *approvalTemplate, chain);
    }
    return chain;
}

// The rule's approvers become the template's steps: one per approver and approval type (a later row
// for the same approver adds its lines to the step he holds), the requisitioner never among them.
void Workflow::addTemplateSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                IBorgApprovalTemplate& approvalTemplate, Chain& chain) {
    const std::string progId = vb::Trim(vb::CStr(approvalTemplate.Property("ProgID")));
    // A class name of the form library.class needs at least three characters, one of them a dot.
    // Testing this first gives a message that quotes the faulty id, where creating the object
    // would fail with a less telling error.
    if (progId.size() < 3 || progId.find('.') == std::string::npos) {
        raiseMessage(session, kInvalidRule, "The program id, '@1', for a workflow trigger is invalid",
                     {{Variant(progId)}});
    }
    const auto rule = create<ITriggerInterface>(progId);
    const std::int16_t type = vb::CInt(approvalTemplate.Property("ApprovalTypeID"));
    if (type < 0) raiseMessage(session, kUnknownApprovalType, "Unknown approval type: @1", {{Variant(type)}});
    const bool parallel = vb::CBool(approvalTemplate.Property("IsParallel"));
    const auto approvers = rule->GetApproverListRs(session, reqId);
    if (!rule->Success()) utility::raiseFailureOf(*rule);
    // A rule that finds nobody is no failure: the template simply adds no steps.
    if (ado::holdsNoRow(approvers)) return;
    bool templateHasStep = false;
    for (approvers->MoveFirst(); !approvers->Eof(); approvers->MoveNext()) {
        const std::int32_t approver = vb::CLng(column(*approvers, "ApproverID"));
        // Skipped before any lookup, so neither a step nor lines come from this row, and no
        // sequence number is used.
        if (approver == chain.requisitioner) continue;
        const Chain::Step* held = nullptr;
        // Searches the steps of all templates handled so far, not just this one. The approval type
        // must match as well: the same approver under a second type gets a second step.
        for (const auto& step : chain.steps) {
            if (step.type == type && step.approver == approver) {
                held = &step;
                break;
            }
        }
        // If approver 40 already holds step 2 of this type, seq is 2, no record is made, and only
        // lines not yet covered by step 2 are added; nextSeq stays where it is.
        std::int32_t seq = held ? held->seq : chain.nextSeq;
        if (!held) {
            const auto step = create<IApproval>("KxWF03.Approval");
            // Serial steps are linked to their neighbours, parallel ones carry 0 on both sides. A
            // serial template whose new steps get numbers 3 and 4 stores 3 with previous 0 and
            // next 4, and 4 with previous 3 and next 5; the last line of this method then cuts
            // that 5 to 0. Approvers already held take no number, so nextSeq - 1 is the template's
            // own previous step.
            const std::int32_t prev = parallel || !templateHasStep ? 0 : chain.nextSeq - 1;
            const std::int32_t next = parallel ? 0 : chain.nextSeq + 1;
            const Settings& s = chain.settings;
            // The step starts as waiting with its dates at the "not set" values; SetPending
            // decides later which steps become due. AdHocTypeID 0 marks a step made by a rule, as
            // approvers added by hand carry 1 to 3.
            const std::pair<const char*, Variant> values[] = {
                {"ReqID", Variant(reqId)},
                {"SeqNum", Variant(seq)},
                {"ApprovalTypeID", Variant(type)},
                {"AdHocTypeID", Variant(0)},
                {"SubmitterID", Variant(utility::required(session).UserID())},
                {"ApproverID", Variant(approver)},
                {"ApproverBorgID", Variant(vb::CLng(column(*approvers, "ApproverBorgID")))},
                {"ApprovalStatusID", Variant(db::kStepWaiting)},
                {"PrevSeqNum", Variant(prev)},
                {"NextSeqNum", Variant(next)},
                {"SubmitterNotify", Variant(s.submitterNotify != 0)},
                {"SubmitterNotifySteps", Variant(s.submitterNotifySteps != 0)},
                {"ApproverNotify", Variant(s.approverNotify != 0)},
                {"ReNotifyCount", Variant(s.reNotifyCount)},
                {"NextNotifyDate", Variant(kEndOfTime)},
                {"ApproveBeginDate", Variant(kBeginningOfTime)},
                {"ApproveEndDate", Variant(kEndOfTime)},
                {"ReNotifyTimeOut", Variant(s.reNotifyTimeOut)},
                {"EscalationTimeOut", Variant(s.escalationTimeOut)},
                {"NextEscalationDate", Variant(kEndOfTime)},
                {"ApprovalCreateDate", Variant(chain.created)},
                {"Comments", Variant(std::string())},
            };
            for (const auto& [name, value] : values) step->LetProperty(name, value);
            chain.approvals->Add(step, "");
            if (!chain.approvals->Success()) utility::raiseFailureOf(*chain.approvals);
            chain.steps.push_back({seq, type, approver, step});
            templateHasStep = true;
        }
        // Asked for a held approver too, because each row brings its own key: a second row may
        // cover other lines than the first.
        const auto lines = rule->GetLineNumsRs(session, reqId, column(*approvers, "TriggerSpecificParam"));
        if (!rule->Success()) utility::raiseFailureOf(*rule);
        // A rule may answer without a recordset; the step then has no lines of its own.
        for (auto* rs = lines.get(); rs && !rs->Eof(); rs->MoveNext()) {
            const std::int32_t line = vb::CLng(column(*rs, "LineNum"));
            if (!chain.covered.insert({seq, line}).second) continue;
            const auto item = create<IApprovalItem>("KxWF03.ApprovalItem");
            item->setReqID(reqId);
            item->setSeqNum(seq);
            item->setLineNum(line);
            chain.items->Add(item, "");
            if (!chain.items->Success()) utility::raiseFailureOf(*chain.items);
        }
        // Moved on last, since the links of the step were computed from the old value.
        if (!held) chain.nextSeq = nextOf(chain.nextSeq);
    }
    // A serial step was given its own number + 1 as next before it was known whether another would
    // follow. Doing this at the end of each template keeps its serial run apart from the next
    // template's. If the template added no step, the last step already has 0 and keeps it.
    if (!chain.steps.empty()) chain.steps.back().record->LetProperty("NextSeqNum", Variant(0));
}

// Read before anything is written, so that a refusal here (the requisition's edit lock, a missing
// user) leaves the stored chain, its ad hoc approvers and the reviewers as they were.
Workflow::Rebuild Workflow::planRebuild(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                        const Chain& chain, const ChainOwner& owner) {
    Rebuild plan;
    // An empty list and a failed read can look alike in the rows, so the success flag is asked
    // instead.
    const auto adHoc = GetAdHocApprovalsRs(session, reqId);
    if (!Success()) raiseOwnError();
    const auto ancestors = GetParentBorgs(session, reqId);
    if (!Success()) raiseOwnError();
    // The helpers left the shared flag at true, but the surrounding build has not succeeded yet.
    setSuccess(false);
    // Names are looked up only for people who are dropped. A name that cannot be read stops the
    // whole plan, and the flag is set back after each lookup as above.
    const auto nameOf = [&](std::int32_t user) {
        std::string name = GetUserName(session, user);
        if (!Success()) raiseOwnError();
        setSuccess(false);
        return name;
    };
    const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
    const auto reviewerRows = readReviewers(*review, session, reqId, owner);
    // A requisition without reviewers comes back as an unsuccessful read with code 7 and is
    // treated as an empty list; another failure is passed on.
    if (!review->Success() && review->ReturnCode() != kNoReviewers) utility::raiseFailureOf(*review);
    // The users who already have a part: the approvers of the new chain, then the stored
    // reviewers, then each ad hoc approver as he is accepted.
    std::set<std::int32_t> inChain;
    for (const auto& step : chain.steps) inChain.insert(step.approver);
    std::vector<std::pair<std::int32_t, std::int32_t>> reviewers;
    for (auto* rs = reviewerRows.get(); rs && !rs->Eof(); rs->MoveNext()) {
        reviewers.emplace_back(vb::CLng(column(*rs, "ReviewerID")), vb::CLng(column(*rs, "ReviewerBorgID")));
        inChain.insert(reviewers.back().first);
    }
    for (auto* rs = adHoc.get(); rs && !rs->Eof(); rs->MoveNext()) {
        const Rebuild::AdHoc row{vb::CLng(column(*rs, "ApproverID")), vb::CLng(column(*rs, "ApproverBorgID")),
                                 vb::CLng(column(*rs, "AdHocTypeID"))};
        plan.adHocCount = nextOf(plan.adHocCount);
        // Membership is asked before the type, so a row of someone outside the parent
        // organizations is dropped without its type being looked at.
        if (!ValidateApproverReviewer(row.borg, ancestors)) {
            listName(plan.adHocOutside, nameOf(row.approver));
            continue;
        }
        // The type later picks a procedure by index, so a value outside 1 to 3 must not get past
        // this point.
        if (row.type < 1 || row.type > 3) raiseMessage(session, kAdHocNotKept, "Unable to preserve Ad Hoc approvals.");
        // With 4 and 9 in the chain, 12 a reviewer and ad hoc rows for 9, 15 and 15, the 9 is
        // listed as in the core, the first 15 is kept, and the second 15 is listed as in the core
        // too.
        if (!inChain.insert(row.approver).second) {
            listName(plan.inCore, nameOf(row.approver));
            continue;
        }
        plan.kept.push_back(row);
    }
    // Reviewers are only marked here. SaveApprovalProcess deletes them for a submission and leaves
    // them stored on a preview, though both report them.
    for (const auto& [reviewer, borg] : reviewers) {
        if (ValidateApproverReviewer(borg, ancestors)) continue;
        listName(plan.reviewersOutside, nameOf(reviewer));
        plan.droppedReviewers.push_back(reviewer);
    }
    return plan;
}

// Joins up to three notices into one error and returns quietly when nobody was removed. The caller
// must have stored the chain already, since this ends the build.
void Workflow::reportRemovals(const std::shared_ptr<IKxSession>& session, const Rebuild& rebuild, bool preview) {
    std::string text;
    std::int16_t number = 0;
    const auto add = [&](const std::string& list, std::int16_t message, const std::string& defaultText) {
        if (vb::Trim(list).empty()) return;
        // Each list that is not empty overwrites the number, so the last one wins: with names in
        // inCore and in reviewersOutside, the error carries 12154 and the text of both.
        number = message;
        text += "  " + messageText(session, message, defaultText, {{Variant(list)}});
    };
    add(rebuild.inCore, kAdHocInCore,
        "Changes made to the requisition caused the following ad hoc approver(s) to be removed because they are now "
        "in the core approval process:    @1    .");
    add(rebuild.adHocOutside, kAdHocOutside,
        "Changes made to the Organization structure caused the following ad hoc approver(s) to be removed because "
        "they are no longer members of a parent organization:    @1");
    add(rebuild.reviewersOutside, kReviewersOutside,
        "Changes made to the Organization structure caused the following reviewer(s) to be removed because they are "
        "no longer members of a parent organization:    @1");
    if (number == 0) return;
    // Only a submission was cut short and needs the advice to submit again.
    if (!preview) {
        text += "  " + messageText(session, kSubmitAgain,
                                   "Please submit again if no replacement ad hoc approvers and/or reviewers are "
                                   "required, or preview to add replacement ad hoc approvers/reviewers.");
    }
    // Trimming removes the two blanks that each notice starts with, which are meant as separators
    // between notices.
    raiseError(vbObjectError + number, "", vb::Trim(text));
}

bool Workflow::GetAppIniData(const std::shared_ptr<IKxSession>& session, Settings& settings) {
    // Overwrites only the settings the section names. The others keep the values the caller's
    // Settings came with.
    return run<Outcome::FailureOnly>("GetAppIniData", [&] {
        const auto ini = create<IAppIni>("KxUtility03.AppIni");
        const auto rows = ini->GetSection(session, kApplication, kSection);
        if (!ini->Success()) utility::raiseFailureOf(*ini);
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext()) {
            // Names are compared in lower case, so their spelling in the table may vary in case.
            // If a name occurs twice, the later row counts.
            const std::string name = vb::LCase(vb::CStr(column(*rs, "Name")));
            const Variant value = column(*rs, "Value");
            if (name == "submitternotify") settings.submitterNotify = vb::CInt(value);
            if (name == "submitternotifysteps") settings.submitterNotifySteps = vb::CInt(value);
            if (name == "approvernotify") settings.approverNotify = vb::CInt(value);
            if (name == "renotifycount") settings.reNotifyCount = vb::CInt(value);
            if (name == "renotifytimeout") settings.reNotifyTimeOut = vb::CLng(value);
            if (name == "escalationtimeout") settings.escalationTimeOut = vb::CLng(value);
        }
        return true;
    });
}

std::string Workflow::GetUserName(const std::shared_ptr<IKxSession>& session, std::int32_t userId) {
    return run<Outcome::FailureOnly>("GetUserName", [&] {
        // The flag turns true only at the end, because an empty name is a possible answer and
        // cannot signal a failure.
        setSuccess(false);
        const auto user = create<ISysUser>("KxCom03.SysUser");
        user->LetProperty("SysUserID", Variant(userId));
        // An approver may work above the requisitioner's organization, out of the session's reach.
        if (!user->loadForService(session, false)) utility::raiseFailureOf(*user);
        std::string name = vb::CStr(user->Property("Name"));
        setSuccess(true);
        return name;
    });
}

// Gives the organizations a person added by hand may belong to, found from the requisition's
// organization by way of its header. planRebuild reads the list once and tests each approver and
// reviewer against it.
std::vector<std::int32_t> Workflow::GetParentBorgs(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return run<Outcome::FailureOnly>("GetParentBorgs", [&] {
        setSuccess(false);
        const auto requisition = create<IRequisition>("KxReq03.Requisition");
        if (!requisition->GetHeader(session, reqId, true)) utility::raiseFailureOf(*requisition);
        const std::int32_t borg = vb::CLng(requisition->Header()->Property("BorgID"));
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        const auto rows = data->SqlExecSpRs("Borg_Sel_Parents", {{Variant(borg)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        std::vector<std::int32_t> borgs;
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext())
            borgs.push_back(vb::CLng(column(*rs, "AncestorID")));
        setSuccess(true);
        return borgs;
    });
}

// An empty hierarchy holds nobody: the answer is False, recorded as the failed walk it is.
bool Workflow::ValidateApproverReviewer(std::int32_t borgId, const std::vector<std::int32_t>& borgs) {
    // False can mean "not in the list" or "no list at all"; the success flag tells the two apart.
    return run<Outcome::FailureOnly>("ValidateApproverReviewer", [&] {
        setSuccess(false);
        if (borgs.empty()) raiseVbError(vbErrSubscriptOutOfRange);
        setSuccess(true);
        return std::find(borgs.begin(), borgs.end(), borgId) != borgs.end();
    });
}

// Writes the entry through the requisition component. logDecision records the same source and
// category but inserts the row directly.
bool Workflow::LogToReqLog(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const std::string& comment) {
    return run<Outcome::Untouched>("LogToReqLog", [&] {
        const auto requisition = create<IRequisition>("KxReq03.Requisition");
        const auto entry = requisition->Log();
        entry->LetProperty("Source", Variant(std::string("Workflow")));
        entry->LetProperty("Category", Variant(std::string("Approval")));
        entry->LetProperty("Comment", Variant(comment));
        if (!requisition->AddReqLog(session, reqId)) utility::raiseFailureOf(*requisition);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Workflow::GetAdHocApprovalsRs(const std::shared_ptr<IKxSession>& session,
                                                              std::int32_t reqId) {
    return run<Outcome::FailureOnly>("GetAdHocApprovalsRs", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        auto rows = data->SqlExecSpRs("Approval_Lst_AdHoc", {{Variant(reqId)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        // Set by hand because planRebuild asks the flag, and a requisition without ad hoc
        // approvers is a normal answer.
        setSuccess(true);
        return rows;
    });
}

// Replaces the stored chain in one transaction: old lines and steps out, new ones in, ad hoc
// approvers put back, dropped reviewers removed. The first failure raises, and the handler at the
// end undoes everything done until then.
bool Workflow::SaveApprovalProcess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const Chain& chain,
                                   const Rebuild& rebuild, const ChainOwner& owner, bool preview) {
    // Declared outside the body so that the rollback handler can reach it.
    std::shared_ptr<IMDataAccess> data;
    // One data object runs all the statements, so its parameters are emptied after each of them;
    // otherwise they would still be there for the next procedure.
    const auto check = [&](bool done, const IKxFrame& component) {
        if (!done) utility::raiseFailureOf(component);
        if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
    };
    return run<Outcome::FailureOnly>(
        "SaveApprovalProcess",
        [&] {
            data = create<IMDataAccess>("KxUtility03.MDataAccess");
            utility::openConnection(*data, utility::required(session).ConnectionString());
            // Its own bracket: a preview that meets a decided step ends by rolling back what it rebuilt.
            data->BeginTrans();
            // The first delete takes the requisition's key lock: a concurrent build, decision or
            // activation of the same chain waits for this transaction.
            check(chain.items->DeleteWithinTrans(data, reqId), *chain.items);
            // A preview may rebuild only a chain in which nothing has started. One step that is no
            // longer waiting, say a pending one, undoes the deletion of the lines and ends the
            // method as a success with the stored chain unchanged. The caller still gets the count
            // of the newly computed chain. A submission does not make this test.
            if (preview) {
                const auto steps = data->SqlExecSpRs("Approval_Lst", {{Variant(reqId), Variant(0)}});
                if (!data->Success()) utility::raiseFailureOf(*data);
                for (auto* rs = steps.get(); rs && !rs->Eof(); rs->MoveNext()) {
                    if (Util::NullToLong(column(*rs, "ApprovalStatusID")) == db::kStepWaiting) continue;
                    data->RollbackTrans();
                    return true;
                }
                // The list above was read without going through check, so its parameters are
                // removed here.
                if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            }
            // Lines name their step by requisition and sequence number. They are therefore deleted
            // before the steps and inserted after them.
            check(chain.approvals->DeleteWithinTrans(data, reqId), *chain.approvals);
            check(insertStepsOwnedBy(*chain.approvals, session, data, owner), *chain.approvals);
            check(insertLinesAsked(*chain.items, session, data), *chain.items);
            // These procedures place an approver before, after or parallel to the chain, so they
            // run after the core steps are in. They run in the order the ad hoc rows were listed.
            for (const auto& row : rebuild.kept) {
                // The trailing 0 is the place of the output parameter, which is not needed here.
                ParamArray args{{Variant(reqId), Variant(row.borg), Variant(utility::required(session).UserID()),
                                 Variant(row.approver), Variant(0)}};
                check(data->SqlExecSpOut(kAdHocProcedures[row.type - 1], args), *data);
            }
            // A preview keeps these reviewers, so the same names come up again at the next build
            // unless they are removed or the structure changes.
            if (!preview) {
                for (const std::int32_t reviewer : rebuild.droppedReviewers) {
                    check(data->SqlExecSp("ApprovalReview_Del", {{Variant(reqId), Variant(reviewer)}}), *data);
                }
            }
            utility::commitOrRaise(*data);
            return true;
        },
        false,
        [&] {
            // Runs when the body failed. data is still null if creating it was what failed.
            if (data) data->RollbackTrans();
        });
}

// Works after the new chain was committed and outside that transaction. If it fails, the chain
// stays stored with its steps waiting.
bool Workflow::SetPending(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return run<Outcome::FailureOnly>("SetPending", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        if (!data->SqlExecSp("Approval_Upd_Pending", {{Variant(reqId)}})) utility::raiseFailureOf(*data);
        return true;
    });
}

// Mails the approvers of the steps that are due, then the reviewers. Needs SetPending to have run,
// since before it the freshly stored steps are all waiting and no approver would be mailed.
bool Workflow::NotifyPendingApprovers(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                      const ChainOwner& owner) {
    return run<Outcome::Untouched>("NotifyPendingApprovers", [&] {
        bool anyStep = false;
        {
            const auto approvals = create<IApprovals>("KxWF03.Approvals");
            // The build asked who may write the chain just before.
            const auto steps = stepsAskedOf(*approvals, session, reqId);
            if (!approvals->Success()) utility::raiseFailureOf(*approvals);
            for (auto* rs = steps.get(); rs && !rs->Eof(); rs->MoveNext()) {
                // Approvers of waiting steps hear nothing yet; Approve mails them when a decision
                // makes their step pending.
                if (Util::NullToLong(column(*rs, "ApprovalStatusID")) == db::kStepPending) {
                    notify(session, reqId, vb::CLng(column(*rs, "SeqNum")), kToApprover, kMailApprover);
                }
                anyStep = true;
            }
        }
        // Without steps there is nothing to review, so the reviewers are left out as well.
        if (!anyStep) return true;
        const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
        const auto reviewers = readReviewers(*review, session, reqId, owner);
        if (!review->Success()) {
            // Having no reviewers is a normal end, although the read reports it as unsuccessful.
            if (review->ReturnCode() != kNoReviewers) utility::raiseFailureOf(*review);
            return true;
        }
        for (auto* rs = reviewers.get(); rs && !rs->Eof(); rs->MoveNext()) {
            // A reviewer belongs to the requisition and not to a step. The step number is
            // therefore 0, and user and organization are named outright, where an approver's mail
            // gives just the step.
            notify(session, reqId, 0, kToReviewer, kMailReviewer, vb::CLng(column(*rs, "ReviewerID")),
                   vb::CLng(column(*rs, "ReviewerBorgID")));
        }
        return true;
    });
}

void Workflow::notify(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                      std::int32_t sendToWho, std::int16_t message, std::int32_t userId, std::int32_t borgId) {
    const auto notifier = create<IEmailNotifier>("KxWF03.EmailNotifier");
    // False is taken as a failure and raised. In a loop over several people, one failing mail thus
    // keeps the later ones from being tried.
    if (!notifier->EmailNotifier(session, reqId, seqNum, sendToWho, message, userId, borgId, "")) {
        utility::raiseFailureOf(*notifier);
    }
}

void Workflow::notifyOfDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                                std::int32_t sendToWho, std::int16_t message) {
    const auto notifier = create<IEmailNotifier>("KxWF03.EmailNotifier");
    if (!mailAboutDecision(*notifier, session, reqId, seqNum, sendToWho, message)) utility::raiseFailureOf(*notifier);
}

// The log entry that follows a decision, inserted by procedure. It reports under the same member
// name as LogToReqLog, so an error reads alike from both. The decision methods do not look at its
// answer.
bool Workflow::logDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const std::string& comment) {
    return run<Outcome::Untouched>("LogToReqLog", [&] {
        auto& s = utility::required(session);
        const auto data = executor(session);
        if (!data->SqlExecSp("ReqLog_Ins",
                             {{Variant(reqId), Variant(s.BorgID()), Variant(s.UserID()),
                               Variant(std::string("Workflow")), Variant(std::string("Approval")), Variant(comment)}}))
            utility::raiseFailureOf(*data);
        return true;
    });
}

// Lists what callers by name can reach. supervisorOfDueStep is left out on purpose of reach: by
// name there is only IsSupervisorExist, which asks for the right to read the chain.
const DispatchTable& Workflow::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Workflow>()
            .extends(frameMembers())
            .get("ReturnCode", &Workflow::ReturnCode)
            .method("AddAfter", &Workflow::AddAfter, {Variant::missing()})
            .method("AddAfterApprovalChain", &Workflow::AddAfterApprovalChain, {Variant::missing()})
            .method("AddBefore", &Workflow::AddBefore, {Variant::missing()})
            .method("AddBeforeApprovalChain", &Workflow::AddBeforeApprovalChain, {Variant::missing()})
            .method("AddComments", &Workflow::AddComments, {Variant::missing()})
            .method("AddParallelApprovalChain", &Workflow::AddParallelApprovalChain, {Variant::missing()})
            .method("AddReviewer", &Workflow::AddReviewer, {Variant::missing()})
            .method("Approve", &Workflow::Approve, {Variant::missing()})
            .method("BuildApprovalProcess", &Workflow::BuildApprovalProcess, {Variant::missing()})
            .method("Cancel", &Workflow::Cancel, {Variant::missing()})
            .method("CustomTriggerAdminCleanup", &Workflow::CustomTriggerAdminCleanup, {Variant::missing()})
            .method("GetApprovalCount", &Workflow::GetApprovalCount, {Variant::missing()})
            .method("GetApproverSearchResultsRs", &Workflow::GetApproverSearchResultsRs, {Variant::missing()})
            .method("IsApprovalStatusExist", &Workflow::IsApprovalStatusExist, {Variant::missing()})
            .method("IsApprover", &Workflow::IsApprover, {Variant::missing()})
            .method("IsReviewer", &Workflow::IsReviewer, {Variant::missing()})
            .method("IsSupervisorExist", &Workflow::IsSupervisorExist, {Variant::missing()})
            .method("Reject", &Workflow::Reject, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.Workflow", Workflow);

// ---- Ad hoc approvers, decisions, reviewers, comments, queries and rule clean-up ----

namespace {

constexpr std::int32_t kToRequisitioner = 1;

// The business reasons a refusal leaves in ReturnCode.
constexpr std::int32_t kNoStepCode = 10;
// Codes 11 to 13 are set both when the step is read as already closed and when storing the
// decision finds it closed meanwhile, so a caller need not tell the two cases apart.
constexpr std::int32_t kApprovedCode = 11;
constexpr std::int32_t kRejectedCode = 12;
constexpr std::int32_t kSuspendedCode = 13;
constexpr std::int32_t kNoApprovePrivilegeCode = 14;
constexpr std::int32_t kNoReviewPrivilegeCode = 15;
constexpr std::int32_t kNotPendingCode = 17;
constexpr std::int32_t kAlreadyInvolvedCode = 18;
constexpr std::int32_t kNoCommentsCode = 19;

using Text = WorkflowMessage;

// Who may decide a step (ChainAccess) decides it only while it is Pending, unless the setting restores
// the older rule (any holder of the approve privilege decides any open step).
constexpr Text kNotPending{12157, "This approval step is not pending yet."};

}  // namespace

// What Approve and Reject differ in.
struct DecisionKind {
    const char* member;
    std::int32_t status;      // what the step becomes
    std::int32_t nextStatus;  // what the steps it moves take: Pending after approval, Suspended after rejection
    // suspended: by another user's rejection or cancellation; takenBack: its requisition taken out of its approval.
    Text noPrivilege, noStep, approved, rejected, suspended, takenBack;
    // Step comments: by the approver with comments; by another user without and with comments.
    Text ownComments, byOther, byOtherWithComments;
    // Requisition log: by the approver without and with comments; for the approver without and with.
    Text logOwn, logOwnWithComments, logForOther, logForOtherWithComments;
    Text errorPrefix;
};

namespace {

// The entries follow the field order of DecisionKind, so a field added in the middle needs a value
// at the same place in both tables. The refusal numbers of this table are also the ones
// refuseLateDecision compares a step's error with, for a rejection too.
constexpr DecisionKind kApproval{
    "Approve",
    db::kStepApproved,
    db::kStepPending,
    {12077, "User does not have Approve Requisition privilege."},
    {12078, "This Requisition has been approved/rejected/cancelled by other user."},
    {12079, "This approval step has been approved by other user."},
    {12080, "This approval step has been rejected by other user."},
    {12081, "This approval step is suspended by system because it has been rejected or cancelled by other user."},
    {db::kStepOfRequisitionTakenBack, db::kStepOfRequisitionTakenBackText},
    {12134, "Comments: @1"},
    {12132, "Approved By: @1."},
    {12133, "Approved by @1 with comments: @2"},
    {12137, "Approved."},
    {12138, "Approved with comments: @1"},
    {12135, "Approved For: @1."},
    {12136, "Approved for @1 with comments: @2"},
    {12140, "Error: "}};

// What steers the flow here is the pair of statuses: the step becomes rejected and the steps it
// moves become suspended. The rest are message numbers of its own, so that a rejection can be
// worded apart from an approval.
constexpr DecisionKind kRejection{
    "Reject",
    db::kStepRejected,
    db::kStepSuspended,
    {12082, "User does not have Reject Requisition privilege."},
    {12083, "This Requisition has been approved/rejected/cancelled by other user."},
    {12084, "This approval step has been approved by other user."},
    {12085, "This approval step has been rejected by other user."},
    {12086, "This approval step is suspended by system because it has been rejected or cancelled by other user."},
    {12191, db::kStepOfRequisitionTakenBackText},
    {12143, "Comments: @1"},
    {12141, "Rejected by @1."},
    {12142, "Rejected by @1 with comments: @2"},
    {12146, "Rejected."},
    {12147, "Rejected with comments: @1"},
    {12144, "Rejected For: @1."},
    {12145, "Rejected for @1 with comments: @2"},
    {12148, "Error: "}};

}  // namespace

// The five ways of adding an approver by hand.
struct AdHocKind {
    const char* member;
    // Takes the requisition, the step number if nextToStep is set, then the approver's
    // organization, the adding user and the approver, and gives the new step's number as its
    // output.
    const char* procedure;
    bool nextToStep;     // placed before or after a named step (and asks the approve privilege)
    bool mailsApprover;  // the new step's approver is mailed at once
    Text noPrivilege;
    Text alreadyInvolved;
};

namespace {

constexpr const char* kAlreadyInvolvedText = "User already exist as Approver or Reviewer.";
// The one kind that mails the new approver straight away; the other four send nothing from
// addApprover.
constexpr AdHocKind kAddBefore{"AddBefore",
                               "Approval_AddBefore",
                               true,
                               true,
                               {12090, "User does not have Approve Requisition privilege."},
                               {12091, kAlreadyInvolvedText}};
constexpr AdHocKind kAddAfter{"AddAfter",
                              "Approval_AddAfter",
                              true,
                              false,
                              {12092, "User does not have Approve Requisition privilege."},
                              {12093, kAlreadyInvolvedText}};
constexpr const char* kNoApproveText = "User does not have Approve Requisition privilege.";
// The three chain kinds use the same procedures as kAdHocProcedures, so a rebuild puts such an
// approver back by the way he was first added.
constexpr AdHocKind kAddBeforeChain{"AddBeforeApprovalChain", "Approval_AddBeforeApproval", false, false,
                                    {12094, kNoApproveText},  {12095, kAlreadyInvolvedText}};
constexpr AdHocKind kAddAfterChain{"AddAfterApprovalChain", "Approval_AddAfterApproval",  false, false,
                                   {12096, kNoApproveText}, {12097, kAlreadyInvolvedText}};
constexpr AdHocKind kAddParallel{"AddParallelApprovalChain", "Approval_AddParallelApproval", false, false,
                                 {12098, kNoApproveText},    {12099, kAlreadyInvolvedText}};

// A text column as the engine reads it: Null as empty, blanks around it removed.
std::string text(const Variant& value) { return vb::Trim(vb::NullToString(value)); }

}  // namespace

void Workflow::refuse(const std::shared_ptr<IKxSession>& session, std::int32_t code, const WorkflowMessage& message) {
    // Must come before the raise, which does not return. Callers count on that: no code after a
    // refuse needs to guard against going on.
    returnCode_ = code;
    raiseMessage(session, message.id, message.text);
}

// Asks about a named user in a named organization, as needed for a future reviewer.
// holdsApprovePrivilege puts the same privilege code to the session's own user.
bool Workflow::holdsPrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t borgId, std::int32_t userId,
                              const std::string& code) {
    utility::PrivilegeQuestion question;
    question.database(utility::required(session).ConnectionString());
    question.about({userId, borgId});
    return question.holds(code);
}

bool Workflow::holdsApprovePrivilege(const std::shared_ptr<IKxSession>& session) {
    return utility::holdsPrivilege(session, {"bac"});
}

std::shared_ptr<ICDataAccess> Workflow::executor(const std::shared_ptr<IKxSession>& session) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    return data;
}

// Runs a procedure whose last parameter is an output that starts at 0, and gives the output.
std::int32_t Workflow::outputOf(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                VariantList values) {
    const auto data = executor(session);
    values.push_back(Variant(std::int32_t{0}));
    ParamArray args{std::move(values)};
    if (!data->SqlExecSpOut(procedure, args)) utility::raiseFailureOf(*data);
    // The appended output is the last item of args and holds the procedure's answer after the
    // call; a Null there reads as 0.
    return Util::NullToLong(args.items.back());
}

// The common body of the yes-or-no queries. A caller who may not read the chain gets an error and
// a return code, so a plain false does mean that the count was 0.
bool Workflow::counts(std::string_view member, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                      const std::string& procedure, VariantList values) {
    return run(member, [&] {
        returnCode_ = 0;
        if (!mayReadFoundChain(session, reqId)) refuse(session, kNotTheDeciderCode, kNoChainRead);
        return outputOf(session, procedure, std::move(values)) > 0;
    });
}

bool Workflow::involved(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t userId) {
    // Step 0 names no single step, as numbering starts at 1. The reviewers are asked only if the
    // user is no approver, which saves the second call.
    return outputOf(session, "Approval_Approver_Exist", {Variant(reqId), Variant(0), Variant(userId)}) > 0 ||
           outputOf(session, "ApprovalReview_Reviewer_Exist", {Variant(reqId), Variant(userId)}) > 0;
}

// Puts the same question as IsSupervisorExist, but without asking for the right to read the chain
// and without touching returnCode_. Callers must have settled that right themselves.
bool Workflow::supervisorOfDueStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                   std::int32_t seqNum) {
    return run("IsSupervisorExist", [&] {
        return outputOf(session, "Approval_Supervisor_Exist", {Variant(reqId), Variant(seqNum)}) > 0;
    });
}

bool supervisorOfDueStep(IWorkflow& workflow, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                         std::int32_t seqNum) {
    // The shortcut exists only in this library's class. Another class behind the interface is
    // asked through its public method.
    if (auto* own = dynamic_cast<Workflow*>(&workflow)) return own->supervisorOfDueStep(session, reqId, seqNum);
    return workflow.IsSupervisorExist(session, reqId, seqNum);
}

std::shared_ptr<IRequisition> Workflow::requisitionObject() { return create<IRequisition>("KxReq03.Requisition"); }

// A requisition call that failed: the log entry "Error:" + its description, then its error passed on.
void Workflow::failWithLoggedError(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                   const IKxFrame& requisition, const WorkflowMessage& prefix, bool decided) {
    // Composed before logging, while the requisition still holds the error that is passed on at
    // the end.
    const std::string entry =
        messageText(session, prefix.id, prefix.text) + utility::required(requisition.Error()).Description();
    // After a decision the entry takes the direct route of logDecision, otherwise the one through
    // the requisition component.
    if (decided) {
        logDecision(session, reqId, entry);
    } else {
        LogToReqLog(session, reqId, entry);
    }
    utility::raiseFailureOf(requisition);
}

// One mail of the given message to the approver of each step of the list (ReqID, SeqNum), in list order.
void Workflow::notifySteps(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<ado::Recordset>& steps,
                           std::int16_t message, bool decided) {
    if (ado::holdsNoRow(steps)) return;
    // Set to the first row because the list may arrive already read through. The requisition is
    // taken from each row and not from the caller.
    for (steps->MoveFirst(); !steps->Eof(); steps->MoveNext()) {
        const std::int32_t reqId = Util::NullToLong(steps->Collect(Variant("ReqID")));
        const std::int32_t seqNum = Util::NullToLong(steps->Collect(Variant("SeqNum")));
        if (decided) {
            notifyOfDecision(session, reqId, seqNum, kToApprover, message);
        } else {
            notify(session, reqId, seqNum, kToApprover, message);
        }
    }
}

// The approver, a delegate in force, or a user whose approve scope covers the approver's organization; a
// delegate only through delegations the requisitioner did not save, and told so when that is why.
void Workflow::requireDecider(const std::shared_ptr<IKxSession>& session, IApproval& step, std::int32_t requisitioner) {
    const std::int32_t approver = Util::NullToLong(step.Property("ApproverID"));
    const std::int32_t approverBorg = Util::NullToLong(step.Property("ApproverBorgID"));
    // Returning quietly means the user may decide; otherwise the refusal below raises.
    if (mayDecideFor(session, approver, approverBorg, requisitioner)) return;
    refuse(session, kNotTheDeciderCode, deciderRefusal(session, approver, approverBorg, requisitioner, kNotTheDecider));
}

void Workflow::refuseUndecidable(const std::shared_ptr<IKxSession>& session, const DecisionKind& kind,
                                 std::int32_t reqId, std::int32_t status) {
    // Needs no break after a refusal, since refuse raises. A pending or waiting step falls to the
    // default and may go on to the later checks.
    switch (status) {
        case db::kStepApproved: refuse(session, kApprovedCode, kind.approved);
        case db::kStepRejected: refuse(session, kRejectedCode, kind.rejected);
        case db::kStepSuspended:
            // A step can be suspended for two reasons, and one more query tells them apart: an
            // answer above 0 gives the "taken back" message, 0 the one about another user.
            refuse(session, kSuspendedCode,
                   outputOf(session, "Approval_Sel_TakenBack", {Variant(reqId)}) > 0 ? kind.takenBack : kind.suspended);
        default: break;
    }
}

// The step's record refused the decision because another one came first: the same refusal as if
// it had been seen when the step was read.
void Workflow::refuseLateDecision(const std::shared_ptr<IKxSession>& session, const DecisionKind& kind,
                                  const IApproval& step) {
    // The step's record reports in the numbers of the approval table, whichever decision was
    // tried; the refusal then uses the text of the actual kind. During a rejection, an error
    // vbObjectError + 12079 thus becomes code 11 with message 12084.
    const std::int32_t number = utility::required(step.Error()).Number();
    if (number == vbObjectError + kApproval.approved.id) refuse(session, kApprovedCode, kind.approved);
    if (number == vbObjectError + kApproval.rejected.id) refuse(session, kRejectedCode, kind.rejected);
    if (number == vbObjectError + kApproval.suspended.id) refuse(session, kSuspendedCode, kind.suspended);
    if (number == vbObjectError + kApproval.takenBack.id) refuse(session, kSuspendedCode, kind.takenBack);
    if (number == vbObjectError + kApproval.noStep.id) refuse(session, kNoStepCode, kind.noStep);
    // Other errors are no late decision and pass on unchanged, without a business code.
    utility::raiseFailureOf(step);
}

// Steps shared by Approve and Reject: the checks, then the decision stored with the step and the
// chain moved on in one transaction. Returns the steps whose status the decision changed; the log
// text is written to logText.
std::shared_ptr<ado::Recordset> Workflow::recordDecision(const std::shared_ptr<IKxSession>& p_Session,
                                                         const DecisionKind& kind, std::int32_t reqId,
                                                         std::int32_t seqNum, const std::string& comments,
                                                         IApproval& step, std::string& logText) {
    auto& session = utility::required(p_Session);
    // The step read after the question travels with it (ado::ReadAhead.h).
    const ado::ReadAhead stepRead("Approval_Sel", {Variant(reqId), Variant(seqNum)});
    // The checks run from the general to the particular, and the first that fails sets the code:
    // privilege, the step's existence, its status, the user's own requisition, then pending and
    // decider.
    if (!holdsApprovePrivilege(p_Session)) refuse(p_Session, kNoApprovePrivilegeCode, kind.noPrivilege);
    if (!readStepWithoutLines(step, p_Session, reqId, seqNum)) {
        // A missing step and a refused read both come back as false, so the reason has to be
        // looked up before the failure may be passed on.
        if (step.NoRows()) refuse(p_Session, kNoStepCode, kind.noStep);
        // A caller who may neither read the chain nor decide the step: the engine's own refusal, or the step's
        // when a delegation the requisitioner saved is what it refused.
        if (step.ReturnCode() == kNotTheDeciderCode) {
            const bool delegated =
                utility::required(step.Error()).Number() == vbObjectError + kDelegatedByRequisitioner.id;
            refuse(p_Session, kNotTheDeciderCode, delegated ? kDelegatedByRequisitioner : kNotTheDecider);
        }
        utility::raiseFailureOf(step);
    }
    // Asked before the questions about the person: on a closed step the user learns that it was
    // decided, not that he may not decide it.
    const std::int32_t status = Util::NullToLong(step.Property("ApprovalStatusID"));
    refuseUndecidable(p_Session, kind, reqId, status);
    // Whatever their scope, a requisitioner never decides a step of their own requisition. The library's
    // own step holds the requisitioner its row was read with; a replacement class's is read.
    const bool ownStep = dynamic_cast<Approval*>(&step) != nullptr;
    const DecisionReadsAhead ahead(!ownStep);
    const std::int32_t requisitioner =
        ownStep ? Util::NullToLong(step.Property("RequisitionerID")) : chainOwner(p_Session, reqId).requisitionerId;
    if (requisitioner == session.UserID()) refuse(p_Session, kNotTheDeciderCode, kOwnRequisition);
    // With the older rule in force, a waiting step can be decided as well and the user's tie to
    // the approver is not asked. The ban on deciding one's own requisition stands above this and
    // holds in both cases.
    if (!wf::anyApproverDecides(p_Session)) {
        if (status != db::kStepPending) refuse(p_Session, kNotPendingCode, kNotPending);
        requireDecider(p_Session, step, requisitioner);
    }

    const std::string approverName = text(step.Property("ApproverName"));
    // Only the named approver counts as such here; a delegate gets the wording for another user.
    const bool byApprover = Util::NullToLong(step.Property("ApproverID")) == session.UserID();
    // Comments of nothing but blanks count as none and select the shorter wording.
    const std::string trimmed = vb::Trim(comments);
    const Variant actor(session.UserName()), approver(approverName), said(trimmed);
    std::string stepComment;
    // The step's comment names who acted, the log names for whom. If user A approves for approver
    // B with "ok", the step gets "Approved by A with comments: ok" and the log "Approved for B
    // with comments: ok". An approver acting himself without comments leaves the step's comment
    // empty.
    if (byApprover) {
        if (!trimmed.empty())
            stepComment = messageText(p_Session, kind.ownComments.id, kind.ownComments.text, {{said}});
        logText = trimmed.empty()
                      ? messageText(p_Session, kind.logOwn.id, kind.logOwn.text)
                      : messageText(p_Session, kind.logOwnWithComments.id, kind.logOwnWithComments.text, {{said}});
    } else {
        stepComment = trimmed.empty() ? messageText(p_Session, kind.byOther.id, kind.byOther.text, {{actor}})
                                      : messageText(p_Session, kind.byOtherWithComments.id,
                                                    kind.byOtherWithComments.text, {{actor, said}});
        logText = trimmed.empty() ? messageText(p_Session, kind.logForOther.id, kind.logForOther.text, {{approver}})
                                  : messageText(p_Session, kind.logForOtherWithComments.id,
                                                kind.logForOtherWithComments.text, {{approver, said}});
    }

    const auto utils = create<IUtils>("KxUtility03.Utils");
    const Date now = utils->UniversalTime(p_Session);
    if (!utils->Success()) utility::raiseFailureOf(*utils);
    // These three change only the record in memory; decideReadStep stores them. A refused decision
    // leaves nothing behind, as Approve and Reject make a new record for each call.
    step.LetProperty("ApproveEndDate", Variant(now));
    step.LetProperty("Comments", Variant(stepComment));
    step.LetProperty("ApprovalStatusID", Variant(kind.status));

    std::shared_ptr<ado::Recordset> changed;
    // Must stay alive across the storing call below.
    const StepDecision deciding(utility::required(p_Session), reqId);
    if (!decideReadStep(step, p_Session, reqId, seqNum, kind.nextStatus, changed)) {
        // The approval completed a chain whose requisition no longer waits for it: the decision went
        // back with the mark it could not write, and the requisition's log says why.
        if (utility::required(step.Error()).Number() == vbObjectError + db::kChainEndNotAwaited)
            failWithLoggedError(p_Session, reqId, step, kind.errorPrefix, true);
        // Raises in every case, so the return below is reached only with a stored decision.
        refuseLateDecision(p_Session, kind, step);
    }
    return changed;
}

// The last approval of a chain, after the step's record marked the requisition approved with the
// decision: the requisition submitted, which makes its orders, and the requisitioner told.
void Workflow::finishChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    const auto requisition = requisitionObject();
    // Filled by the submission; the number is not used further.
    std::int32_t orders = 0;
    // The decider need not hold the right to submit: the submission knows the engine's hand-over by this.
    const utility::EngineHandOver handOver(utility::required(session), utility::documents::kRequisition, reqId);
    if (!requisition->SubmitReq(session, reqId, true, orders)) {
        // The approval itself is already stored at this point. Approve then ends with the
        // submission's error, and neither the closing log entry nor the final mail is written.
        failWithLoggedError(session, reqId, *requisition, kApproval.errorPrefix, true);
    }
    logDecision(session, reqId, messageText(session, 12139, "The Requisition has finished all the approval steps."));
    // Takes the place of message 12813, which Approve sends for a step that does not end the
    // chain.
    notifyOfDecision(session, reqId, seqNum, kToRequisitioner, 12811);
}

bool Workflow::Approve(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                       const std::string& pstrComments, const Variant&) {
    return run("Approve", [&] {
        returnCode_ = 0;
        const auto step = create<IApproval>("KxWF03.Approval");
        std::string logText;
        const auto pending = recordDecision(p_Session, kApproval, plngReqID, plngSeqNum, pstrComments, *step, logText);
        // Logged only once the decision is stored, so a refused or failed one leaves no entry
        // claiming it.
        logDecision(p_Session, plngReqID, logText);
        // The steps that became pending through this approval; there can be none, for instance
        // after the last step.
        notifySteps(p_Session, pending, 12815, true);
        // Exactly one approval marks the requisition approved: the one that completed the chain.
        if (vb::CBool(step->Property("ReqApproved"))) {
            finishChain(p_Session, plngReqID, plngSeqNum);
        } else {
            // Tells the requisitioner of the step. Whether this mail really goes out may hang on
            // the step's own switches, as EmailRecorder shows.
            notifyOfDecision(p_Session, plngReqID, plngSeqNum, kToRequisitioner, 12813);
        }
        return true;
    });
}

bool Workflow::Reject(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                      const std::string& pstrComments, const Variant&) {
    return run("Reject", [&] {
        returnCode_ = 0;
        const auto step = create<IApproval>("KxWF03.Approval");
        std::string logText;
        const auto suspended =
            recordDecision(p_Session, kRejection, plngReqID, plngSeqNum, pstrComments, *step, logText);
        // The step's record wrote the requisition's rejection with the decision, in its one transaction.
        logDecision(p_Session, plngReqID, logText);
        // These are the steps the rejection suspended; their approvers are told that nothing is
        // left to decide.
        notifySteps(p_Session, suspended, 12814, true);
        notifyOfDecision(p_Session, plngReqID, plngSeqNum, kToRequisitioner, 12812);
        return true;
    });
}

bool Workflow::Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, const Variant&) {
    return run("Cancel", [&] {
        returnCode_ = 0;
        const auto requisition = requisitionObject();
        // The requisition's own cancellation suspends its open steps: their approvers are told of the steps that
        // were open before it.
        const std::vector<std::int32_t> closing = openSteps(p_Session, plngReqID);
        if (!requisition->Cancel(p_Session, plngReqID)) {
            failWithLoggedError(p_Session, plngReqID, *requisition, {12150, "Error: "});
        }
        // Reached only if the cancellation went through, as the branch above raises.
        LogToReqLog(p_Session, plngReqID, messageText(p_Session, 12149, "The requisition was cancelled."));
        // A requisition class of an installation's own may leave them open.
        const auto data = executor(p_Session);
        data->SqlExecSpRs("Approval_Upd_SuspendedStatus", {{Variant(plngReqID), Variant(db::kStepSuspended)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        // Mailed last, after both the cancellation and the suspension succeeded, from the list
        // taken before them.
        for (const std::int32_t seqNum : closing) notify(p_Session, plngReqID, seqNum, kToApprover, 12818);
        return true;
    });
}

// With step 1 approved, 2 pending and 3 waiting, the answer is 2 and 3. Cancel has to ask before
// it changes anything, because afterwards these steps can no longer be told from ones suspended
// earlier.
std::vector<std::int32_t> Workflow::openSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    const auto data = executor(session);
    const auto steps = data->SqlExecSpRs("Approval_Lst", {{Variant(reqId), Variant(0)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    std::vector<std::int32_t> open;
    if (ado::holdsNoRow(steps)) return open;
    for (steps->MoveFirst(); !steps->Eof(); steps->MoveNext()) {
        const std::int32_t status = Util::NullToLong(steps->Collect(Variant("ApprovalStatusID")));
        if (status == db::kStepPending || status == db::kStepWaiting)
            open.push_back(Util::NullToLong(steps->Collect(Variant("SeqNum"))));
    }
    return open;
}

// The checks come first and a single procedure call then does the placing, so a refusal leaves the
// chain as it was.
bool Workflow::addApprover(const AdHocKind& kind, const std::shared_ptr<IKxSession>& p_Session, std::int32_t reqId,
                           std::int32_t seqNum, std::int32_t approverId, std::int32_t approverBorgId) {
    return run(kind.member, [&] {
        returnCode_ = 0;
        auto& session = utility::required(p_Session);
        // Only those with a part in the requisition change its chain (and so who is mailed about it).
        if (!mayChangeChain(p_Session, reqId)) refuse(p_Session, kNoApprovePrivilegeCode, kind.noPrivilege);
        // Whoever adds them, a requisitioner never approves their own requisition.
        if (isRequisitioner(p_Session, reqId, approverId)) refuse(p_Session, kNotTheDeciderCode, kOwnRequisition);
        // Covers approvers and reviewers alike: one person has at most one part in a requisition.
        if (involved(p_Session, reqId, approverId)) refuse(p_Session, kAlreadyInvolvedCode, kind.alreadyInvolved);
        VariantList values{Variant(reqId)};
        // The values are passed by position. AddBefore sends requisition, step, organization,
        // adding user and approver; the chain kinds send the same list without the step.
        if (kind.nextToStep) values.push_back(Variant(seqNum));
        values.insert(values.end(), {Variant(approverBorgId), Variant(session.UserID()), Variant(approverId)});
        const std::int32_t newStep = outputOf(p_Session, kind.procedure, std::move(values));
        // The procedure's output is the new step's number, which the notifier needs to find the
        // addressee.
        if (kind.mailsApprover) notify(p_Session, reqId, newStep, kToApprover, 12815);
        return true;
    });
}

bool Workflow::AddBefore(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                         std::int32_t plngApproverID, std::int32_t plngApproverBorgID, const Variant&) {
    return addApprover(kAddBefore, p_Session, plngReqID, plngSeqNum, plngApproverID, plngApproverBorgID);
}

bool Workflow::AddAfter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                        std::int32_t plngApproverID, std::int32_t plngApproverBorgID, const Variant&) {
    return addApprover(kAddAfter, p_Session, plngReqID, plngSeqNum, plngApproverID, plngApproverBorgID);
}

bool Workflow::AddBeforeApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                      std::int32_t plngApproverID, std::int32_t plngApproverBorgID, const Variant&) {
    // The 0 is a filler: this kind is not placed next to a step, so addApprover does not pass it
    // on.
    return addApprover(kAddBeforeChain, p_Session, plngReqID, 0, plngApproverID, plngApproverBorgID);
}

bool Workflow::AddAfterApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                     std::int32_t plngApproverID, std::int32_t plngApproverBorgID, const Variant&) {
    return addApprover(kAddAfterChain, p_Session, plngReqID, 0, plngApproverID, plngApproverBorgID);
}

bool Workflow::AddParallelApprovalChain(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                        std::int32_t plngApproverID, std::int32_t plngApproverBorgID, const Variant&) {
    return addApprover(kAddParallel, p_Session, plngReqID, 0, plngApproverID, plngApproverBorgID);
}

bool Workflow::AddReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                           std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID, const Variant&) {
    return run("AddReviewer", [&] {
        const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
        returnCode_ = 0;
        constexpr Text noReviewPrivilege{12088, "User does not have Approve Requisition privilege to Review Approval."};
        // The caller first, then the reviewer: everything is checked before the row is written.
        if (!mayChangeChain(p_Session, plngReqID)) refuse(p_Session, kNoReviewPrivilegeCode, noReviewPrivilege);
        // The privilege is asked of the reviewer in the organization he is added under, not of the
        // caller.
        if (!holdsPrivilege(p_Session, plngReviewerBorgID, plngReviewerID, "bac")) {
            refuse(p_Session, kNoReviewPrivilegeCode, noReviewPrivilege);
        }
        if (involved(p_Session, plngReqID, plngReviewerID))
            refuse(p_Session, kAlreadyInvolvedCode, {12089, kAlreadyInvolvedText});
        // Read before the insertion, so that a failure here leaves no reviewer stored without his
        // mail.
        const std::int32_t status = chainOwner(p_Session, plngReqID).status;
        if (!review->Insert(p_Session, plngReqID, plngReviewerID, plngReviewerBorgID))
            utility::raiseFailureOf(*review, utility::FailureSource::Empty);
        // Before the requisition awaits approval no mail goes out; NotifyPendingApprovers will
        // write to the reviewers when the chain is submitted.
        if (status == db::kReqAwaitingApproval) {
            notify(p_Session, plngReqID, 0, kToReviewer, 12817, plngReviewerID, plngReviewerBorgID);
        }
        return true;
    });
}

bool Workflow::AddComments(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                           const std::string& pstrComments, const Variant&) {
    return run("AddComments", [&] {
        const auto data = executor(p_Session);
        constexpr Text noPrivilege{12100, "User does not have Approve Requisition privilege to Review Approval."};
        // Two refusals with the same code and text: the caller needs the approve privilege and
        // also the right to read this chain.
        if (!holdsApprovePrivilege(p_Session)) refuse(p_Session, kNoReviewPrivilegeCode, noPrivilege);
        // Comments go to the requisition's log: only from those who may read its chain.
        if (!mayReadChain(p_Session, plngReqID)) refuse(p_Session, kNoReviewPrivilegeCode, noPrivilege);
        const std::string trimmed = vb::Trim(pstrComments);
        // Blanks alone are refused, so no empty entry reaches the log.
        if (trimmed.empty()) refuse(p_Session, kNoCommentsCode, {12101, "Please enter your comments."});
        const std::string text = messageText(p_Session, 12151, "Comments: @1", {{Variant(trimmed)}});
        // The same worded text goes to the requisition's log first and then to the caller's own
        // review row.
        LogToReqLog(p_Session, plngReqID, text);
        if (!data->SqlExecSp("ApprovalReview_Upd_Comments",
                             {{Variant(plngReqID), Variant(utility::required(p_Session).UserID()), Variant(text)}})) {
            utility::raiseFailureOf(*data);
        }
        return true;
    });
}

bool Workflow::IsApprover(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                          std::int32_t plngApproverID, const Variant&) {
    return counts("IsApprover", p_Session, plngReqID, "Approval_Approver_Exist",
                  {Variant(plngReqID), Variant(plngSeqNum), Variant(plngApproverID)});
}

bool Workflow::IsReviewer(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                          std::int32_t plngReviewerID, const Variant&) {
    return counts("IsReviewer", p_Session, plngReqID, "ApprovalReview_Reviewer_Exist",
                  {Variant(plngReqID), Variant(plngReviewerID)});
}

bool Workflow::IsSupervisorExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                 std::int32_t plngSeqNum, const Variant&) {
    // The public form of the question, with the check on reading the chain that
    // supervisorOfDueStep leaves out.
    return counts("IsSupervisorExist", p_Session, plngReqID, "Approval_Supervisor_Exist",
                  {Variant(plngReqID), Variant(plngSeqNum)});
}

bool Workflow::IsApprovalStatusExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                     std::int32_t plngApprovalStatusID, const Variant&) {
    return counts("IsApprovalStatusExist", p_Session, plngReqID, "Approval_Status_Exist",
                  {Variant(plngReqID), Variant(plngApprovalStatusID)});
}

std::int32_t Workflow::GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                        const Variant&) {
    return run("GetApprovalCount", [&] {
        // How many steps a chain has tells of the requisition: asked as a read of its steps is.
        if (!mayReadFoundChain(p_Session, p_lReqID)) refuse(p_Session, kNotTheDeciderCode, kNoChainRead);
        const auto steps = create<IApprovals>("KxWF03.Approvals");
        const std::int32_t count = steps->GetApprovalCount(p_Session, p_lReqID);
        // A count of 0 is a valid answer, so a failure is told by the flag and not by the number.
        if (!steps->Success()) utility::raiseFailureOf(*steps);
        return count;
    });
}

// The users who may be added as approvers: never the requisitioner; each holding the approve
// privilege, in the requisition's organization or with a scope over child organizations; each once.
std::shared_ptr<ado::Recordset> Workflow::GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                                     std::int32_t p_lReqID,
                                                                     const std::string& p_sSearchName,
                                                                     const std::string& p_sSearchLogin,
                                                                     const Variant&) {
    return run<Outcome::FailureOnly>("GetApproverSearchResultsRs", [&] {
        setSuccess(false);
        auto& session = utility::required(p_objSession);
        auto result = std::make_shared<ado::Recordset>();
        // This recordset has no connection behind it. ADO wants the client cursor for that, and
        // the fields have to be appended before it is opened.
        result->setCursorLocation(ado::adUseClient);
        // Sized as the user table's login and name columns, so no user found is refused.
        result->Fields()->Append("SysUserID", ado::adInteger);
        result->Fields()->Append("SysUserBorgID", ado::adInteger);
        result->Fields()->Append("LoginID", ado::adVarWChar, 50);
        result->Fields()->Append("SysUserName", ado::adVarWChar, 100);
        result->Open();

        const auto data = executor(p_objSession);
        const auto candidates = data->SqlExecSpRs(
            "BorgUser_Lst_AvailAprSearch",
            {{Variant(p_lReqID), Variant(vb::Trim(p_sSearchName)), Variant(vb::Trim(p_sSearchLogin))}});
        setSuccess(data->Success());
        if (!data->Success()) utility::raiseFailureOf(*data);

        const auto requisition = create<IRequisition>("KxReq03.Requisition");
        // The header gives the organization and the requisitioner that each candidate is compared
        // with.
        if (!requisition->GetHeader(p_objSession, p_lReqID, true)) utility::raiseFailureOf(*requisition);
        const std::int32_t reqBorg = Util::NullToLong(requisition->Header()->Property("BorgID"));
        const std::int32_t requisitioner = Util::NullToLong(requisition->Header()->Property("RequisitionerID"));

        if (candidates) {
            utility::PrivilegeQuestion question;
            std::set<std::int32_t> listed;
            for (; !candidates->Eof(); candidates->MoveNext()) {
                const std::int32_t user = Util::NullToLong(candidates->Collect(Variant("SysUserID")));
                const std::int32_t borg = Util::NullToLong(candidates->Collect(Variant("BorgID")));
                // A user enters listed only once he has passed. If his first row fails, a later
                // row under another organization still gets its chance; after a pass, his further
                // rows are skipped.
                if (user == requisitioner || listed.count(user)) continue;
                question.database(session.ConnectionString());
                question.about({user, borg});
                if (!question.holds("bac")) continue;
                // With the requisition in organization 3, a candidate from 3 passes with any
                // scope, while one from 8 needs a scope above 1.
                if (borg != reqBorg && vb::CInt(Variant(question.scope("bac"))) <= 1) continue;
                listed.insert(user);
                result->AddNew();
                result->setCollect(Variant("SysUserID"), Variant(user));
                result->setCollect(Variant("SysUserBorgID"), Variant(borg));
                result->setCollect(Variant("LoginID"), candidates->Collect(Variant("LoginID")));
                result->setCollect(Variant("SysUserName"), candidates->Collect(Variant("Name")));
                result->Update();
            }
        }
        // Adding rows leaves the recordset on the last one. The test is needed because MoveFirst
        // on an empty recordset is an error in ADO.
        if (!ado::holdsNoRow(*result)) result->MoveFirst();
        setSuccess(true);
        return result;
    });
}

// Asks every custom approver rule of a database to clean up after itself; the first that fails ends
// the pass. Rules are created by ProgID directly: a replacement registered with the factory is not used.
bool Workflow::CustomTriggerAdminCleanup(const std::string& p_Session, const Variant&) {
    // Takes a text and no session object, and hands it unchanged to the template list and to each
    // rule.
    return run<Outcome::FailureOnly>("CustomTriggerAdminCleanup", [&] {
        const auto templates = create<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
        const auto rules = templates->GetListCustomRs(p_Session);
        if (!templates->Success()) utility::raiseFailureOf(*templates);
        for (auto* rs = rules.get(); rs && !rs->Eof(); rs->MoveNext()) {
            const std::string progId = text(rs->Collect(Variant("ProgID")));
            // An ill-formed id is passed over here, where addTemplateSteps raises an error for it:
            // one bad entry should not keep the other rules from cleaning up.
            if (progId.size() < 3 || progId.find('.') == std::string::npos) continue;
            const auto rule = queryInterface<ITriggerInterface>(createObject(progId));
            // Rules handled before a failing one have already cleaned up, and nothing here takes
            // that back.
            if (!rule->CleanUpApprovers(p_Session)) utility::raiseFailureOf(*rule);
        }
        return true;
    });
}

}  // namespace kx::wf
