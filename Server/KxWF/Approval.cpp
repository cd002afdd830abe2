#include "Server/KxWF/Approval.h"

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ApprovalItems.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkFlowModule.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;
using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

FieldSpec readOnly(const char* name, FieldType type = FieldType::Text) {
    return {name, name, type, TextRule::TrimLeading, false};
}

// In the order a step's row is read; the reviewer's values and the requisition's amount last.
const std::vector<FieldSpec> kFields = {
    {"ReqID", FieldType::Long},
    {"SeqNum", FieldType::Long},
    {"ApprovalTypeID", FieldType::Long},
    {"AdHocTypeID", FieldType::Long},
    {"SubmitterID", FieldType::Long},
    {"ApproverID", FieldType::Long},
    {"ApproverBorgID", FieldType::Long},
    {"ApprovalStatusID", FieldType::Long},
    {"PrevSeqNum", FieldType::Long},
    {"NextSeqNum", FieldType::Long},
    {"SubmitterNotify", FieldType::BooleanInInteger},
    {"SubmitterNotifySteps", FieldType::BooleanInInteger},
    {"ApproverNotify", FieldType::BooleanInInteger},
    {"ReNotifyCount", FieldType::Long},
    {"NextNotifyDate", FieldType::Date},
    {"ApproveBeginDate", FieldType::Date},
    {"ApproveEndDate", FieldType::Date},
    {"ApprovalCreateDate", FieldType::Date},
    {"ReNotifyTimeOut", FieldType::Long},
    {"EscalationTimeOut", FieldType::Long},
    {"NextEscalationDate", FieldType::Date},
    {"Comments"},
    readOnly("ReqName"),
    readOnly("ReqCreateDate", FieldType::Date),
    readOnly("ReqJustification"),
    readOnly("SubmitterName"),
    readOnly("SubmitterEmail"),
    readOnly("ApproverName"),
    readOnly("ApproverEmail"),
    readOnly("ApproverBorgName"),
    readOnly("ApprovalTypeCode"),
    readOnly("ApprovalTypeDesc"),
    readOnly("AdHocTypeCode"),
    readOnly("AdHocTypeDesc"),
    readOnly("ApprovalStatusCode"),
    readOnly("ApprovalStatusDesc"),
    readOnly("RequisitionerID", FieldType::Long),
    readOnly("RequisitionerName"),
    readOnly("RequisitionerEmail"),
    readOnly("ReqSubmitterID", FieldType::Long),
    readOnly("ReqSubmitterName"),
    readOnly("ReqSubmitterEmail"),
    readOnly("ReqBorgID", FieldType::Long),
    readOnly("ReqBorgName"),
    readOnly("ActedByID", FieldType::Long),  // who recorded the decision: the approver or a delegate
    readOnly("ReviewerID", FieldType::Long),
    readOnly("ReviewerName"),
    readOnly("ReviewerEmail"),
    readOnly("ReviewerBorgName"),
    {"ReqTotalAmount", "", FieldType::Currency, TextRule::TrimLeading, false},
    // Whether the last decision stored completed the chain and so marked the requisition approved.
    {"ReqApproved", "", FieldType::Boolean, TextRule::TrimLeading, false},
};

// The columns of "Approval_Sel": every field but the reviewer's and the amount.
const std::vector<std::string> kStepColumns = [] {
    std::vector<std::string> columns;
    for (const FieldSpec& f : kFields) {
        if (!f.column.empty() && f.name.rfind("Reviewer", 0) != 0) columns.push_back(f.column);
    }
    return columns;
}();

const std::vector<std::string> kReviewerColumns = {
    "ReqID",          "ReqName",          "ReqCreateDate",     "ReqJustification",
    "ReqBorgID",      "ReqBorgName",      "ReviewerID",        "ReviewerName",
    "ReviewerEmail",  "ReviewerBorgName", "ApproverID",        "ApproverName",
    "ApproverEmail",  "RequisitionerID",  "RequisitionerName", "RequisitionerEmail",
    "ReqSubmitterID", "ReqSubmitterName", "ReqSubmitterEmail", "Comments"};

