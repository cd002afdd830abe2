#include "Server/KxWF/Workflow.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/WorkflowCollection.h"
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

constexpr std::int32_t kWaiting = 4;
constexpr std::int32_t kPending = 3;
constexpr std::int32_t kToApprover = 2;
constexpr std::int32_t kToReviewer = 3;
constexpr std::int32_t kNoReviewers = 7;  // the review list's answer for a requisition without reviewers

constexpr Date kNotYetBegun{-36522.0};  // 1 January 1800
constexpr Date kNotYetDue{767011.0};    // 1 January 4000

const char* const kAdHocProcedures[] = {"Approval_AddBeforeApproval", "Approval_AddAfterApproval",
                                        "Approval_AddParallelApproval"};

// A 16-bit count or sequence number one higher; beyond 32767 the overflow error.
std::int16_t nextOf(std::int16_t value) {
    if (value == INT16_MAX) raiseVbError(vbErrOverflow);
    return static_cast<std::int16_t>(value + 1);
}

Variant column(ado::Recordset& rs, const char* name) { return rs.Collect(Variant(std::string(name))); }

bool hasRows(const std::shared_ptr<ado::Recordset>& rs) { return rs && !(rs->Bof() && rs->Eof()); }

// The removal lists name users between " [ " and " ] ".
void listName(std::string& list, const std::string& name) { list += " [ " + name + " ] "; }

}  // namespace

struct Workflow::Chain {
    struct Step {
        std::int32_t seq;
        std::int32_t type;
        std::int32_t approver;
        std::shared_ptr<IApproval> record;
    };
    Settings settings;
    Date created;
    std::shared_ptr<IApprovals> approvals;
    std::shared_ptr<IApprovalItems> items;
    std::vector<Step> steps;
    std::set<std::pair<std::int32_t, std::int32_t>> covered;  // (step, line)
    std::int16_t nextSeq = 1;
};

struct Workflow::Rebuild {
    struct AdHoc {
        std::int32_t approver;
        std::int32_t borg;
        std::int32_t type;
    };
    std::vector<AdHoc> kept;
    std::vector<std::int32_t> droppedReviewers;
    std::int16_t adHocCount = 0;
    std::string inCore;  // ad hoc approvers who now approve or review as part of the chain
    std::string adHocOutside;
    std::string reviewersOutside;
};

Workflow::Workflow() : ClassFrame({"Workflow", std::string(kWorkflowTitle)}) {}

void Workflow::raiseOwnError() { utility::raiseFailureOf(*this); }

bool Workflow::BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                    bool p_bPreview, std::int16_t& p_iApprovalsCount, const Variant&) {
    std::int16_t count = 0;
    const bool built = run("BuildApprovalProcess", [&] {
        setSuccess(false);
        if (p_lReqID <= 0) raiseMessage(p_Session, kReqIdRequired, "ReqID is required!");
        if (!p_Session) raiseMessage(p_Session, kNoSession, "No Active Session!");
        Settings settings;
        if (!GetAppIniData(p_Session, settings)) raiseOwnError();
        const Chain chain = buildChain(p_Session, p_lReqID, settings);
        const Rebuild rebuild = planRebuild(p_Session, p_lReqID, chain);
        count = static_cast<std::int16_t>(chain.steps.size());
        for (std::int16_t i = 0; i < rebuild.adHocCount; ++i) count = nextOf(count);
        if (!SaveApprovalProcess(p_Session, p_lReqID, chain, rebuild, p_bPreview)) raiseOwnError();
        reportRemovals(p_Session, rebuild, p_bPreview);
        if (p_bPreview) return true;
        if (!SetPending(p_Session, p_lReqID)) raiseOwnError();
        if (!NotifyPendingApprovers(p_Session, p_lReqID)) raiseOwnError();
        return true;
    });
    p_iApprovalsCount = built ? count : 0;
    return built;
}

