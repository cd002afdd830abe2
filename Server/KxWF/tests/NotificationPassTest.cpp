// The reminder and escalation passes over two tenants of the host, each with a database of its own:
// which tenants the list selects, the reminders and their dates, the hand-on to a supervisor with its
// mails and log entry, the administrator's mail without one, the event-log texts of what failed, and
// two escalation passes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "Outside/KxSecurity/TenantList.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/ProfileFile.h"
#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/SmtpTestServer.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// The clock counts in days, so 46000.25 is six in the morning of day 46000, and one minute is
// 1/1440 of a day. The tests' minutes are offsets from here: minute 241 is 10:01 of the same day.
constexpr double kStart = 46000.25;
constexpr double kMinute = 1.0 / 1440.0;

// Every test starts at minute 0 with two tenants that each hold one pending step of the manager,
// due for a reminder at minute 60 and for escalation at minute 120. A test picks the tenants
// through "EBOList", moves the clock with at(), runs a pass and then reads what mails(), logged()
// and scalar() give.
class NotificationPassTest : public ApprovalTest {
protected:
    // The clock has to stand at kStart before the steps become pending, because their due dates
    // count from that moment. A failed assertion in here keeps the test body from running.
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        clock_.emplace(Date{kStart});
        second_.emplace(engine(), databaseTemplate());
        // The data source names the same database as tenant 1, so that one serves as the host's
        // and the first tenant's at once, while tenant 2 has a database of its own.
        win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", db().connectionString());
        security::TenantList::addTenant(1, "First", db().connectionString());
        security::TenantList::addTenant(2, "Second", second_->connectionString());
        // Tenant 12 gets a row in the list but no addTenant call, so its id can be listed while no
        // connection can be found for it. Its id also contains both 1 and 2, which shows up a
        // selection by part of the text.
        sql("INSERT INTO EBO (EBOID, EBOName) VALUES (2, 'Second'), (12, 'Twelfth')");
        // Both tenants use the same requisition id, so an id alone does not tell whose requisition
        // a mail is about. The names do: "Chairs" is the first tenant's and "Desks" the second's,
        // and mails() relies on that.
        for (const std::string& tenant : {db().connectionString(), second_->connectionString()}) {
            on(tenant, "INSERT INTO Req (ReqID, BorgID, ReqName, ReqStatusID, RequisitionerID) SELECT " +
                           std::to_string(kReq) + ", HomeBorgID, '" +
                           (tenant == db().connectionString() ? "Chairs" : "Desks") +
                           "', 2, SysUserID FROM SysUser WHERE LoginID = 'demo'");
            // The step is the manager's, with two reminders 60 minutes apart and an escalation
            // after 120. The minutes the tests choose, such as 59, 61 and 121, lie just before or
            // after these limits.
            on(tenant,
               "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
               "ApprovalStatusID, ApproverNotify, ReNotifyCount, ReNotifyTimeOut, EscalationTimeOut) SELECT " +
                   std::to_string(kReq) +
                   ", 1, 1, u.SysUserID, m.SysUserID, m.HomeBorgID, 4, TRUE, 2, 60, 120 FROM SysUser u, SysUser m "
                   "WHERE u.LoginID = 'demo' AND m.LoginID = 'manager'");
            // The procedure starts the step's time limits: without it the passes would have no due
            // dates to compare with the clock.
            const auto data = executor(tenant);
            ASSERT_TRUE(data->SqlExecSp("Approval_Upd_Pending", {{Variant(kReq)}})) << data->Error()->Description();
        }
    }

    // Each call makes a new data access object bound to the given connection, so statements for
    // the two tenants never share one.
    static std::shared_ptr<ICDataAccess> executor(const std::string& connection) {
        auto d = make<ICDataAccess>("KxUtility03.CDataAccess");
        d->setConnString(connection);
        return d;
    }
    // A failed assertion marks the test as failed but returns only from this helper; the calling
    // test goes on with its next line.
    static void on(const std::string& connection, const std::string& statement) {
        const auto d = executor(connection);
        ASSERT_TRUE(d->SqlExecString(statement)) << statement << ": " << d->Error()->Description();
    }
    // Gives the first column of the first row as text. An empty result and a failed query both
    // give "", so a comparison with a non-empty value catches either. Queries on Approval without
    // a WHERE clause rely on the tenant having a single step.
    static std::string scalar(const std::string& connection, const std::string& query) {
        const auto rows = executor(connection)->SqlExecStringRs(query);
        return rows && !rows->Eof() ? vb::CStr(rows->Collect(Variant(0))) : "";
    }
    std::string first() { return db().connectionString(); }
    std::string second() { return second_->connectionString(); }
    // Minutes count from kStart and not from the last call: at(61) followed by at(125) moves the
    // clock on by 64 minutes.
    void at(double minutes) { clock_->set(Date{kStart + minutes * kMinute}); }
    // The old row is deleted first, so a test can call this repeatedly and still leave one
    // setting. An empty value leaves the tenant with no setting at all, which is a different case
    // from "0".
    void escalation(const std::string& tenant, const std::string& value) {
        on(tenant, "DELETE FROM AppIni WHERE Section = 'Workflow' AND Name = 'EscalationEnabled'");
        if (!value.empty()) {
            on(tenant,
               "INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Workflow', "
               "'EscalationEnabled', '" +
                   value + "')");
        }
    }
    // The manager answers to the director in the tenant's organization.
    void supervised(const std::string& tenant) {
        // The director gets no supervisor here, so a step can be handed on once and then has
        // nowhere further to go.
        on(tenant,
           "UPDATE BorgUser SET SupervisorID = (SELECT SysUserID FROM SysUser WHERE LoginID = 'director') "
           "WHERE SysUserID = (SELECT SysUserID FROM SysUser WHERE LoginID = 'manager')");
    }

    // The mails in the pickup folder as "to [cc copy]: message (requisition)", taken out of it;
    // messages by their wording.
    std::vector<std::string> mails() {
        // Every wording is tried and the last match wins, so the order matters: "since" is a
        // common word and stands first, which lets a more specific wording replace it. A body that
        // matches none is reported as "other" and so fails the comparison.
        const std::vector<std::pair<std::string, std::string>> kinds = {
            {"since", "reminder"},
            {"escalated a requisition from your approval inbox", "escalated away"},
            {"has been escalated to you", "escalated here"},
            {"cannot escalate", "no supervisor"}};
        std::vector<std::string> found;
        // With the error code, a pickup folder that does not exist yet reads as empty instead of
        // throwing, which is the normal state when no mail was written.
        std::error_code ec;
        // The paths are collected before any file is removed, since what a directory iterator
        // shows after changes to the folder is not specified.
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(home() / "mail" / "pickup", ec)) files.push_back(e.path());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = mimeParts(text.str()).at(0).content;
            std::string kind = "other";
            for (const auto& [wording, name] : kinds) {
                if (body.find(wording) != std::string::npos) kind = name;
            }
            // "Chairs" is the fallback: a body naming neither "Desks" nor "Lamps" is counted as
            // the first tenant's requisition.
            std::string req = " (Chairs)";
            for (const char* name : {"Desks", "Lamps"}) {
                if (body.find(name) != std::string::npos) req = " (" + std::string(name) + ")";
            }
            const std::string cc = mimeHeader(text.str(), "Cc");
            found.push_back(mimeHeader(text.str(), "To") + (cc.empty() ? "" : " cc " + cc) + ": " + kind + req);
            // Removing the file makes each call return only the mails written since the one
            // before, so a second pass can be checked for sending nothing.
            fs::remove(file);
        }
        // Neither the folder nor the passes promise an order, so the texts are sorted and the
        // expected lists in the tests have to be in alphabetical order too.
        std::sort(found.begin(), found.end());
        return found;
    }
    // The event-log texts written since the last look.
    std::vector<std::string> logged() {
        // The log is only read, never cleared; seen_ remembers how many entries were there at the
        // last call. Tests call this once and ignore the result to leave out what earlier steps
        // logged.
        const auto entries = win::EventLog().entries();
        std::vector<std::string> texts;
        for (std::size_t i = seen_; i < entries.size(); ++i) texts.push_back(entries[i].text);
        seen_ = entries.size();
        return texts;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    // Both are optional so that they are built inside SetUp, after the base class has had its
    // chance to skip the test.
    std::optional<ScopedClock> clock_;
    std::optional<TestDatabase> second_;
    std::size_t seen_ = 0;
};

