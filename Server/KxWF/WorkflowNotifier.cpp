#include "Server/KxWF/WorkflowNotifier.h"

#include <optional>
#include <set>

#include "Outside/KxLocale/KxLocale03.h"
#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Places.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/mail/MailAddress.h"
#include "Platform/win/FileLock.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/Approval.h"
#include "Server/KxWF/BorgDelegation.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/SessionCopy.h"
#include "Server/KxWF/WorkFlowModule.h"
#include "Server/KxWF/Workflow.h"
#include "Server/KxWF/WorkflowCollection.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxLocPODisp.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;
using Place = MailPlaceholders;

enum Addressee : std::int32_t {
    ToRequisitioner = 1,
    ToApprover = 2,
    ToReviewer = 3,
    ToAdministrator = 4,
    ToDelegate = 5,
    ToSubmitter = 6
};

constexpr std::int16_t kPassedOn = 12813;
constexpr std::int16_t kReminder = 12816;
constexpr std::int16_t kEscalatedAway = 12819;
constexpr std::int16_t kEscalatedHere = 12820;
constexpr std::int16_t kCannotEscalate = 12821;
constexpr std::int16_t kReviewed = 12822;
constexpr std::int16_t kEscalationLog = 12152;
constexpr std::int16_t kSender = 12807;

constexpr std::int32_t kUniversalZone = 15;  // the zone stored times are in

constexpr char kApp[] = "Ordavia";
constexpr char kSection[] = "Workflow";
constexpr char kReminderProgram[] = "KxEmNfy.exe";
constexpr char kEscalationProgram[] = "KxEscWF.exe";

}  // namespace

// What each pass names in its log of the due steps it leaves outside its service user's reach.
struct WorkflowNotifier::DuePass {
    const char* program;
    const char* unreached;  // the procedure counting them
    const char* notDone;
};

namespace {

const WorkflowNotifier::DuePass kReminderPass{kReminderProgram, "Approval_Cnt_Notification_Unreached",
                                              "are not reminded"};
const WorkflowNotifier::DuePass kEscalationPass{kEscalationProgram, "Approval_Cnt_Escalation_Unreached",
                                                "are not escalated"};

// Whether a mail can go to the address: one well-formed address, as the mail layer reads it.
bool IsValidEmail(const std::string& address) {
    if (ascii::trimBlanks(address).empty()) return false;
    try {
        mail::parseAddress(address, "address");
        return true;
    } catch (...) {
        return false;
    }
}

std::string text(IRecord& record, const char* name) {
    const Variant v = record.Property(name);
    return vb::NullToString(v);
}
std::int32_t number(IRecord& record, const char* name) { return Util::NullToLong(record.Property(name)); }
std::string generalDate(IRecord& record, const char* name) {
    return vb::formatGeneralDate(Util::NullToDate(record.Property(name)));
}

void takeLanguageOf(IKxSession& session, IRecord& user) {
    session.setLanguageCode(text(user, "LanguageCode"));
    session.setCountryCode(text(user, "CountryCode"));
}

// "KxEmNfy.exe: Email Notification for ReqID = 5 failed.  Error Description: ..."
std::string failure(const char* program, const std::string& what, std::int32_t reqId, const std::string& description,
                    std::optional<std::int32_t> seqNum = std::nullopt) {
    std::string out = std::string(program) + ": " + what + " for ReqID = " + std::to_string(reqId);
    if (seqNum) out += ", SeqNum = " + std::to_string(*seqNum);
    return out + " failed.  Error Description: " + description;
}

std::string descriptionOf(const IKxFrame& object) {
    const auto error = object.Error();
    return error ? error->Description() : std::string();
}

// The settings of the section "Workflow" a mail reads, in one statement. A name the section does not
// hold is asked through the setting object as a single read, which answers and reports it as ever.
class WorkflowSettings {
public:
    WorkflowSettings(const std::shared_ptr<IKxSession>& session, IAppIni& setting) : setting_(setting) {
        const auto rows = setting.GetSection(session, kApp, kSection);
        if (!setting.Success() || ado::holdsNoRow(rows)) return;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const Variant value = rows->Collect(Variant("Value"));
            values_.emplace_back(ascii::upper(vb::CStr(rows->Collect(Variant("Name")))),
                                 vb::LTrim(vb::NullToString(value)));
        }
    }