// The values "Approval_Ins" and "Approval_Upd" take, in order.
const std::vector<std::string> kStoredValues = {"ReqID",
                                                "SeqNum",
                                                "ApprovalTypeID",
                                                "AdHocTypeID",
                                                "SubmitterID",
                                                "ApproverID",
                                                "ApproverBorgID",
                                                "ApprovalStatusID",
                                                "PrevSeqNum",
                                                "NextSeqNum",
                                                "SubmitterNotify",
                                                "SubmitterNotifySteps",
                                                "ApproverNotify",
                                                "ReNotifyCount",
                                                "NextNotifyDate",
                                                "ApproveBeginDate",
                                                "ApproveEndDate",
                                                "ApprovalCreateDate",
                                                "ReNotifyTimeOut",
                                                "EscalationTimeOut",
                                                "NextEscalationDate",
                                                "Comments"};

}  // namespace

Approval::Approval() : RecordFrame({"Approval", std::string(kWorkflowTitle)}, kFields) {
    run<Outcome::Untouched>("Class_Initialize", [&] {
        items_ = create<IApprovalItems>("KxWF03.ApprovalItems");
        return true;
    });
}

void Approval::setApprovalItems(const std::shared_ptr<IApprovalItems>& value) {
    setDirty(true);
    items_ = value;
}

bool Approval::Clear() {
    return run<Outcome::Untouched>("Clear", [&] {
        for (const char* name : {"ReqID", "SeqNum", "ApprovalTypeID", "AdHocTypeID", "SubmitterID", "ApproverID",
                                 "ApproverBorgID", "ApprovalStatusID", "PrevSeqNum", "NextSeqNum"}) {
            store(name, Variant(0));
        }
        for (const char* name : {"SubmitterNotify", "SubmitterNotifySteps", "ApproverNotify"})
            store(name, Variant(false));
        store("ReNotifyCount", Variant(0));
        store("NextNotifyDate", Variant(kEndOfTime));
        store("ApproveBeginDate", Variant(kBeginningOfTime));
        store("ApproveEndDate", Variant(kEndOfTime));
        store("ApprovalCreateDate", Variant(kBeginningOfTime));
        store("ReNotifyTimeOut", Variant(0));
        store("EscalationTimeOut", Variant(0));
        store("NextEscalationDate", Variant(kEndOfTime));
        store("Comments", Variant(std::string()));
        for (const FieldSpec& f : kFields) {
            if (f.writable) continue;
            if (f.type == FieldType::Date) {
                assign(f.name, Variant(kBeginningOfTime));
            } else {
                assign(f.name, f.type == FieldType::Text ? Variant(std::string()) : Variant(0));
            }
        }
        return true;
    });
}

void Approval::refuse(const std::shared_ptr<IKxSession>& session, std::int32_t code, const WorkflowMessage& message) {
    returnCode_ = code;
    raiseMessage(session, message.id, message.text);
}

std::shared_ptr<ado::Recordset> Approval::readStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                   std::int32_t seqNum) {
    const auto data = dataFor(session);
    auto row = data->SqlExecSpRs("Approval_Sel", {{Variant(reqId), Variant(seqNum)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows() || ado::holdsNoRow(row)) return nullptr;
    return row;
}

void Approval::requireStepAccess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                                 bool writes) {
    checked_ = readStep(session, reqId, seqNum);
    if (checked_) requireStepAccess(session, reqId, *checked_, writes);
}

void Approval::requireStepAccess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, ado::Recordset& row,
                                 bool writes) {
    requireStepAccess(session, partiesOf(reqId, row), writes);
}

void Approval::requireStepAccess(const std::shared_ptr<IKxSession>& session, const StepParties& step, bool writes) {
    if (mayDecideStep(session, step.owner, step.approverId, step.approverBorgId)) return;
    if (!writes && mayReadChain(session, step.reqId, step.owner)) return;
    refuse(session, kNotTheDeciderCode,
           deciderRefusal(session, step.approverId, step.approverBorgId, step.owner.requisitionerId,
                          writes ? kNotTheDecider : kNoChainRead));
}

