/*
 * Decides whether a workflow mail would go out and, if so, appends it to one list shared by the
 * whole process. EmailNotifier first lets wanted read the step's switches from the database and
 * only then takes the list's lock. Readers copy the list under the same lock and work on that
 * snapshot. The list outlives the recorder objects, so mails of earlier calls stay in it until
 * clearSent empties it.
 */
#include "Server/KxWF/EmailRecorder.h"

#include <mutex>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {
namespace {

constexpr std::int32_t kToRequisitioner = 1;
constexpr std::int32_t kToApprover = 2;
// The message that needs a second switch before it goes to the requisitioner, see wanted.
constexpr std::int16_t kPassedOn = 12813;

struct Outbox {
    std::mutex mutex;
    std::vector<EmailRecorder::Mail> mails;
};

// The static is created on first use, which C++ makes thread-safe, and the same box serves every
// recorder object.
Outbox& outbox() {
    static Outbox box;
    return box;
}

}  // namespace

EmailRecorder::EmailRecorder() : ClassFrame({"EmailNotifier", std::string(kWorkflowTitle)}) {}

// Only the step's own row is read (its flags), not its lines as the step object would.
bool EmailRecorder::wanted(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                           std::int32_t sendToWho, std::int16_t message) {
    // Other addressees, such as a reviewer mailed with step number 0, are wanted without a
    // database read, as the switches belong to a step.
    if (sendToWho != kToRequisitioner && sendToWho != kToApprover) return true;
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    const auto step = data->SqlExecSpRs("Approval_Sel", {{Variant(reqId), Variant(seqNum)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    // A missing step is raised as an error, so it cannot be mistaken for a switched-off
    // notification.
    if (data->NoRows()) raiseMessage(session, 12005, "No records found in Approval for this Requisition.");
    const auto flag = [&](const char* name) { return utility::Util::NullToLong(step->Collect(Variant(name))) != 0; };
    if (sendToWho == kToApprover) return flag("ApproverNotify");
    if (!flag("SubmitterNotify")) return false;
    // With SubmitterNotify on, message 12811 passes at once, while 12813 also needs
    // SubmitterNotifySteps.
    return message != kPassedOn || flag("SubmitterNotifySteps");
}

bool EmailRecorder::EmailNotifier(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                  std::int32_t p_lSeqNum, std::int32_t SendToWho, std::int16_t p_iMessageNum,
                                  std::int32_t p_lUserID, std::int32_t p_lBorgID, const std::string& p_sComment,
                                  const Variant&) {
    return run("EmailNotifier", [&] {
        utility::required(p_Session);
        // True here means "nothing went wrong": the workflow raises an error on false, so an
        // unwanted mail must not answer false.
        if (!wanted(p_Session, p_lReqID, p_lSeqNum, SendToWho, p_iMessageNum)) return true;
        auto& box = outbox();
        // Locked only after the database read, so a slow query does not hold up other threads.
        const std::lock_guard hold(box.mutex);
        box.mails.push_back({p_lReqID, p_lSeqNum, SendToWho, p_iMessageNum, p_lUserID, p_lBorgID, p_sComment});
        return true;
    });
}

bool EmailRecorder::EmailNotification(const Variant&) {
    return run("EmailNotification", []() -> bool { raiseVbError(vbErrMemberNotSupported); });
}

bool EmailRecorder::EscalationAndEmail(const Variant&) {
    return run("EscalationAndEmail", []() -> bool { raiseVbError(vbErrMemberNotSupported); });
}

std::shared_ptr<Collection> EmailRecorder::GetEBOList(std::int32_t, const Variant&) {
    return run("GetEBOList", []() -> std::shared_ptr<Collection> { raiseVbError(vbErrMemberNotSupported); });
}

std::vector<EmailRecorder::Mail> EmailRecorder::sent() {
    auto& box = outbox();
    const std::lock_guard hold(box.mutex);
    // The copy is made before the guard releases the lock.
    return box.mails;
}

void EmailRecorder::clearSent() {
    auto& box = outbox();
    const std::lock_guard hold(box.mutex);
    box.mails.clear();
}

std::int32_t EmailRecorder::SentCount() const { return static_cast<std::int32_t>(sent().size()); }

std::string EmailRecorder::SentMail(std::int32_t index) const {
    const auto mails = sent();
    // One snapshot serves both the check and the access, so a clearSent in between does no harm.
    // Index 1 is mails[0]; 0 or size + 1 raises the subscript error.
    if (index < 1 || index > static_cast<std::int32_t>(mails.size())) raiseVbError(vbErrSubscriptOutOfRange);
    const Mail& m = mails[index - 1];
    return std::to_string(m.message) + " to " + std::to_string(m.sendToWho) + " for " + std::to_string(m.reqId) + "/" +
           std::to_string(m.seqNum) + " user " + std::to_string(m.userId) + "/" + std::to_string(m.borgId);
}

const DispatchTable& EmailRecorder::dispatchTable() const {
    static const DispatchTable table = Dispatch<EmailRecorder>()
                                           .extends(frameMembers())
                                           .method("EmailNotifier", &EmailRecorder::EmailNotifier, {Variant::missing()})
                                           .get("SentCount", &EmailRecorder::SentCount)
                                           .method("SentMail", &EmailRecorder::SentMail)
                                           .build();
    return table;
}

}  // namespace kx::wf