using Strings = std::vector<std::string>;

// "EBOList" selects by whole ids between commas, in the order of "EBO_Sel".
TEST_P(NotificationPassTest, TheTenantListSelectsWholeIdsInTheHostsOrder) {
    // A missing key, an empty value and a lone star select everything, blanks around ids are
    // ignored, and " 12 , 2 " still comes out as 2, 12. A star beside an id has no meaning of its
    // own, so "*,2" selects only 2. An unknown id gives an empty list, not a failure.
    const std::vector<std::pair<std::optional<std::string>, Strings>> cases = {
        {std::nullopt, {"1", "2", "12"}},
        {"", {"1", "2", "12"}},
        {" * ", {"1", "2", "12"}},
        {" 12 , 2 ", {"2", "12"}},
        {"1,2", {"1", "2"}},
        {"*,2", {"2"}},
        {"3", {}},
    };
    for (const auto& [value, ids] : cases) {
        SCOPED_TRACE(value.value_or("(no key)"));
        win::ProfileFile ini("KxINFO03.INI");
        // The empty optional stands for no key at all, as opposed to a key with an empty value.
        ini.writeString("KxService", "EBOList", value ? std::optional<std::string_view>(*value) : std::nullopt);
        const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
        // The argument chooses what the list holds: 1 gives the tenants' ids, and 0, used further
        // down, gives their connection strings in the same order. The list counts from 1.
        const auto list = notifier->GetEBOList(1);
        ASSERT_TRUE(list) << notifier->Error()->Description();
        EXPECT_TRUE(notifier->Success());
        Strings got;
        for (std::int32_t i = 1; i <= list->Count(); ++i) got.push_back(vb::CStr(list->Item(Variant(i))));
        EXPECT_EQ(got, ids);
    }
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "2, 1");
    const auto connections = make<IEmailNotifier>("KxWF03.EmailNotifier")->GetEBOList(0);
    ASSERT_EQ(connections->Count(), 2);
    EXPECT_EQ(vb::CStr(connections->Item(Variant(1))), first());
    EXPECT_EQ(vb::CStr(connections->Item(Variant(2))), second());

    // A selected tenant the host lists but serves no database for fails the list and the pass.
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "12");
    const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
    EXPECT_FALSE(notifier->GetEBOList(0));
    EXPECT_FALSE(notifier->Success());
    // The pass needs the connections, so it fails on the same tenant. Its error location must
    // start with the pass's own name, which the search at position 0 checks.
    EXPECT_FALSE(notifier->EmailNotification());
    EXPECT_EQ(notifier->Error()->Location().rfind("EmailNotifier::EmailNotification ", 0), 0u)
        << notifier->Error()->Location();
}