// The row carries its requisition's requisitioner and organization: the questions ask against them.
Approval::StepParties Approval::partiesOf(std::int32_t reqId, ado::Recordset& row) {
    const auto value = [&](const char* name) { return Util::NullToLong(row.Collect(Variant(name))); };
    return {reqId, value("SeqNum"), value("ApproverID"), value("ApproverBorgID"),
            ChainOwner{0, value("RequisitionerID"), value("ReqBorgID")}};
}

void Approval::requireApproverNotRequisitioner(const std::shared_ptr<IKxSession>& session) {
    if (isRequisitioner(session, vb::CLng(field("ReqID")), vb::CLng(field("ApproverID"))))
        refuse(session, kNotTheDeciderCode, kOwnRequisition);
}

// The requisition's owner is read once, by the first question (unless the caller read it earlier in
// the same call), and the later ones ask against it.
void Approval::requireNewStepAccess(const std::shared_ptr<IKxSession>& session, std::optional<ChainOwner> owner) {
    const std::int32_t reqId = vb::CLng(field("ReqID"));
    if (!mayWriteChain(session, reqId, owner)) refuse(session, kNotInTheChainCode, kNotInTheChain);
    const std::int32_t approver = vb::CLng(field("ApproverID"));
    if (owner->requisitionerId == approver) refuse(session, kNotTheDeciderCode, kOwnRequisition);
    const std::int32_t status = vb::CLng(field("ApprovalStatusID"));
    if (status != db::kStepApproved && status != db::kStepRejected) return;
    if (!mayDecideStep(session, *owner, approver, vb::CLng(field("ApproverBorgID"))))
        refuse(session, kNotTheDeciderCode, kNotTheDecider);
    refuse(session, kNotTheDeciderCode, kDecisionOnlyByTheEngine);
}

bool Approval::GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                       const Variant&) {
    return run("GetData", [&] {
        readCheckedStep(p_Session, plngReqID, plngSeqNum);
        auto& lines = utility::required(items_);
        if (!readLinesAsked(lines, p_Session, vb::CLng(field("ReqID")), vb::CLng(field("SeqNum")))) {
            if (!lines.NoRows()) utility::raiseFailureOf(lines);
            returnCode_ = lines.ReturnCode();
        }
        setDirty(false);
        return true;
    });
}

bool Approval::GetStepData(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    return run("GetData", [&] {
        readCheckedStep(session, reqId, seqNum);
        setDirty(false);
        return true;
    });
}

bool Approval::GetDecidedStepData(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    return run("GetData", [&] {
        noRows_ = false;
        returnCode_ = 0;
        read_.reset();
        loadStep(session, readStep(session, reqId, seqNum));
        setDirty(false);
        return true;
    });
}

bool readDecidedStep(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                     std::int32_t seqNum) {
    if (auto* own = dynamic_cast<Approval*>(&step)) return own->GetDecidedStepData(session, reqId, seqNum);
    return step.GetData(session, reqId, seqNum);
}

bool readStepWithoutLines(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                          std::int32_t seqNum) {
    if (auto* own = dynamic_cast<Approval*>(&step)) return own->GetStepData(session, reqId, seqNum);
    return step.GetData(session, reqId, seqNum);
}

void Approval::readCheckedStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    noRows_ = false;
    returnCode_ = 0;
    read_.reset();
    const auto row = readStep(session, reqId, seqNum);
    if (row) {
        const StepParties parties = partiesOf(reqId, *row);
        requireStepAccess(session, parties, false);
        read_ = parties;
    }
    loadStep(session, row);
}

void Approval::loadStep(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<ado::Recordset>& row) {
    if (!row) {
        noRows_ = true;
        returnCode_ = 1;
        raiseMessage(session, 12005, "No records found in Approval for this Requisition.");
    }
    copyRow(*row, kStepColumns);
    assign("ReqTotalAmount", Variant(Currency{}));
}

bool Approval::loadCheckedStep(const std::shared_ptr<IKxSession>& session) {
    return run("GetData", [&] {
        noRows_ = false;
        returnCode_ = 0;
        loadStep(session, checked_);
        setDirty(false);
        return true;
    });
}