    // The value; nullopt when the tenant has none, the setting object holding why.
    std::optional<std::string> value(const std::shared_ptr<IKxSession>& session, const char* name) const {
        const std::string key = ascii::upper(name);
        for (const auto& [found, value] : values_) {
            if (found == key) return value;
        }
        if (!setting_.GetData(session, name, kSection, kApp)) return std::nullopt;
        return setting_.Value();
    }

private:
    IAppIni& setting_;
    std::vector<std::pair<std::string, std::string>> values_;
};

// One pass over a tenant at a time on this installation: a second pass over the same tenant waits
// for the first to end, and then finds the steps the first handled no longer due.
class PassLock {
public:
    PassLock(const char* pass, std::int32_t tenant)
        : lock_(win::InstallRoot::privateFolder(win::InstallRoot::path() / "locks") /
                ("workflow-" + std::string(pass) + "-" + std::to_string(tenant))) {}

private:
    win::FileLock lock_;
};

// Within a pass (`memo` set) the value read first for a key; outside one, read every time.
template <class Memo, class Read>
typename Memo::mapped_type readOnce(Memo* memo, const typename Memo::key_type& key, Read read) {
    if (memo) {
        if (const auto found = memo->find(key); found != memo->end()) return found->second;
    }
    auto value = read();
    if (memo) memo->emplace(key, value);
    return value;
}

}  // namespace

WorkflowNotifier::WorkflowNotifier() : ClassFrame({"EmailNotifier", std::string(kWorkflowTitle)}) {}

// ---- One mail ----

// The caller's session is copied: the mail changes the user, organization and language it works
// under, and the caller's session must come back as it went in, whatever happens.
bool WorkflowNotifier::EmailNotifier(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                     std::int32_t p_lSeqNum, std::int32_t SendToWho, std::int16_t p_iMessageNum,
                                     std::int32_t p_lUserID, std::int32_t p_lBorgID, const std::string& p_sComment,
                                     const Variant&) {
    return run("EmailNotifier", [&] {
        const auto session = SessionCopy::of(p_Session);
        delegator_.reset();
        // The delegation mail names the delegation just saved by its user and organization; none named is
        // the signed-in user's own.
        if (SendToWho == ToDelegate && p_lUserID != 0) {
            // Another's delegation is mailed about only for those who may save it (BorgDelegation.Save).
            const bool own = p_lUserID == p_Session->UserID() && p_lBorgID == p_Session->BorgID();
            if (!own && !utility::covers(p_Session, {"bac"}, {p_lUserID, p_lBorgID}))
                raiseMessage(p_Session, kNotTheDelegationOwner.id, kNotTheDelegationOwner.text);
            actAsDelegator(session, p_lUserID, p_lBorgID);
        }
        const auto step =
            loadStep(session, p_lReqID, p_lSeqNum, SendToWho, p_iMessageNum, p_lUserID, p_lBorgID, p_sComment);
        return mailAbout(session, step, SendToWho, p_iMessageNum);
    });
}

bool WorkflowNotifier::mailAboutDecision(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                         std::int32_t seqNum, std::int32_t sendToWho, std::int16_t message) {
    return run("EmailNotifier", [&] {
        const auto copy = SessionCopy::of(session);
        const auto step = create<IApproval>("KxWF03.Approval");
        if (!readDecidedStep(*step, copy, reqId, seqNum) || step->NoRows()) utility::raiseFailureOf(*step);
        return mailAbout(copy, step, sendToWho, message);
    });
}

bool mailAboutDecision(IEmailNotifier& notifier, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                       std::int32_t seqNum, std::int32_t sendToWho, std::int16_t message) {
    if (auto* own = dynamic_cast<WorkflowNotifier*>(&notifier))
        return own->mailAboutDecision(session, reqId, seqNum, sendToWho, message);
    return notifier.EmailNotifier(session, reqId, seqNum, sendToWho, message, 0, 0, "");
}

// A pass's mail to the approver of a step its service user was just allowed to change or read: `load`
// gives the step as that question read it, without asking or reading again.
bool WorkflowNotifier::mailApprover(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                                    std::int16_t message, const std::function<bool()>& load) {
    return run("EmailNotifier", [&] {
        if (!load() || step->NoRows()) utility::raiseFailureOf(*step);
        return mailAbout(SessionCopy::of(session), step, ToApprover, message);
    });
}