// Each due step's date moves on and its approver is reminded once; what fails is logged and the pass
// goes on with the next step and tenant.
TEST_P(NotificationPassTest, TheReminderPassMovesTheDateAndRemindsOnce) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "1, 2");
    // One minute before the limit of 60, and then one minute after it.
    at(59);
    auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
    EXPECT_TRUE(notifier->EmailNotification());
    EXPECT_EQ(mails(), Strings{}) << "nothing due yet";
    at(61);
    EXPECT_TRUE(notifier->EmailNotification())
        << notifier->Error()->Description() << " at " << notifier->Error()->Location();
    EXPECT_TRUE(notifier->Success());
    EXPECT_EQ(mails(), (Strings{"manager@example.com: reminder (Chairs)", "manager@example.com: reminder (Desks)"}));
    EXPECT_EQ(scalar(second(), "SELECT ReNotifySent FROM Approval"), "1");
    // The clock has not moved, so this pass finds the date already set on and sends nothing.
    EXPECT_TRUE(notifier->EmailNotification());
    EXPECT_EQ(mails(), Strings{}) << "the next reminder is an hour away";

    // The first tenant's mail fails; the second tenant's service user may no longer approve there, so its
    // due list gives it no step, and the pass says how many it left.
    at(125);
    // At minute 125 the second reminder is due in both tenants. Without the URL setting the first
    // tenant's mail cannot be made, which must not keep the pass from reaching the second.
    on(first(), "DELETE FROM AppIni WHERE Section = 'Workflow' AND Name = 'URL'");
    on(second(),
       "DELETE FROM SysUserPrivilege WHERE SysUserID = (SELECT SysUserID FROM SysUser WHERE LoginID = "
       "'wfsvc')");
    // Drops the earlier entries, so that the count of two below covers this pass alone.
    logged();
    // The pass still reports success: a failed mail and steps out of reach are told through the
    // event log, not the return value.
    EXPECT_TRUE(notifier->EmailNotification());
    EXPECT_EQ(mails(), Strings{});
    const auto texts = logged();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(holds(texts,
                      "KxEmNfy.exe: Email Notification for ReqID = 501 failed.  Error Description: No row "
                      "found in Appini"));
    EXPECT_TRUE(holds(texts, "KxEmNfy.exe: 1 due approval step(s) for EBOID = 2 lie outside"));
    // The first tenant's count rises to 2 although no mail went out, while the second's stays at 1
    // because its step never came up for handling.
    EXPECT_EQ(scalar(first(), "SELECT ReNotifySent FROM Approval"), "2") << "the date moved before the mail";
    EXPECT_EQ(scalar(second(), "SELECT ReNotifySent FROM Approval"), "1") << "refused: nothing written";
}