// No row is recorded in Error but is no failure; the approver's organization is the session's.
bool Approval::GetReviewerData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                               std::int32_t plngApproverID, std::int32_t plngReviewerID,
                               std::int32_t plngReviewerBorgID, const Variant&) {
    return run("GetReviewerData", [&] {
        noRows_ = false;
        returnCode_ = 0;
        Clear();
        // The reviewer's view shows the requisition's name, justification and addresses: its chain readers'.
        if (!mayReadFoundChain(p_Session, plngReqID)) refuse(p_Session, kNotTheDeciderCode, kNoChainRead);
        const auto data = dataFor(p_Session);
        const auto row = data->SqlExecSpRs(
            "Approval_Sel_Reviewer",
            {{Variant(plngReqID), Variant(plngApproverID), Variant(plngReviewerID), Variant(plngReviewerBorgID)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        noRows_ = data->NoRows();
        if (noRows_) {
            returnCode_ = 2;
            SetError(location("GetReviewerData"), vbObjectError + 12006,
                     messageText(p_Session, 12006, "No records found for this Requisition."), "");
        } else if (!ado::holdsNoRow(*row)) {
            copyRow(*row, kReviewerColumns);
            assign("ApproverBorgName", Variant(utility::required(p_Session).BorgName()));
        }
        setDirty(false);
        return true;
    });
}

bool Approval::IsValid(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::Untouched>("IsValid", [&] {
        const std::vector<std::tuple<const char*, std::int16_t, const char*>> required = {
            {"ReqID", 12012, "ReqID is required!"},
            {"SeqNum", 12013, "SeqNum is required!"},
            {"ApprovalTypeID", 12014, "ApprovalTypeID is required!"},
            {"SubmitterID", 12015, "SubmitterID is required!"},
            {"ApproverID", 12016, "ApproverID is required!"},
            {"ApprovalStatusID", 12017, "ApprovalStatusID is required!"}};
        for (const auto& [name, message, text] : required) {
            if (vb::CLng(Property(name)) == 0) raiseMessage(p_Session, message, text);
        }
        return true;
    });
}

ParamArray Approval::storedValues() {
    ParamArray values;
    for (const std::string& name : kStoredValues) values.items.push_back(Property(name));
    return values;
}

// Runs on the caller's transaction and always inserts; the caller commits or rolls back.
bool Approval::InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                           const Variant&) {
    return insertMultiOwnedBy(p_Session, p_mda, std::nullopt);
}

bool Approval::insertMultiOwnedBy(const std::shared_ptr<IKxSession>& p_Session,
                                  const std::shared_ptr<IMDataAccess>& p_mda, const std::optional<ChainOwner>& owner) {
    return run("IApproval_InsertMulti", [&] {
        returnCode_ = 0;
        if (!IsValid(p_Session)) utility::raiseFailureOf(*this);
        requireNewStepAccess(p_Session, owner);
        auto& data = utility::required(p_mda);
        if (!data.SqlExecSp("Approval_Ins", storedValues())) utility::raiseFailureOf(data);
        setDirty(false);
        return true;
    });
}

// A step without changes is neither checked nor written.
bool Approval::Update(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("IApproval_Update", [&] {
        const auto data = dataFor(p_Session);
        if (IsDirty()) {
            if (!IsValid(p_Session)) utility::raiseFailureOf(*this);
            requireStepAccess(p_Session, vb::CLng(field("ReqID")), vb::CLng(field("SeqNum")), true);
            requireApproverNotRequisitioner(p_Session);
            if (!data->SqlExecSp("Approval_Upd", storedValues())) utility::raiseFailureOf(*data);
        }
        setDirty(false);
        return true;
    });
}

bool Approval::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                      const Variant&) {
    return run("Delete", [&] {
        const auto data = dataFor(p_Session);
        if (plngReqID <= 0) raiseMessage(p_Session, 12001, "ReqID is required!");
        requireStepAccess(p_Session, plngReqID, plngSeqNum, true);
        if (!data->SqlExecSp("Approval_Del", {{Variant(plngReqID), Variant(plngSeqNum)}})) {
            utility::raiseFailureOf(*data);
        }
        return true;
    });
}

// The decision held in the step (its status, end date and comments), recorded with the signed-in
// user as the one who acted, and the chain moved on, all in one transaction. The database refuses a
// decision on a step that another user decided meanwhile.
bool Approval::UpdateAndSetNextStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                      std::int32_t plngSeqNum, std::int32_t plngNextApprovalStatusID,
                                      std::shared_ptr<ado::Recordset>& p_Rs, const Variant&) {
    return updateAndSetNextStatus(p_Session, plngReqID, plngSeqNum, plngNextApprovalStatusID, p_Rs, std::nullopt);
}