void WorkflowNotifier::actAsDelegator(const std::shared_ptr<IKxSession>& session, std::int32_t userId,
                                      std::int32_t borgId) {
    if (userId == session->UserID() && borgId == session->BorgID()) return;
    Delegator names{text(*userById(session, userId), "Name"), session->BorgName()};
    if (borgId != session->BorgID()) {
        const auto borg = create<IBorg>("KxCom03.Borg");
        borg->setBorgID(borgId);
        if (!borg->GetData(session, false)) utility::raiseFailureOf(*borg);
        names.borgName = text(*borg, "BorgName");
    }
    session->setUserID(userId);
    session->setBorgID(borgId);
    delegator_ = std::move(names);
}

// The step's switches decide whether the mail is wanted; an addressee without a valid address gets none.
bool WorkflowNotifier::mailAbout(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                                 std::int32_t sendToWho, std::int16_t message) {
    places_ = MailPlaceholders{};
    mail_ = Mail{};
    mailZones_.clear();
    if (step) {
        const bool toRequisitioner = sendToWho == ToRequisitioner;
        if (toRequisitioner && !vb::CBool(step->Property("SubmitterNotify"))) return true;
        if (toRequisitioner && message == kPassedOn && !vb::CBool(step->Property("SubmitterNotifySteps"))) return true;
        if (sendToWho == ToApprover && !vb::CBool(step->Property("ApproverNotify"))) return true;
    }
    const auto record = step ? step : create<IApproval>("KxWF03.Approval");
    if (!GetApprovalInfo(session, *record, sendToWho, message)) utility::raiseFailureOf(*this);
    if (!IsValidEmail(mail_.receiver)) return true;
    send(sendToWho == ToApprover ? delegateCopy(session, *step) : std::string());
    return true;
}

std::shared_ptr<IApproval> WorkflowNotifier::loadStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                      std::int32_t seqNum, std::int32_t sendToWho, std::int16_t message,
                                                      std::int32_t userId, std::int32_t borgId,
                                                      const std::string& comment) {
    auto step = create<IApproval>("KxWF03.Approval");
    const auto loaded = [&](bool ok) {
        if (!ok || step->NoRows()) utility::raiseFailureOf(*step);
    };
    if (message == kReviewed && sendToWho == ToRequisitioner) {
        const std::int32_t reviewer = session->UserID();
        loaded(step->GetReviewerData(session, reqId, reviewer, reviewer, session->BorgID()));
        const auto setting = create<IAppIni>("KxUtility03.AppIni");
        if (setting->GetData(session, "SubmitterNotify", kSection, kApp))
            step->LetProperty("SubmitterNotify", Variant(vb::CBool(Variant(setting->Value()))));
        step->LetProperty("Comments", Variant(comment));
        return step;
    }
    // No mail shows the step's lines.
    switch (sendToWho) {
        case ToRequisitioner:
        case ToApprover:
        case ToAdministrator: loaded(readStepWithoutLines(*step, session, reqId, seqNum)); return step;
        case ToReviewer: loaded(step->GetReviewerData(session, reqId, session->UserID(), userId, borgId)); return step;
        case ToSubmitter:
            raiseMessage(session, 12105,
                         "Email notification to submitter is not support for this version, please contact Velmora "
                         "Professional Service if you want this feature.");
        default: return nullptr;
    }
}

// Fills the places, the addresses, the subject and the body for the loaded step.
bool WorkflowNotifier::GetApprovalInfo(const std::shared_ptr<IKxSession>& session, IApproval& step,
                                       std::int32_t sendToWho, std::int16_t message) {
    return run("GetApprovalInfo", [&] {
        const auto setting = create<IAppIni>("KxUtility03.AppIni");
        const WorkflowSettings settings(session, *setting);
        places_.set(Place::ReqName, text(step, "ReqName"));
        const auto url = settings.value(session, "URL");
        if (!url) utility::raiseFailureOf(*setting);
        places_.set(Place::URL, *url);
        places_.set(Place::Submitter, text(step, "SubmitterName"));
        places_.set(Place::Approver, text(step, "ApproverName"));
        places_.set(Place::Requisitioner, text(step, "RequisitionerName"));
        places_.set(Place::ReqBorgName, text(step, "ReqBorgName"));
        places_.set(Place::ApproverBorgName, text(step, "ApproverBorgName"));
        places_.set(Place::ReviewerBorgName, text(step, "ReviewerBorgName"));
        places_.set(Place::Reviewer, text(step, "ReviewerName"));
        places_.set(Place::ApprovalType, text(step, "ApprovalTypeDesc"));

        const auto adminLogin = settings.value(session, "AdminLoginID");
        if (!adminLogin) utility::raiseFailureOf(*setting);
        const auto sender = userByLogin(session, *adminLogin);
        mail_.sender = text(*sender, "Email");
        address(session, step, sendToWho, *sender);

        places_.set(Place::ReqCreateDate, mailDate(session, step.Property("ReqCreateDate")));
        places_.set(Place::ApproveBeginDate, mailDate(session, step.Property("ApproveBeginDate")));
        places_.set(Place::Comments, text(step, "Comments"));
        std::int16_t body = message;
        if (const auto emailFormat = settings.value(session, "EmailFormat")) {
            const Variant format(*emailFormat);
            mail_.html = vb::CBool(format);
            body = vb::CInt(Variant(static_cast<std::int32_t>(vb::CInt(format)) * 100 + message));
        }
        const std::string missing =
            "Ordavia WorkFlow Email notification message not found, MsgID: " + std::to_string(body);
        mail_.body = places_.fill(messageText(session, body, missing), mail_.html);
        if (!IsValidEmail(mail_.sender))
            mail_.sender = messageText(session, kSender, "Ordavia Admin <admin@localhost>");
        return true;
    });
}