// A pass reads each approver once: every approver of the pass still gets their own reminder, and only
// the one whose delegate is in force a copy, in every pass.
TEST_P(NotificationPassTest, EachApproverOfAPassGetsTheirOwnReminderAndCopy) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "1");
    on(first(), "INSERT INTO Req (ReqID, BorgID, ReqName, ReqStatusID, RequisitionerID) SELECT " +
                    std::to_string(kReq + 1) +
                    ", HomeBorgID, 'Lamps', 2, SysUserID FROM SysUser WHERE LoginID = 'demo'");
    // The second step belongs to the director and allows three reminders, so each of the two
    // passes finds two approvers to read.
    on(first(),
       "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
       "ApprovalStatusID, ApproverNotify, ReNotifyCount, ReNotifyTimeOut) SELECT " +
           std::to_string(kReq + 1) +
           ", 1, 1, u.SysUserID, d.SysUserID, d.HomeBorgID, 4, TRUE, 3, 60 FROM SysUser u, SysUser d "
           "WHERE u.LoginID = 'demo' AND d.LoginID = 'director'");
    ASSERT_TRUE(executor(first())->SqlExecSp("Approval_Upd_Pending", {{Variant(kReq + 1)}}));
    // The delegation runs from 2020 to 2030 and so covers the test clock's day, which falls in
    // 2025. Only the manager has one, so a copy on the director's mail would mean that one
    // approver's data was used for another.
    on(first(),
       "INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
       "SELECT m.HomeBorgID, m.SysUserID, d.SysUserID, '2020-01-01 00:00:00', '2030-01-01 00:00:00', TRUE "
       "FROM SysUser m, SysUser d WHERE m.LoginID = 'manager' AND d.LoginID = 'demo'");
    // One notifier serves both passes, so anything it kept from the first would show in the
    // second. Minute 122 lies more than an hour after 61, which makes both steps due again.
    const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
    for (const double minutes : {61.0, 122.0}) {
        SCOPED_TRACE(minutes);
        at(minutes);
        EXPECT_TRUE(notifier->EmailNotification()) << notifier->Error()->Description();
        EXPECT_EQ(mails(), (Strings{"director@example.com: reminder (Lamps)",
                                    "manager@example.com cc demo@example.com: reminder (Chairs)"}));
    }
}