bool Approval::UpdateReadStepAndSetNextStatus(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                              std::int32_t seqNum, std::int32_t nextStatus,
                                              std::shared_ptr<ado::Recordset>& changed) {
    return updateAndSetNextStatus(session, reqId, seqNum, nextStatus, changed, read_);
}

bool decideReadStep(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                    std::int32_t seqNum, std::int32_t nextStatus, std::shared_ptr<ado::Recordset>& changed) {
    if (auto* own = dynamic_cast<Approval*>(&step))
        return own->UpdateReadStepAndSetNextStatus(session, reqId, seqNum, nextStatus, changed);
    return step.UpdateAndSetNextStatus(session, reqId, seqNum, nextStatus, changed);
}

bool Approval::updateAndSetNextStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                      std::int32_t plngSeqNum, std::int32_t plngNextApprovalStatusID,
                                      std::shared_ptr<ado::Recordset>& p_Rs, const std::optional<StepParties>& read) {
    const bool result = run<Outcome::FailureOnly>("UpdateAndSetNextStatus", [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        setSuccess(false);
        assign("ReqApproved", Variant(false));
        auto& session = utility::required(p_Session);
        utility::openConnection(*data, session.ConnectionString());
        if (!IsDirty()) return false;
        if (plngReqID < 1) raiseMessage(p_Session, 12007, "ReqID is required!");
        if (plngSeqNum < 1) raiseMessage(p_Session, 12008, "SeqNum is required!");
        if (plngNextApprovalStatusID < 1) raiseMessage(p_Session, 12009, "ApprovalStatusID is required!");
        const Variant reqId = field("ReqID");
        const Variant seqNum = field("SeqNum");
        if (read && read->reqId == vb::CLng(reqId) && read->seqNum == vb::CLng(seqNum)) {
            checked_.reset();
            requireStepAccess(p_Session, *read, true);
        } else {
            requireStepAccess(p_Session, vb::CLng(reqId), vb::CLng(seqNum), true);
        }
        const std::int32_t status = vb::CLng(field("ApprovalStatusID"));
        if ((status == db::kStepApproved || status == db::kStepRejected) &&
            !StepDecision::held(session, vb::CLng(reqId)))
            refuse(p_Session, kNotTheDeciderCode, kDecisionOnlyByTheEngine);
        const bool marked = utility::inTransaction(*data, [&] {
            if (!data->SqlExecSp("Approval_Upd_Action", {{reqId, seqNum, Variant(status), field("ApproveEndDate"),
                                                          field("Comments"), Variant(session.UserID())}})) {
                utility::raiseFailureOf(*data);
            }
            if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            std::shared_ptr<ado::Recordset> held;
            if (status == db::kStepApproved) {
                held = data->SqlExecSpRs("Approval_Upd_NextStatus",
                                         {{reqId, seqNum, field("NextSeqNum"), Variant(plngNextApprovalStatusID)}});
            } else if (status == db::kStepRejected) {
                held = data->SqlExecSpRs("Approval_Upd_SuspendedStatus", {{reqId, Variant(plngNextApprovalStatusID)}});
            }
            if (!data->Success()) utility::raiseFailureOf(*data);
            if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            p_Rs = CopyToUpdatableRecordset(held);
            if (status == db::kStepApproved && !ado::holdsNoRow(p_Rs)) {
                for (; !p_Rs->Eof(); p_Rs->MoveNext()) {
                    const Variant due[] = {Variant(Util::NullToLong(p_Rs->Collect(Variant("ReqID")))),
                                           Variant(Util::NullToLong(p_Rs->Collect(Variant("SeqNum"))))};
                    if (!data->SqlExecSp("Approval_Upd_NextDate", {{due[0], due[1]}})) utility::raiseFailureOf(*data);
                }
                p_Rs->MoveFirst();
            }
            return status == db::kStepApproved && markApproved(*data, reqId);
        });
        assign("ReqApproved", Variant(marked));
        setSuccess(true);
        return true;
    });
    setDirty(false);
    return result;
}