void WorkflowNotifier::address(const std::shared_ptr<IKxSession>& session, IApproval& step, std::int32_t sendToWho,
                               IRecord& sender) {
    std::shared_ptr<ISysUser> user;
    zone_ = kUniversalZone;
    // The addressee's language and time zone, as the documents take the user's.
    const auto takeAddressee = [&](IRecord& addressee) {
        takeLanguageOf(*session, addressee);
        zone_ = number(addressee, "TimeZoneID");
    };
    const auto load = [&](std::int32_t id) {
        user = userById(session, id);
        takeAddressee(*user);
    };
    switch (sendToWho) {
        case ToAdministrator:
            mail_.receiver = mail_.sender;
            places_.set(Place::Administrator, text(sender, "Name"));
            takeAddressee(sender);
            break;
        case ToRequisitioner:
            mail_.receiver = text(step, "RequisitionerEmail");
            load(number(step, "RequisitionerID"));
            break;
        case ToApprover:
            mail_.receiver = text(step, "ApproverEmail");
            load(number(step, "ApproverID"));
            break;
        case ToReviewer:
            mail_.receiver = text(step, "ReviewerEmail");
            load(number(step, "ReviewerID"));
            break;
        case ToDelegate: {
            const std::string borgName = delegator_ ? delegator_->borgName : session->BorgName();
            places_.set(Place::Approver, delegator_ ? delegator_->name : session->UserName());
            places_.set(Place::ApproverBorgName, borgName);
            const auto delegation = create<IBorgDelegation>("KxWF03.BorgDelegation");
            if (!delegation->GetData(session)) utility::raiseFailureOf(*delegation);
            places_.set(Place::Delegate, text(*delegation, "DelegateeName"));
            places_.set(Place::DelegateBorgName, borgName);
            load(number(*delegation, "DelegateeID"));
            places_.set(Place::DelegateStartDate, mailDate(session, delegation->Property("DelegateStartDate")));
            places_.set(Place::DelegateEndDate, mailDate(session, delegation->Property("DelegateEndDate")));
            mail_.receiver = text(*user, "Email");
            break;
        }
        default: return;
    }
    mail_.subject = messageText(session, static_cast<std::int16_t>(12800 + sendToWho), "Ordavia Notification Message");
}

// A stored time as the addressee's wall-clock time, in the general date form with the zone named:
// "12/15/2026 9:26:22 PM (America/New_York)". The no-date markers (1800-01-01, 4000-01-01) and an
// empty date are no moment, and stay as they are.
std::string WorkflowNotifier::mailDate(const std::shared_ptr<IKxSession>& session, const Variant& stored) {
    const Date utc = Util::NullToDate(stored);
    if (utc.value == 0.0 || utc.value <= kBeginningOfTime.value || utc.value >= kEndOfTime.value)
        return vb::formatGeneralDate(utc);
    Date local = utc;
    if (zone_ != kUniversalZone) {
        const auto formatter = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
        local = formatter->ConvertTimeZone(kUniversalZone, utc, zone_);
    }
    return vb::formatGeneralDate(local) + " (" + zoneName(session, zone_) + ")";
}