// A due step whose approver's organization (a new top-level one) the service user does not reach is
// neither reminded nor escalated, and each pass logs how many it left; once the user is granted "bac"
// there, as the component's notes say, both passes handle it and log nothing of the kind.
TEST_P(NotificationPassTest, DueStepsOutsideTheServiceUsersReachAreCountedUntilItIsGranted) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "1");
    escalation(first(), "1");
    on(first(), "INSERT INTO Borg (BorgName) VALUES ('Acme')");
    on(first(),
       "INSERT INTO SysUser (LoginID, Name, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode) "
       "SELECT 'acme', 'Acme Approver', 'acme@example.com', 1033, 15, BorgID, 'en', 'US' FROM Borg "
       "WHERE BorgName = 'Acme'");
    // The approver and the organization move together, because the reach of the service user is
    // judged by the approver's organization. The tenant has one step, so no WHERE clause is
    // needed.
    on(first(),
       "UPDATE Approval SET ApproverID = (SELECT SysUserID FROM SysUser WHERE LoginID = 'acme'), "
       "ApproverBorgID = (SELECT BorgID FROM Borg WHERE BorgName = 'Acme')");
    // Holds what differs between the two passes: the method to run, the text it logs for steps
    // left alone, and the mails once it may handle them. The new approver has no supervisor, so
    // the escalation ends in the administrator's mail.
    const struct Pass {
        const char* name;
        bool (IEmailNotifier::*run)(const Variant&);
        const char* left;
        Strings handled;
    } passes[] = {
        {"reminder",
         &IEmailNotifier::EmailNotification,
         "KxEmNfy.exe: 1 due approval step(s) for EBOID = 1 lie outside the approve privilege (bac) of the "
         "workflow service user and are not reminded.",
         {"acme@example.com: reminder (Chairs)"}},
        {"escalation",
         &IEmailNotifier::EscalationAndEmail,
         "KxEscWF.exe: 1 due approval step(s) for EBOID = 1 lie outside the approve privilege (bac) of the "
         "workflow service user and are not escalated.",
         {"demo@example.com: no supervisor (Chairs)"}},
    };
    // At minute 121 both the reminder and the escalation are due, so one clock setting serves both
    // passes.
    at(121);
    logged();
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.name);
        const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
        // Default arguments do not apply in a call through a member pointer, so the missing
        // argument is passed explicitly.
        EXPECT_TRUE(((*notifier).*p.run)(Variant::missing())) << notifier->Error()->Description();
        EXPECT_EQ(mails(), Strings{});
        const auto texts = logged();
        EXPECT_TRUE(holds(texts, p.left)) << (texts.empty() ? "nothing logged" : texts[0]);
    }
    const auto grant = executor(first());
    // The parameters are the service user, the organization, the privilege and 1 to grant it.
    ASSERT_TRUE(
        grant->SqlExecSp("SysUserPrivilege_Upd", {{Variant(vb::CLng(Variant(scalar(first(),
                                                                                   "SELECT SysUserID FROM SysUser "
                                                                                   "WHERE LoginID = 'wfsvc'")))),
                                                   Variant(vb::CLng(Variant(scalar(first(),
                                                                                   "SELECT BorgID FROM Borg "
                                                                                   "WHERE BorgName = 'Acme'")))),
                                                   Variant(std::string("bac")), Variant(std::int16_t{1})}}))
        << grant->Error()->Description();
    // The clock stands still, and the first round left the step untouched, so it is still due and
    // the grant is the only difference.
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.name);
        const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
        EXPECT_TRUE(((*notifier).*p.run)(Variant::missing())) << notifier->Error()->Description();
        EXPECT_EQ(mails(), p.handled);
        EXPECT_FALSE(holds(logged(), "lie outside"));
    }
}

// A tenant without the setting is logged and passed over, and the next tenant is handled: the step
// goes to the approver's supervisor, both approvers hear, and the requisition's log names them.
TEST_P(NotificationPassTest, TheEscalationPassHandsTheStepToTheSupervisor) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "1,2");
    // The first tenant has no setting and comes first in the list, so the second is reached only
    // if the pass goes on after logging it.
    escalation(first(), "");
    escalation(second(), "1");
    supervised(second());
    at(121);
    logged();
    const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
    EXPECT_TRUE(notifier->EscalationAndEmail()) << notifier->Error()->Description();
    EXPECT_EQ(mails(),
              (Strings{"director@example.com: escalated here (Desks)", "manager@example.com: escalated away (Desks)"}));
    EXPECT_EQ(scalar(second(), "SELECT u.LoginID FROM Approval a JOIN SysUser u ON u.SysUserID = a.ApproverID"),
              "director");
    // The first tenant's step was just as overdue, yet it stays with the manager.
    EXPECT_EQ(scalar(first(), "SELECT u.LoginID FROM Approval a JOIN SysUser u ON u.SysUserID = a.ApproverID"),
              "manager");
    const auto texts = logged();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(holds(texts, "KxEscWF.exe: No EscalationEnabled setting for EBOID = 1")) << texts[0];
    // The next date counts from the pass and not from the old due date: minute 121 plus the
    // timeout of 120 gives 241.
    EXPECT_EQ(scalar(second(),
                     "SELECT u.LoginID || ': ' || l.Comment FROM ReqLog l JOIN SysUser u ON u.SysUserID = "
                     "l.SysUserID WHERE l.Source = 'Workflow'"),
              "demo: Escalated from SPL approver, Demonstration Manager, in Demonstration Organization to "
              "Demonstration Director, in Demonstration Organization. Escalation TimeOut (Minutes): 120, Next "
              "Escalation Date: " +
                  vb::formatGeneralDate(Date{kStart + 241 * kMinute}));

    // The director has no supervisor: the administrator hears and the date moves.
    at(242);
    // Minute 242 is just past that date. The step stays with the director, and its date moves on
    // by another 120 minutes, so the second call at the same minute has nothing to do.
    EXPECT_TRUE(notifier->EscalationAndEmail());
    EXPECT_EQ(mails(), Strings{"demo@example.com: no supervisor (Desks)"});
    EXPECT_TRUE(notifier->EscalationAndEmail());
    EXPECT_EQ(mails(), Strings{}) << "the next escalation is two hours away";
}