Workflow::Chain Workflow::buildChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                     const Settings& settings) {
    Chain chain;
    chain.settings = settings;
    const auto utils = create<IUtils>("KxUtility03.Utils");
    chain.created = utils->UniversalTime(session);
    if (!utils->Success()) utility::raiseFailureOf(*utils);
    const auto templates = create<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    if (!templates->GetList(session, reqId)) utility::raiseFailureOf(*templates);
    chain.approvals = create<IApprovals>("KxWF03.Approvals");
    chain.items = create<IApprovalItems>("KxWF03.ApprovalItems");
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
    if (!hasRows(approvers)) return;
    std::int32_t requisitioner = 0;
    if (!GetRequisitionerID(session, reqId, requisitioner)) raiseOwnError();
    bool templateHasStep = false;
    for (approvers->MoveFirst(); !approvers->Eof(); approvers->MoveNext()) {
        const std::int32_t approver = vb::CLng(column(*approvers, "ApproverID"));
        if (approver == requisitioner) continue;
        const Chain::Step* held = nullptr;
        for (const auto& step : chain.steps) {
            if (step.type == type && step.approver == approver) {
                held = &step;
                break;
            }
        }
        std::int32_t seq = held ? held->seq : chain.nextSeq;
        if (!held) {
            const auto step = create<IApproval>("KxWF03.Approval");
            const std::int32_t prev = parallel || !templateHasStep ? 0 : chain.nextSeq - 1;
            const std::int32_t next = parallel ? 0 : chain.nextSeq + 1;
            const Settings& s = chain.settings;
            const std::pair<const char*, Variant> values[] = {
                {"ReqID", Variant(reqId)},
                {"SeqNum", Variant(seq)},
                {"ApprovalTypeID", Variant(type)},
                {"AdHocTypeID", Variant(0)},
                {"SubmitterID", Variant(utility::required(session).UserID())},
                {"ApproverID", Variant(approver)},
                {"ApproverBorgID", Variant(vb::CLng(column(*approvers, "ApproverBorgID")))},
                {"ApprovalStatusID", Variant(kWaiting)},
                {"PrevSeqNum", Variant(prev)},
                {"NextSeqNum", Variant(next)},
                {"SubmitterNotify", Variant(s.submitterNotify != 0)},
                {"SubmitterNotifySteps", Variant(s.submitterNotifySteps != 0)},
                {"ApproverNotify", Variant(s.approverNotify != 0)},
                {"ReNotifyCount", Variant(s.reNotifyCount)},
                {"NextNotifyDate", Variant(kNotYetDue)},
                {"ApproveBeginDate", Variant(kNotYetBegun)},
                {"ApproveEndDate", Variant(kNotYetDue)},
                {"ReNotifyTimeOut", Variant(s.reNotifyTimeOut)},
                {"EscalationTimeOut", Variant(s.escalationTimeOut)},
                {"NextEscalationDate", Variant(kNotYetDue)},
                {"ApprovalCreateDate", Variant(chain.created)},
                {"Comments", Variant(std::string())},
            };
            for (const auto& [name, value] : values) step->LetProperty(name, value);
            chain.approvals->Add(step, "");
            if (!chain.approvals->Success()) utility::raiseFailureOf(*chain.approvals);
            chain.steps.push_back({seq, type, approver, step});
            templateHasStep = true;
        }
        const auto lines = rule->GetLineNumsRs(session, reqId, column(*approvers, "TriggerSpecificParam"));
        if (!rule->Success()) utility::raiseFailureOf(*rule);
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
        if (!held) chain.nextSeq = nextOf(chain.nextSeq);
    }
    if (!chain.steps.empty()) chain.steps.back().record->LetProperty("NextSeqNum", Variant(0));
}

// Read before anything is written, so that a refusal here (the requisition's edit lock, a missing
// user) leaves the stored chain, its ad hoc approvers and the reviewers as they were.
Workflow::Rebuild Workflow::planRebuild(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                        const Chain& chain) {
    Rebuild plan;
    const auto adHoc = GetAdHocApprovalsRs(session, reqId);
    if (!Success()) raiseOwnError();
    const auto ancestors = GetParentBorgs(session, reqId);
    if (!Success()) raiseOwnError();
    setSuccess(false);
    const auto nameOf = [&](std::int32_t user) {
        std::string name = GetUserName(session, user);
        if (!Success()) raiseOwnError();
        setSuccess(false);
        return name;
    };
    const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
    const auto reviewerRows = review->GetListRs(session, reqId, 0);
    if (!review->Success() && review->ReturnCode() != kNoReviewers) utility::raiseFailureOf(*review);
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
        if (!ValidateApproverReviewer(row.borg, ancestors)) {
            listName(plan.adHocOutside, nameOf(row.approver));
            continue;
        }
        if (row.type < 1 || row.type > 3) raiseMessage(session, kAdHocNotKept, "Unable to preserve Ad Hoc approvals.");
        if (!inChain.insert(row.approver).second) {
            listName(plan.inCore, nameOf(row.approver));
            continue;
        }
        plan.kept.push_back(row);
    }
    for (const auto& [reviewer, borg] : reviewers) {
        if (ValidateApproverReviewer(borg, ancestors)) continue;
        listName(plan.reviewersOutside, nameOf(reviewer));
        plan.droppedReviewers.push_back(reviewer);
    }
    return plan;
}