// A procedure's rows from the session's tenant database; a failure raises the executor's error.
std::shared_ptr<ado::Recordset> WorkflowNotifier::tenantRows(const std::shared_ptr<IKxSession>& session,
                                                             const std::string& procedure, const ParamArray& values) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session->ConnectionString());
    auto rows = data->SqlExecSpRs(procedure, values);
    if (!data->Success()) utility::raiseFailureOf(*data);
    return rows;
}

// The zone's name from the tenant's time-zone list (the zone database's name); its id when not listed.
// The list is read once per pass, or once per mail outside one: a mail shows two dates or more.
std::string WorkflowNotifier::zoneName(const std::shared_ptr<IKxSession>& session, std::int32_t zone) {
    return readOnce(pass_ ? &pass_->zones : &mailZones_, zone, [&] {
        const auto rows = tenantRows(session, "TimeZone_Lst", {});
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext()) {
            if (Util::NullToLong(rs->Collect(Variant("TimeZoneID"))) == zone)
                return vb::CStr(rs->Collect(Variant("ZoneName")));
        }
        return "zone " + std::to_string(zone);
    });
}

// The approver's delegate in force gets a copy; no delegation, or one not in force, gives none.
std::string WorkflowNotifier::delegateCopy(const std::shared_ptr<IKxSession>& session, IApproval& step) {
    const std::pair approver{number(step, "ApproverBorgID"), number(step, "ApproverID")};
    return readOnce(pass_ ? &pass_->copies : nullptr, approver, [&] {
        session->setBorgID(approver.first);
        session->setUserID(approver.second);
        const auto delegation = create<IBorgDelegation>("KxWF03.BorgDelegation");
        std::string address;
        if (readDelegation(*delegation, session) && vb::CBool(delegation->Property("IsEffective")))
            address = text(*delegation, "DelegateeEmail");
        if (!IsValidEmail(address)) address.clear();
        return address;
    });
}

std::shared_ptr<ISysUser> WorkflowNotifier::userByLogin(const std::shared_ptr<IKxSession>& session,
                                                        const std::string& login) {
    return readOnce(pass_ ? &pass_->byLogin : nullptr, login, [&] {
        const auto user = create<ISysUser>("KxCom03.SysUser");
        user->LetProperty("LoginID", Variant(login));
        if (!user->loadForService(session, true)) {
            raiseMessage(session, 12106, "Cannot send email since the AdminLoginID:@1 in AppIni table is incorrect.",
                         {{Variant(login)}});
        }
        return user;
    });
}

std::shared_ptr<ISysUser> WorkflowNotifier::userById(const std::shared_ptr<IKxSession>& session, std::int32_t id) {
    return readOnce(pass_ ? &pass_->byId : nullptr, id, [&] {
        const auto user = create<ISysUser>("KxCom03.SysUser");
        user->LetProperty("SysUserID", Variant(id));
        if (!user->loadForService(session, false) || !user->Success()) utility::raiseFailureOf(*user);
        return user;
    });
}

// What the mail sender answers is not looked at: it writes its own failures to the event log.
void WorkflowNotifier::send(const std::string& copyTo) {
    const auto sender = queryInterface<ISendMail>(createObject("KxLocPODisp.SendMail"));
    if (!copyTo.empty()) sender->setCcAddress(copyTo);
    sender->setHTMLContent(mail_.html);
    sender->Send(mail_.sender, mail_.receiver, mail_.subject, mail_.body, "", "");
}

// ---- The tenants ----

std::shared_ptr<Collection> WorkflowNotifier::GetEBOList(std::int32_t p_ListType, const Variant&) {
    return run("GetEBOList", [&] {
        auto list = std::make_shared<Collection>();
        for (const Tenant& t : tenants(p_ListType == 0))
            list->Add(p_ListType == 0 ? Variant(t.connectionString) : Variant(t.id));
        return list;
    });
}

// The tenants of "EBO_Sel" that key "EBOList" of [KxService] selects ("*", empty or missing: all of
// them; else ids separated by commas). A tenant's connection string is asked only for a selected one.
std::vector<WorkflowNotifier::Tenant> WorkflowNotifier::tenants(bool wantConnections) {
    const auto session = create<IKxSession>("KxUtility03.KxSession");
    const auto source = create<IDataSource>("KxUtility03.DataSource");
    const std::string value = vb::Trim(source->GetIniInfo(session, "KxINFO03.INI", "KxService", "EBOList"));
    const bool all = value.empty() || value == "*";
    const std::string wanted = "," + vb::Replace(value, " ", "") + ",";

    const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(security->GetHostConnectionString());
    const auto rows = data->SqlExecSpRs("EBO_Sel", {});
    std::vector<Tenant> found;
    if (ado::holdsNoRow(rows)) return found;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const std::int32_t id = Util::NullToLong(rows->Collect(Variant("EBOID")));
        if (!all && wanted.find("," + std::to_string(id) + ",") == std::string::npos) continue;
        found.push_back({id, wantConnections ? security->GetEBOConnectionString(id) : std::string()});
    }
    return found;
}