// The approval that completes the chain marks the requisition approved (with its lines) in the
// decision's own transaction, so a refused status write leaves the step undecided; of two approvals
// finishing a chain at once only the later one, which sees the chain complete, marks it.
bool Approval::markApproved(IMDataAccess& data, const Variant& reqId) {
    ParamArray marked{{reqId, Variant(std::int32_t{0})}};
    if (!data.SqlExecSpOut("Req_Upd_Approved", marked)) utility::raiseFailureOf(data);
    if (!data.ParametersDelete()) utility::raiseFailureOf(data);
    return Util::NullToLong(marked.items.back()) == 1;
}

bool Approval::runOne(std::string_view member, const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                      const std::vector<Required>& checks) {
    return run(member, [&] {
        returnCode_ = 0;
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        ParamArray values;
        for (const Required& r : checks) {
            if (r.value < 1) raiseMessage(session, r.message, r.text);
            values.items.push_back(Variant(r.value));
        }
        requireStepAccess(session, checks[0].value, checks[1].value, true);
        data->setConnString(utility::required(session).ConnectionString());
        if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
        return true;
    });
}

bool Approval::UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngSeqNum, std::int32_t plngApprovalStatusID, const Variant&) {
    return runOne("UpdateStatus", p_Session, "Approval_Upd_Status",
                  {{plngReqID, 12002, "ReqID is required!"},
                   {plngSeqNum, 12003, "SeqNum is required!"},
                   {plngApprovalStatusID, 12004, "ApprovalStatusID is required!"}});
}

bool Approval::UpdateNextNotifyDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                    std::int32_t plngSeqNum, const Variant&) {
    return runOne("UpdateNextNotifyDate", p_Session, "Approval_Upd_NextNotifyDate",
                  {{plngReqID, 12010, "ReqID is required!"}, {plngSeqNum, 12011, "SeqNum is required!"}});
}

bool Approval::UpdateAndSetNextEscalationDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                              std::int32_t plngSeqNum, const Variant&) {
    return runOne("UpdateAndSetNextEscalationDate", p_Session, "Approval_Upd_NextEscalation",
                  {{plngReqID, 12121, "ReqID is required!"}, {plngSeqNum, 12122, "SeqNum is required!"}});
}

const DispatchTable& Approval::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Approval>()
            .extends(recordMembers(kFields))
            .objectProp("ApprovalItems", &Approval::ApprovalItems, &Approval::setApprovalItems)
            .get("NoRows", &Approval::NoRows)
            .get("ReturnCode", &Approval::ReturnCode)
            .method("Clear", &Approval::Clear)
            .method("Delete", &Approval::Delete, {Variant::missing()})
            .method("GetData", &Approval::GetData, {Variant::missing()})
            .method("GetReviewerData", &Approval::GetReviewerData, {Variant::missing()})
            .method("InsertMulti", &Approval::InsertMulti, {Variant::missing()})
            .method("IsValid", &Approval::IsValid, {Variant::missing()})
            .method("Update", &Approval::Update, {Variant::missing()})
            .method("UpdateAndSetNextEscalationDate", &Approval::UpdateAndSetNextEscalationDate, {Variant::missing()})
            .method("UpdateAndSetNextStatus", &Approval::UpdateAndSetNextStatus, {Variant::missing()})
            .method("UpdateNextNotifyDate", &Approval::UpdateNextNotifyDate, {Variant::missing()})
            .method("UpdateStatus", &Approval::UpdateStatus, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.Approval", Approval);

}  // namespace kx::wf