void Workflow::reportRemovals(const std::shared_ptr<IKxSession>& session, const Rebuild& rebuild, bool preview) {
    std::string text;
    std::int16_t number = 0;
    const auto add = [&](const std::string& list, std::int16_t message, const std::string& defaultText) {
        if (vb::Trim(list).empty()) return;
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
    if (!preview) {
        text += "  " + messageText(session, kSubmitAgain,
                                   "Please submit again if no replacement ad hoc approvers and/or reviewers are "
                                   "required, or preview to add replacement ad hoc approvers/reviewers.");
    }
    raiseError(vbObjectError + number, "", vb::Trim(text));
}

bool Workflow::GetAppIniData(const std::shared_ptr<IKxSession>& session, Settings& settings) {
    return run<Outcome::FailureOnly>("GetAppIniData", [&] {
        const auto ini = create<IAppIni>("KxUtility03.AppIni");
        const auto rows = ini->GetSection(session, kApplication, kSection);
        if (!ini->Success()) utility::raiseFailureOf(*ini);
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext()) {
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

bool Workflow::GetRequisitionerID(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                  std::int32_t& requisitionerId) {
    return run<Outcome::FailureOnly>("GetRequisitionerID", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        ParamArray args{{Variant(reqId), Variant(requisitionerId)}};
        if (!data->SqlExecSpOut("Req_Sel_RequisitionerID", args)) utility::raiseFailureOf(*data);
        requisitionerId = vb::CLng(args.items.back());
        return true;
    });
}

std::string Workflow::GetUserName(const std::shared_ptr<IKxSession>& session, std::int32_t userId) {
    return run<Outcome::FailureOnly>("GetUserName", [&] {
        setSuccess(false);
        const auto user = create<ISysUser>("KxCom03.SysUser");
        user->LetProperty("SysUserID", Variant(userId));
        if (!user->GetData(session)) utility::raiseFailureOf(*user);
        std::string name = vb::CStr(user->Property("Name"));
        setSuccess(true);
        return name;
    });
}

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
    return run<Outcome::FailureOnly>("ValidateApproverReviewer", [&] {
        setSuccess(false);
        if (borgs.empty()) raiseVbError(vbErrSubscriptOutOfRange);
        setSuccess(true);
        return std::find(borgs.begin(), borgs.end(), borgId) != borgs.end();
    });
}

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
        setSuccess(true);
        return rows;
    });
}

bool Workflow::SaveApprovalProcess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const Chain& chain,
                                   const Rebuild& rebuild, bool preview) {
    std::shared_ptr<IMDataAccess> data;
    const auto check = [&](bool done, const IKxFrame& component) {
        if (!done) utility::raiseFailureOf(component);
        if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
    };
    return run<Outcome::FailureOnly>(
        "SaveApprovalProcess",
        [&] {
            data = create<IMDataAccess>("KxUtility03.MDataAccess");
            data->setConnString(utility::required(session).ConnectionString());
            if (!data->ConnectionOpen(" ")) utility::raiseFailureOf(*data);
            data->BeginTrans();
            // The first delete takes the requisition's key lock: a concurrent build, decision or
            // activation of the same chain waits for this transaction.
            check(chain.items->DeleteWithinTrans(data, reqId), *chain.items);
            if (preview) {
                const auto steps = data->SqlExecSpRs("Approval_Lst", {{Variant(reqId), Variant(0)}});
                if (!data->Success()) utility::raiseFailureOf(*data);
                for (auto* rs = steps.get(); rs && !rs->Eof(); rs->MoveNext()) {
                    if (Util::NullToLong(column(*rs, "ApprovalStatusID")) == kWaiting) continue;
                    data->RollbackTrans();
                    return true;
                }
                if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            }
            check(chain.approvals->DeleteWithinTrans(data, reqId), *chain.approvals);
            check(chain.approvals->InsertWithinTrans(session, data), *chain.approvals);
            check(chain.items->InsertWithinTrans(session, data), *chain.items);
            for (const auto& row : rebuild.kept) {
                ParamArray args{{Variant(reqId), Variant(row.borg), Variant(utility::required(session).UserID()),
                                 Variant(row.approver), Variant(0)}};
                check(data->SqlExecSpOut(kAdHocProcedures[row.type - 1], args), *data);
            }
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
            if (data) data->RollbackTrans();
        });
}