bool WorkflowNotifier::actAsServiceUser(const std::shared_ptr<IKxSession>& session, std::int32_t tenant,
                                        const char* program) {
    const auto setting = create<IAppIni>("KxUtility03.AppIni");
    const auto user = create<ISysUser>("KxCom03.SysUser");
    std::string why;
    if (!setting->GetData(session, "ServiceUser", kSection, kApp)) {
        why = descriptionOf(*setting);
    } else {
        user->LetProperty("LoginID", Variant(setting->Value()));
        if (!user->loadForService(session, true)) why = descriptionOf(*user);
    }
    if (!why.empty()) {
        logEvent(std::string(program) + ": No workflow service user for EBOID = " + std::to_string(tenant) +
                 ", the tenant is skipped.  Error Description: " + why);
        return false;
    }
    // The user's home organization, where its privileges are held (the login's row does not carry it).
    const auto row = tenantRows(session, "SysUser_Sel", {{user->Property("SysUserID")}});
    session->setUserID(number(*user, "SysUserID"));
    session->setBorgID(!ado::holdsNoRow(row) ? Util::NullToLong(row->Collect(Variant("HomeBorgID"))) : 0);
    takeLanguageOf(*session, *user);
    return true;
}

// ---- What a pass reaches ----

// The service user acts in each organization it holds "bac" in (its session moved there), each due step
// handled once however many of its reaches list it. The due steps none of them reaches are counted and
// logged, so an organization the user was never given (a new top-level one) is not passed over unseen.
void WorkflowNotifier::forEachReachedStep(const std::shared_ptr<IKxSession>& session, std::int32_t tenant,
                                          const DuePass& pass,
                                          const std::function<std::shared_ptr<ado::Recordset>()>& list,
                                          const std::function<void(std::int32_t, std::int32_t)>& handle) {
    std::set<std::pair<std::int32_t, std::int32_t>> handled;
    std::set<std::int32_t> anyApprover, ownSteps;
    for (const std::int32_t borg : organizationsHeld(session, "bac")) {
        session->setBorgID(borg);
        const auto reach = utility::listFilter(session, "bac");
        if (!reach) continue;
        auto& into = reach->userId == 0 ? anyApprover : ownSteps;
        for (const std::int32_t id : ado::IdList::parse(reach->borgIds).value_or(std::vector<std::int32_t>{}))
            into.insert(id);
        const auto rows = list();
        if (ado::holdsNoRow(rows)) continue;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const std::pair key{Util::NullToLong(rows->Collect(Variant("ReqID"))),
                                Util::NullToLong(rows->Collect(Variant("SeqNum")))};
            if (handled.insert(key).second) handle(key.first, key.second);
        }
    }
    const std::int32_t left = unreachedSteps(session, pass.unreached, anyApprover, ownSteps);
    if (left == 0) return;
    logEvent(std::string(pass.program) + ": " + std::to_string(left) + " due approval step(s) for EBOID = " +
             std::to_string(tenant) + " lie outside the approve privilege (bac) of the workflow service user and " +
             pass.notDone + ". Grant it bac over their approvers' organizations (Server/KxWF/README.md).");
}

std::vector<std::int32_t> WorkflowNotifier::organizationsHeld(const std::shared_ptr<IKxSession>& session,
                                                              const std::string& code) {
    const auto rows = tenantRows(session, "SysUserPrivilege_Lst_Code", {{Variant(session->UserID()), Variant(code)}});
    std::vector<std::int32_t> borgs;
    if (ado::holdsNoRow(rows)) return borgs;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) borgs.push_back(vb::CLng(rows->Collect(Variant("BorgID"))));
    return borgs;
}

