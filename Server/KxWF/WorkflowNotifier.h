// "KxWF03.EmailNotifier": the workflow mail. One call sends one mail about one approval step: the
// caller names the addressee kind (1 requisitioner, 2 approver with a copy to the approver's delegate
// in force, 3 reviewer, 4 workflow administrator, 5 the caller's delegate) and the message; the step's
// notification switches decide whether the mail is wanted, and subject and body come in the
// addressee's language, as plain text or HTML by the tenant's "EmailFormat". The mail goes out through
// "KxLocPODisp.SendMail". The two passes remind the approvers of the steps due for a reminder and
// escalate the steps due for escalation, over the tenants of the host's tenant list.
//
// The C++ class cannot carry its ProgID's name: its one-mail member carries it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxWF/MailPlaceholders.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class WorkflowNotifier : public utility::ClassFrame, public IEmailNotifier {
public:
    WorkflowNotifier();

    bool EmailNotifier(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, std::int32_t p_lSeqNum,
                       std::int32_t SendToWho, std::int16_t p_iMessageNum, std::int32_t p_lUserID,
                       std::int32_t p_lBorgID, const std::string& p_sComment,
                       const Variant& p_CustomData = Variant::missing()) override;
    bool EmailNotification(const Variant& p_CustomData = Variant::missing()) override;
    bool EscalationAndEmail(const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<Collection> GetEBOList(std::int32_t p_ListType,
                                           const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    struct DuePass;

    // EmailNotifier about a step the caller's decision has just changed (the decided step, or one the
    // decision made due or suspended): the step is read as the decision left it, without asking the
    // decider again whether they may read it (a delegate may decide a step but not read the others).
    bool mailAboutDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                           std::int32_t sendToWho, std::int16_t message);

private:
    struct Tenant {
        std::int32_t id;
        std::string connectionString;
    };
    struct Mail {
        std::string sender, receiver, subject, body;
        bool html = false;
    };

    // The step the mail is about, loaded as the addressee kind asks; nullptr for kinds that load none.
    std::shared_ptr<IApproval> loadStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                        std::int32_t seqNum, std::int32_t sendToWho, std::int16_t message,
                                        std::int32_t userId, std::int32_t borgId, const std::string& comment);
    bool mailAbout(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                   std::int32_t sendToWho, std::int16_t message);
    bool GetApprovalInfo(const std::shared_ptr<IKxSession>& session, IApproval& step, std::int32_t sendToWho,
                         std::int16_t message);
    // The addressee's address, name places and language, and the subject; the sender's user is loaded.
    void address(const std::shared_ptr<IKxSession>& session, IApproval& step, std::int32_t sendToWho, IRecord& sender);
    std::string delegateCopy(const std::shared_ptr<IKxSession>& session, IApproval& step);
    // A date of the mail as the addressee reads it, and a time zone's name.
    std::string mailDate(const std::shared_ptr<IKxSession>& session, const Variant& stored);
    std::string zoneName(const std::shared_ptr<IKxSession>& session, std::int32_t zone);
    // The mail's sender by the login the settings name (12106 when no user has it), and a user by id.
    std::shared_ptr<ISysUser> userByLogin(const std::shared_ptr<IKxSession>& session, const std::string& login);
    std::shared_ptr<ISysUser> userById(const std::shared_ptr<IKxSession>& session, std::int32_t id);
    void send(const std::string& copyTo);

    // A delegation mail about another user's delegation (saved for them by a holder of "bac" over their
    // organization): the session copy acts as that user, whose names the mail shows.
    void actAsDelegator(const std::shared_ptr<IKxSession>& session, std::int32_t userId, std::int32_t borgId);

    // A procedure's rows from the session's tenant database; a failure raises the executor's error.
    std::shared_ptr<ado::Recordset> tenantRows(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                               const ParamArray& values);
    std::vector<Tenant> tenants(bool wantConnections);
    // Signs the pass's session in as the tenant's workflow service user; false (logged) when the tenant
    // names none that can be loaded.
    bool actAsServiceUser(const std::shared_ptr<IKxSession>& session, std::int32_t tenant, const char* program);
    // Hands each due step the service user reaches to `handle`, over every organization it holds "bac" in
    // (`list` gives one organization's due steps), and logs how many due steps it left outside.
    void forEachReachedStep(const std::shared_ptr<IKxSession>& session, std::int32_t tenant, const DuePass& pass,
                            const std::function<std::shared_ptr<ado::Recordset>()>& list,
                            const std::function<void(std::int32_t, std::int32_t)>& handle);
    std::vector<std::int32_t> organizationsHeld(const std::shared_ptr<IKxSession>& session, const std::string& code);
    std::int32_t unreachedSteps(const std::shared_ptr<IKxSession>& session, const char* procedure,
                                const std::set<std::int32_t>& anyApprover, const std::set<std::int32_t>& ownSteps);
    void remindStep(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                    std::int32_t reqId, std::int32_t seqNum);
    void escalateTenant(const std::shared_ptr<IKxSession>& session, std::int32_t tenant);
    void escalateStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    void escalateToSupervisor(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    void tellAdministrator(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    bool mailApprover(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                      std::int16_t message, const std::function<bool()>& load);
    void writeReqLog(const std::shared_ptr<IKxSession>& session, IApproval& step, const std::string& comment);

    // What a pass reads once over a tenant, where each mail outside a pass reads it for itself: the
    // users it mails from and to, and the copy address of each approver's delegate in force.
    struct PassReads {
        std::map<std::string, std::shared_ptr<ISysUser>> byLogin;
        std::map<std::int32_t, std::shared_ptr<ISysUser>> byId;
        std::map<std::pair<std::int32_t, std::int32_t>, std::string> copies;
        std::map<std::int32_t, std::string> zones;
    };

    MailPlaceholders places_;
    Mail mail_;
    std::optional<PassReads> pass_;
    std::map<std::int32_t, std::string> mailZones_;  // the zone names the current mail read, outside a pass
    struct Delegator {
        std::string name, borgName;
    };
    std::optional<Delegator> delegator_;  // set by actAsDelegator for the current mail
    std::int32_t zone_ = 15;              // the current mail's addressee's time zone
};

// The mail about a step the caller's decision has just changed: the library's own mailAboutDecision; a
// replacement class with EmailNotifier.
bool mailAboutDecision(IEmailNotifier& notifier, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                       std::int32_t seqNum, std::int32_t sendToWho, std::int16_t message);

}  // namespace kx::wf