bool Workflow::SetPending(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return run<Outcome::FailureOnly>("SetPending", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        if (!data->SqlExecSp("Approval_Upd_Pending", {{Variant(reqId)}})) utility::raiseFailureOf(*data);
        return true;
    });
}

bool Workflow::NotifyPendingApprovers(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return run<Outcome::Untouched>("NotifyPendingApprovers", [&] {
        bool anyStep = false;
        {
            const auto approvals = create<IApprovals>("KxWF03.Approvals");
            const auto steps = approvals->GetListRs(session, reqId, 0);
            if (!approvals->Success()) utility::raiseFailureOf(*approvals);
            for (auto* rs = steps.get(); rs && !rs->Eof(); rs->MoveNext()) {
                if (Util::NullToLong(column(*rs, "ApprovalStatusID")) == kPending) {
                    notify(session, reqId, vb::CLng(column(*rs, "SeqNum")), kToApprover, kMailApprover);
                }
                anyStep = true;
            }
        }
        if (!anyStep) return true;
        const auto review = create<IApprovalReview>("KxWF03.ApprovalReview");
        const auto reviewers = review->GetListRs(session, reqId, 0);
        if (!review->Success()) {
            if (review->ReturnCode() != kNoReviewers) utility::raiseFailureOf(*review);
            return true;
        }
        for (auto* rs = reviewers.get(); rs && !rs->Eof(); rs->MoveNext()) {
            notify(session, reqId, 0, kToReviewer, kMailReviewer, vb::CLng(column(*rs, "ReviewerID")),
                   vb::CLng(column(*rs, "ReviewerBorgID")));
        }
        return true;
    });
}

void Workflow::notify(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                      std::int32_t sendToWho, std::int16_t message, std::int32_t userId, std::int32_t borgId) {
    const auto notifier = create<IEmailNotifier>("KxWF03.EmailNotifier");
    if (!notifier->EmailNotifier(session, reqId, seqNum, sendToWho, message, userId, borgId, "")) {
        utility::raiseFailureOf(*notifier);
    }
}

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

bool Workflow::AddAfter(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        const Variant&) {
    return false;
}
bool Workflow::AddAfterApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                     const Variant&) {
    return false;
}
bool Workflow::AddBefore(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const Variant&) {
    return false;
}
bool Workflow::AddBeforeApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                      const Variant&) {
    return false;
}
bool Workflow::AddComments(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&, const Variant&) {
    return false;
}
bool Workflow::AddParallelApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                        const Variant&) {
    return false;
}
bool Workflow::AddReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                           const Variant&) {
    return false;
}
bool Workflow::Approve(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                       const Variant&) {
    return false;
}
bool Workflow::Cancel(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) { return false; }
bool Workflow::CustomTriggerAdminCleanup(const std::string&, const Variant&) { return false; }
std::int32_t Workflow::GetApprovalCount(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) { return 0; }
std::shared_ptr<ado::Recordset> Workflow::GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                                     const std::string&, const std::string&,
                                                                     const Variant&) {
    return nullptr;
}
bool Workflow::IsApprovalStatusExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::IsApprover(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                          const Variant&) {
    return false;
}
bool Workflow::IsReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::IsSupervisorExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) {
    return false;
}
bool Workflow::Reject(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                      const Variant&) {
    return false;
}

}  // namespace kx::wf