std::int32_t WorkflowNotifier::unreachedSteps(const std::shared_ptr<IKxSession>& session, const char* procedure,
                                              const std::set<std::int32_t>& anyApprover,
                                              const std::set<std::int32_t>& ownSteps) {
    const auto row = tenantRows(
        session, procedure,
        {{Variant(ado::IdList::text(anyApprover)), Variant(session->UserID()), Variant(ado::IdList::text(ownSteps))}});
    return ado::holdsNoRow(row) ? 0 : Util::NullToLong(row->Collect(Variant("Unreached")));
}

// ---- The reminder pass ----

bool WorkflowNotifier::EmailNotification(const Variant&) {
    return run(
        "EmailNotification",
        [&] {
            const auto session = create<IKxSession>("KxUtility03.KxSession");
            const auto step = create<IApproval>("KxWF03.Approval");
            const auto approvals = create<IApprovals>("KxWF03.Approvals");
            for (const Tenant& tenant : tenants(true)) {
                const PassLock lock("notify", tenant.id);
                pass_.emplace();
                session->setConnectionString(tenant.connectionString);
                if (!actAsServiceUser(session, tenant.id, kReminderProgram)) continue;
                forEachReachedStep(
                    session, tenant.id, kReminderPass, [&] { return approvals->GetNotificationListRs(session); },
                    [&](std::int32_t reqId, std::int32_t seqNum) { remindStep(session, step, reqId, seqNum); });
            }
            pass_.reset();
            return true;
        },
        false, [&] { pass_.reset(); });
}

// The date moves first, so a reminder that fails is not repeated before the next date.
// The mail is about the step as the update's access question read it, just before the update.
void WorkflowNotifier::remindStep(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IApproval>& step,
                                  std::int32_t reqId, std::int32_t seqNum) {
    if (!step->UpdateNextNotifyDate(session, reqId, seqNum)) {
        logEvent(failure(kReminderProgram, "Update NextNotifyDate", reqId, descriptionOf(*step), seqNum));
        return;
    }
    const auto own = std::dynamic_pointer_cast<Approval>(step);
    const auto load = [&] { return own ? own->loadCheckedStep(session) : step->GetData(session, reqId, seqNum); };
    if (!mailApprover(session, step, kReminder, load))
        logEvent(failure(kReminderProgram, "Email Notification", reqId, descriptionOf(*this)));
}

// ---- The escalation pass ----

bool WorkflowNotifier::EscalationAndEmail(const Variant&) {
    return run(
        "EscalationAndEmail",
        [&] {
            const auto session = create<IKxSession>("KxUtility03.KxSession");
            for (const Tenant& tenant : tenants(true)) {
                const PassLock lock("escalate", tenant.id);
                pass_.emplace();
                session->setConnectionString(tenant.connectionString);
                escalateTenant(session, tenant.id);
            }
            pass_.reset();
            return true;
        },
        false, [&] { pass_.reset(); });
}

// A tenant without the setting "EscalationEnabled" is logged and passed over; a value that is no
// number ends the pass.
void WorkflowNotifier::escalateTenant(const std::shared_ptr<IKxSession>& session, std::int32_t tenant) {
    const auto setting = create<IAppIni>("KxUtility03.AppIni");
    if (!setting->GetData(session, "EscalationEnabled", kSection, kApp)) {
        if (!setting->Success()) utility::raiseFailureOf(*setting);
        logEvent(std::string(kEscalationProgram) + ": No EscalationEnabled setting for EBOID = " +
                 std::to_string(tenant) + ", the tenant is skipped.  Error Description: " + descriptionOf(*setting));
        return;
    }
    if (vb::CLng(Variant(setting->Value())) != 1) return;
    if (!actAsServiceUser(session, tenant, kEscalationProgram)) return;
    const auto approvals = create<IApprovals>("KxWF03.Approvals");
    forEachReachedStep(
        session, tenant, kEscalationPass, [&] { return approvals->GetEscalationListRs(session); },
        [&](std::int32_t reqId, std::int32_t seqNum) { escalateStep(session, reqId, seqNum); });
}

void WorkflowNotifier::escalateStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                    std::int32_t seqNum) {
    const auto workflow = create<IWorkflow>("KxWF03.Workflow");
    if (supervisorOfDueStep(*workflow, session, reqId, seqNum)) {
        escalateToSupervisor(session, reqId, seqNum);
    } else {
        tellAdministrator(session, reqId, seqNum);
    }
}