// "EscalationEnabled" other than 1 passes the tenant over; a text that is no number ends the pass.
TEST_P(NotificationPassTest, EscalationSettingsAreNumbers) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "1, 2");
    supervised(first());
    supervised(second());
    at(121);
    // The second tenant is set to 1 throughout, so the result turns on the first tenant's value
    // alone: "0" and "2" are valid numbers and leave the pass successful, "yes" makes it fail. In
    // all three cases the first tenant's step must stay with the manager.
    for (const auto& [value, passes] :
         std::vector<std::pair<std::string, bool>>{{"0", true}, {"2", true}, {"yes", false}}) {
        SCOPED_TRACE(value);
        escalation(first(), value);
        escalation(second(), "1");
        const auto notifier = make<IEmailNotifier>("KxWF03.EmailNotifier");
        EXPECT_EQ(notifier->EscalationAndEmail(), passes);
        EXPECT_EQ(notifier->Success(), passes);
        EXPECT_EQ(scalar(first(), "SELECT ApproverID FROM Approval"),
                  scalar(first(), "SELECT SysUserID FROM SysUser WHERE LoginID = 'manager'"));
        if (!passes) {
            // 13 is Visual Basic's "Type mismatch", raised when a text cannot be read as a number.
            EXPECT_EQ(notifier->Error()->Number(), 13);
        }
        mails();
    }
}

// Two passes at once hand the step on once and mail once.
TEST_P(NotificationPassTest, TwoEscalationPassesAtOnceHandTheStepOnOnce) {
    win::ProfileFile("KxINFO03.INI").writeString("KxService", "EBOList", "2");
    escalation(second(), "1");
    supervised(second());
    at(121);
    std::vector<std::thread> passes;
    // Both threads count up here, so it has to be atomic.
    std::atomic<int> succeeded = 0;
    for (int i = 0; i < 2; ++i) {
        // Each thread makes its own notifier, so the two meet only in the database. Nothing forces
        // them to overlap; if one finishes first, the other finds the step not due until minute
        // 241, and the expected results are the same.
        passes.emplace_back([&] {
            if (make<IEmailNotifier>("KxWF03.EmailNotifier")->EscalationAndEmail()) ++succeeded;
        });
    }
    // Both threads must have ended before the results are read and before the locals they refer to
    // go away.
    for (auto& t : passes) t.join();
    // The pass that finds the step already taken succeeds as well: losing the race is not an
    // error.
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(mails(),
              (Strings{"director@example.com: escalated here (Desks)", "manager@example.com: escalated away (Desks)"}));
    EXPECT_EQ(scalar(second(), "SELECT u.LoginID FROM Approval a JOIN SysUser u ON u.SysUserID = a.ApproverID"),
              "director");
    // A single log entry shows that the hand-on itself, and not just the mailing, happened once.
    EXPECT_EQ(scalar(second(), "SELECT COUNT(*) FROM ReqLog WHERE Source = 'Workflow'"), "1");
}

KX_INSTANTIATE_ENGINE_TESTS(NotificationPassTest);

}  // namespace
}  // namespace kx::test