// The old approver hears first; only after that mail went out is the step handed on, so a failed
// mail leaves the step due for the next run. The hand-on itself holds only while the step is still
// Pending and due with the approver read here (Approval_Upd_NextEscalation).
void WorkflowNotifier::escalateToSupervisor(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                            std::int32_t seqNum) {
    const auto step = create<IApproval>("KxWF03.Approval");
    const auto requisitioner = create<ISysUser>("KxCom03.SysUser");
    if (!step->GetData(session, reqId, seqNum)) utility::raiseFailureOf(*step);
    requisitioner->LetProperty("SysUserID", step->Property("RequisitionerID"));
    if (!requisitioner->loadForService(session, false) || !requisitioner->Success())
        utility::raiseFailureOf(*requisitioner);
    takeLanguageOf(*session, *requisitioner);
    const std::string entry = messageText(session, kEscalationLog,
                                          "Escalated from @1 approver, @2, in @3 to @4, in @5. Escalation TimeOut "
                                          "(Minutes): @6, Next Escalation Date: @7");
    VariantList values{Variant(text(*step, "ApprovalTypeCode")), Variant(text(*step, "ApproverName")),
                       Variant(text(*step, "ApproverBorgName"))};
    const std::int32_t approverBefore = number(*step, "ApproverID");

    const auto loaded = [] { return true; };
    if (!mailApprover(session, step, kEscalatedAway, loaded)) {
        logEvent(
            failure(kEscalationProgram, "Email Workflow Escalation to original approver", reqId, descriptionOf(*this)));
        return;
    }
    if (!step->UpdateAndSetNextEscalationDate(session, reqId, seqNum)) {
        logEvent(failure(kEscalationProgram, "Update Escalation And NextEscalationDate", reqId, descriptionOf(*step),
                         seqNum));
        return;
    }
    if (!step->GetData(session, reqId, seqNum)) utility::raiseFailureOf(*step);
    if (number(*step, "ApproverID") == approverBefore) return;  // handed on or decided meanwhile
    values.push_back(Variant(text(*step, "ApproverName")));
    values.push_back(Variant(text(*step, "ApproverBorgName")));
    values.push_back(Variant(std::to_string(number(*step, "EscalationTimeOut"))));
    values.push_back(Variant(generalDate(*step, "NextEscalationDate")));
    writeReqLog(session, *step, fillPlaces(entry, values));
    if (!mailApprover(session, step, kEscalatedHere, loaded)) {
        logEvent(failure(kEscalationProgram, "Email Workflow Escalation to escalator", reqId, descriptionOf(*this)));
    }
}

// Without a supervisor the administrator hears; the date moves only after that mail went out.
void WorkflowNotifier::tellAdministrator(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                         std::int32_t seqNum) {
    if (!EmailNotifier(session, reqId, seqNum, ToAdministrator, kCannotEscalate, 0, 0, "")) {
        logEvent(
            failure(kEscalationProgram, "Email Workflow Escalation to Ordavia Admin", reqId, descriptionOf(*this)));
        return;
    }
    const auto step = create<IApproval>("KxWF03.Approval");
    if (!step->UpdateAndSetNextEscalationDate(session, reqId, seqNum)) {
        logEvent(failure(kEscalationProgram, "Update NextEscalationDate", reqId, descriptionOf(*step), seqNum));
    }
}

// The escalation's entry in the requisition's log names the requisitioner. The pass writes it
// itself, after the hand-on its service user was allowed to make: the requisitioner's own privileges
// have no say in what the system did. A failed entry is not the pass's failure.
void WorkflowNotifier::writeReqLog(const std::shared_ptr<IKxSession>& session, IApproval& step,
                                   const std::string& comment) {
    utility::ignoringErrors([&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session->ConnectionString());
        data->SqlExecSp("ReqLog_Ins",
                        {{step.Property("ReqID"), step.Property("ReqBorgID"), step.Property("RequisitionerID"),
                          Variant(std::string("Workflow")), Variant(std::string("Approval")), Variant(comment)}});
    });
}

const DispatchTable& WorkflowNotifier::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<WorkflowNotifier>()
            .extends(frameMembers())
            .method("EmailNotification", &WorkflowNotifier::EmailNotification, {Variant::missing()})
            .method("EmailNotifier", &WorkflowNotifier::EmailNotifier, {Variant::missing()})
            .method("EscalationAndEmail", &WorkflowNotifier::EscalationAndEmail, {Variant::missing()})
            .method("GetEBOList", &WorkflowNotifier::GetEBOList, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.EmailNotifier", WorkflowNotifier);

}  // namespace kx::wf
