// The workflow mail, one call at a time: which calls give a mail, to whom, in which language and
// format, with which places filled; the delegate's copy; the addresses a mail goes to; the caller's
// session after the call; the mails read back from the pickup folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/com/Vb.h"
#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/ProcedureDoubles.h"
#include "Testing/ResourceTesting.h"
#include "Testing/SmtpTestServer.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

struct Sent {
    std::string to, cc, subject, type, body;
};

class EmailNotifierTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = user("demo");
        manager_ = user("manager");
        director_ = user("director");
        addRequisition(borg_);
        addStep({1, 0, 0, 1, 0}, manager_);
        sql("UPDATE Approval SET ApproverBorgID = ?, ApprovalStatusID = 3, Comments = 'Fine by me' WHERE ReqID = ?",
            {Variant(borg_), Variant(kReq)});
        flags(true, false, true);
    }

    std::int32_t user(const std::string& login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
    }
    void flags(bool submitter, bool steps, bool approver) {
        sql("UPDATE Approval SET SubmitterNotify = ?, SubmitterNotifySteps = ?, ApproverNotify = ? WHERE ReqID = ?",
            {Variant(submitter), Variant(steps), Variant(approver), Variant(kReq)});
    }
    void setting(const std::string& name, const std::string& value) { ProductTest::setting("Workflow", name, value); }
    // The demonstration user's session, as a page holds it.
    std::shared_ptr<IKxSession> caller() { return as(demo_, borg_); }
    // A user's session, signed in, in English.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg) {
        auto s = signedIn(user, borg);
        s->setLanguageCode("en");
        s->setCountryCode("US");
        return s;
    }
    bool mail(std::int32_t toWho, std::int16_t message, const std::shared_ptr<IKxSession>& s = nullptr,
              std::int32_t userId = 0, std::int32_t borgId = 0, const std::string& comment = "") {
        notifier_ = make<IEmailNotifier>("KxWF03.EmailNotifier");
        return notifier_->EmailNotifier(s ? s : caller(), kReq, 1, toWho, message, userId, borgId, comment);
    }
    // The mails in the pickup folder, taken out of it.
    std::vector<Sent> pickedUp() {
        std::vector<Sent> mails;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home() / "mail" / "pickup", ec)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string m = text.str();
            const auto parts = mimeParts(m);
            mails.push_back({mimeHeader(m, "To"), mimeHeader(m, "Cc"), mimeHeader(m, "Subject"),
                             parts.empty() ? "" : parts[0].header("Content-Type"),
                             parts.empty() ? "" : parts[0].content});
            fs::remove(e.path());
        }
        return mails;
    }
    std::int32_t errorNumber() { return notifier_->Error()->Number(); }

    std::int32_t borg_ = 0, demo_ = 0, manager_ = 0, director_ = 0;
    std::shared_ptr<IEmailNotifier> notifier_;
};

// Who gets which mail: the step's switches, the addressee kind, the tenant's format.
TEST_P(EmailNotifierTest, TheStepsSwitchesTheAddresseeAndTheFormatDecideTheMail) {
    struct Case {
        std::int32_t toWho;
        std::int16_t message;
        bool submitter, steps, approver;
        std::string format;  // "EmailFormat"
        std::string to;      // "" no mail
        std::string bodyHas;
        bool html;
    };
    const std::vector<Case> cases = {
        {2, 12815, true, false, true, "0", "manager@example.com", "requires your attention.  Please click", false},
        {2, 12815, true, false, false, "0", "", "", false},
        {2, 12816, true, false, false, "0", "", "", false},
        {2, 12819, true, false, false, "0", "", "", false},
        {1, 12811, true, false, false, "0", "demo@example.com", "completed the approval process", false},
        {1, 12812, false, true, true, "0", "", "", false},
        {1, 12813, true, false, true, "0", "", "", false},
        {1, 12813, true, true, false, "0", "demo@example.com", "passed on to the next approver", false},
        {2, 12815, true, false, true, "1", "manager@example.com", "<a href=\"http://localhost/ordavia/\">here</a>",
         true},
        {2, 12815, true, false, true, "2", "manager@example.com",
         "Ordavia WorkFlow Email notification message not found, MsgID: 13015", true},
        {4, 12821, true, false, false, "0", "demo@example.com", "To Demonstration User of", false},
        {9, 12815, true, false, true, "0", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toWho) + " " + std::to_string(c.message) + " format " + c.format);
        flags(c.submitter, c.steps, c.approver);
        setting("EmailFormat", c.format);
        EXPECT_TRUE(mail(c.toWho, c.message)) << notifier_->Error()->Description();
        EXPECT_TRUE(notifier_->Success());
        const auto sent = pickedUp();
        if (c.to.empty()) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].to, c.to);
        EXPECT_EQ(sent[0].subject, "Zentavo Email Notification");
        EXPECT_NE(sent[0].body.find(c.bodyHas), std::string::npos) << sent[0].body;
        EXPECT_EQ(sent[0].type.find("text/html") != std::string::npos, c.html) << sent[0].type;
        EXPECT_EQ(sent[0].body.find("<%"), std::string::npos) << "every place filled";
    }
}

TEST_P(EmailNotifierTest, TheSubmitterIsNoAddresseeAndFailsBeforeAnythingIsRead) {
    sql("DELETE FROM Approval");
    EXPECT_FALSE(mail(6, 12815));
    EXPECT_EQ(static_cast<std::uint32_t>(errorNumber()), 0x80042F49u);
    EXPECT_EQ(notifier_->Error()->Location(), "EmailNotifier::EmailNotifier ");
    EXPECT_FALSE(notifier_->Success());
    EXPECT_TRUE(pickedUp().empty());
}

// Values stand in the mail as typed: escaped as text in an HTML body, never filled again.
TEST_P(EmailNotifierTest, ValuesAreTextInHtmlAndAPlaceTheyHoldStaysAsTyped) {
    sql("UPDATE Req SET ReqName = ? WHERE ReqID = ?",
        {Variant(std::string("Chairs <%URL%> <img src=x onerror=alert(1)> & \\n")), Variant(kReq)});
    setting("EmailFormat", "0");
    ASSERT_TRUE(mail(2, 12815));
    auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("Requisition Name: Chairs <%URL%> <img src=x onerror=alert(1)> & \\n"),
              std::string::npos)
        << sent[0].body;

    setting("EmailFormat", "1");
    ASSERT_TRUE(mail(2, 12815));
    sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(
        sent[0].body.find("Requisition Name: Chairs &lt;%URL%&gt; &lt;img src=x onerror=alert(1)&gt; &amp; \\n<BR>"),
        std::string::npos)
        << sent[0].body;
    EXPECT_EQ(sent[0].body.find("<img"), std::string::npos);
}

// An address the mail layer reads as one address gets the mail; anything else gets none, and the
// call still succeeds.
TEST_P(EmailNotifierTest, OnlyAWellFormedAddressGetsTheMail) {
    const std::vector<std::pair<std::string, bool>> addresses = {
        {"manager@example.com", true},
        {"j.doe@example.com", true},
        {"Manager <m@example.com>", true},
        {"", false},
        {"manager", false},
        {"manager@", false},
        {"a b@example.com", false},
        {"m@example.com\r\nBcc: x@evil.example", false},
    };
    for (const auto& [address, mailed] : addresses) {
        SCOPED_TRACE(address);
        sql("UPDATE SysUser SET Email = ? WHERE SysUserID = ?", {Variant(address), Variant(manager_)});
        EXPECT_TRUE(mail(2, 12815));
        EXPECT_EQ(pickedUp().size(), mailed ? 1u : 0u);
    }
}

// The approver's delegate in force gets a copy; one not in force, or none, gives no copy.
TEST_P(EmailNotifierTest, TheApproversDelegateInForceGetsACopy) {
    const Date now{46000.5};
    const ScopedClock clock(now);
    for (const bool inForce : {true, false}) {
        SCOPED_TRACE(inForce);
        sql("DELETE FROM BorgDelegation");
        sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {Variant(borg_), Variant(manager_), Variant(director_), Variant(Date{now.value - 1}),
             Variant(Date{now.value + 1}), Variant(inForce)});
        ASSERT_TRUE(mail(2, 12815));
        const auto sent = pickedUp();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].cc, inForce ? "director@example.com" : "");
    }
}

// Subject and body come in the addressee's language; the caller's session is as it was, also after a
// call that failed once the addressee's language was taken.
TEST_P(EmailNotifierTest, TheAddresseesLanguageAndTheCallersSessionUnchanged) {
    installLanguageFile(home(), "KxOvLang", "de_DE",
                        "12802 \"Genehmigung\"\n12815 \"Hallo <%Approver%>, bitte <%URL%> besuchen.\"\n");
    sql("UPDATE SysUser SET LanguageCode = 'de', CountryCode = 'DE' WHERE SysUserID = ?", {Variant(manager_)});
    const auto s = caller();
    ASSERT_TRUE(mail(2, 12815, s));
    const auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subject, "Genehmigung");
    EXPECT_EQ(sent[0].body.find("Hallo Demonstration Manager, bitte http://localhost/ordavia/ besuchen."), 0u)
        << sent[0].body;

    setting("EmailFormat", "yes");  // a Boolean setting that is no Boolean fails the call
    EXPECT_FALSE(mail(2, 12815, s));
    EXPECT_EQ(errorNumber(), 13);
    EXPECT_EQ(notifier_->Error()->Location(), "EmailNotifier::EmailNotifier EmailNotifier::GetApprovalInfo ");
    EXPECT_TRUE(pickedUp().empty());
    EXPECT_EQ(s->LanguageCode(), "en");
    EXPECT_EQ(s->CountryCode(), "US");
    EXPECT_EQ(s->UserID(), demo_);
    EXPECT_EQ(s->BorgID(), borg_);
}

// The reviewer, the reviewer's comments to the requisitioner, and a delegation switched on.
TEST_P(EmailNotifierTest, ReviewerReviewCommentsAndDelegationMails) {
    sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID, Comments) VALUES (?, ?, ?, 'Looks right')",
        {Variant(kReq), Variant(director_), Variant(borg_)});
    ASSERT_TRUE(mail(3, 12817, nullptr, director_, borg_)) << notifier_->Error()->Description();
    auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "director@example.com");
    EXPECT_NE(sent[0].body.find("To Demonstration Director of Demonstration Organization:"), std::string::npos)
        << sent[0].body;

    // The reviewer (the signed-in user) comments to the requisitioner: the setting decides, the
    // comment is the one passed, and it stays as typed.
    auto reviewer = as(director_, borg_);
    ASSERT_TRUE(mail(1, 12822, reviewer, 0, 0, "See <%URL%>"));
    sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "demo@example.com");
    EXPECT_NE(sent[0].body.find("Reviewed By: Demonstration Director"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("Comments: See <%URL%>"), std::string::npos) << sent[0].body;
    setting("SubmitterNotify", "0");
    ASSERT_TRUE(mail(1, 12822, reviewer, 0, 0, "again"));
    EXPECT_TRUE(pickedUp().empty());

    const Date now{46000.5};
    const ScopedClock clock(now);
    sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
        "VALUES (?, ?, ?, ?, ?, TRUE)",
        {Variant(borg_), Variant(demo_), Variant(manager_), Variant(Date{now.value - 1}),
         Variant(Date{now.value + 1})});
    ASSERT_TRUE(mail(5, 12823)) << notifier_->Error()->Description();
    sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "manager@example.com");
    EXPECT_NE(sent[0].body.find("To Demonstration Manager of"), std::string::npos) << sent[0].body;
}

// A missing setting or an administrator no user has fails the call with its reason, nothing sent.
TEST_P(EmailNotifierTest, ConfigurationFaultsFailTheCall) {
    struct Case {
        std::string statement;
        std::int32_t number;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"UPDATE AppIni SET Value = 'nobody' WHERE Section = 'Workflow' AND Name = 'AdminLoginID'",
         vbObjectError + 12106, "Cannot send email since the AdminLoginID:nobody in AppIni table is incorrect."},
        {"DELETE FROM AppIni WHERE Section = 'Workflow' AND Name = 'URL'", vbObjectError + 11801,
         "No row found in Appini for Ordavia, Workflow, URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        sql(c.statement);
        EXPECT_FALSE(mail(2, 12815));
        EXPECT_EQ(errorNumber(), c.number);
        EXPECT_EQ(notifier_->Error()->Description(), c.description);
        EXPECT_TRUE(pickedUp().empty());
    }
}

// The settings are found whatever the case of their names, as a single read finds them; a tenant
// without "EmailFormat" gets plain text.
TEST_P(EmailNotifierTest, SettingsAreFoundWhateverTheirCaseAndNoFormatIsPlainText) {
    struct Case {
        std::string statement;
        std::string bodyHas;
        bool html;
    };
    const std::vector<Case> cases = {
        {"UPDATE AppIni SET Section = 'WORKFLOW', Name = 'url', Value = ' http://example.com/p/' WHERE Name = 'URL'",
         "click http://example.com/p/ to approve", false},
        {"UPDATE AppIni SET Name = 'emailformat', Value = '1' WHERE Section = 'Workflow' AND Name = 'EmailFormat'",
         "<a href=\"http://example.com/p/\">here</a>", true},
        {"DELETE FROM AppIni WHERE Name = 'emailformat'", "requires your attention.  Please click", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        sql(c.statement);
        EXPECT_TRUE(mail(2, 12815)) << notifier_->Error()->Description();
        const auto sent = pickedUp();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].body.find(c.bodyHas), std::string::npos) << sent[0].body;
        EXPECT_EQ(sent[0].type.find("text/html") != std::string::npos, c.html) << sent[0].type;
    }
}

// A delegate of another organization decides the manager's step: the delegate may decide it but may
// read none of the chain's other steps. The committed decision answers True, is logged in the
// delegate's name and is mailed: to the next (or suspended) step's approver and to the requisitioner.
TEST_P(EmailNotifierTest, ADelegatesDecisionIsLoggedAndMailed) {
    const Date now{46000.5};
    const ScopedClock clock(now);
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const std::int32_t einkauf = user("einkauf");
    Privileges(db().connectionString()).grant(einkauf, europe, "bac", 1);
    sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
        "VALUES (?, ?, ?, ?, ?, TRUE)",
        {Variant(borg_), Variant(manager_), Variant(einkauf), Variant(Date{now.value - 1}),
         Variant(Date{now.value + 1})});
    struct Case {
        bool approving;
        const char* logged;
        const char* statuses;
    };
    for (const Case& c : {Case{true, "Approved For: Demonstration Manager.", "13"},
                          Case{false, "Rejected For: Demonstration Manager.", "25"}}) {
        SCOPED_TRACE(c.logged);
        sql("DELETE FROM Approval");
        sql("DELETE FROM ReqLog");
        sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(kReq)});
        addStep({1, 0, 2, 1, 0}, manager_);
        addStep({2, 1, 0, 1, 0}, director_);
        sql("UPDATE Approval SET ApproverBorgID = ?, ApprovalStatusID = 3 WHERE ReqID = ?",
            {Variant(borg_), Variant(kReq)});
        sql("UPDATE Approval SET ApprovalStatusID = 4 WHERE SeqNum = 2");
        flags(true, true, true);
        auto delegate = as(einkauf, europe);
        auto wf = make<IWorkflow>("KxWF03.Workflow");
        const bool done = c.approving ? wf->Approve(delegate, kReq, 1, "") : wf->Reject(delegate, kReq, 1, "");
        ASSERT_TRUE(done) << wf->Error()->Description() << " at " << wf->Error()->Location();
        EXPECT_EQ(std::to_string(number("SELECT ApprovalStatusID FROM Approval WHERE SeqNum = 1")) +
                      std::to_string(number("SELECT ApprovalStatusID FROM Approval WHERE SeqNum = 2")),
                  c.statuses);
        EXPECT_EQ(
            vb::CStr(db().connect()->session().scalar("SELECT Comment FROM ReqLog WHERE ReqID = ?", {Variant(kReq)})),
            c.logged);
        EXPECT_EQ(number("SELECT SysUserID FROM ReqLog WHERE ReqID = ?", {Variant(kReq)}), einkauf);
        std::vector<std::string> to;
        for (const Sent& m : pickedUp()) to.push_back(m.to);
        std::sort(to.begin(), to.end());
        EXPECT_EQ(to, (std::vector<std::string>{"demo@example.com", "director@example.com"}));
    }
}

// A holder of "bac" over the manager's organization saves the manager's delegation: it is stored and
// the delegate is told of the manager's delegation, not of the signed-in user's (who has none).
TEST_P(EmailNotifierTest, ADelegationSavedForAnotherUserMailsItsDelegate) {
    const Date now{46000.5};
    const ScopedClock clock(now);
    auto delegation = make<IBorgDelegation>("KxWF03.BorgDelegation");
    delegation->LetProperty("BorgID", Variant(borg_));
    delegation->LetProperty("SysUserID", Variant(manager_));
    delegation->LetProperty("DelegateeID", Variant(director_));
    delegation->LetProperty("DelegateStartDate", Variant(Date{now.value - 1}));
    delegation->LetProperty("DelegateEndDate", Variant(Date{now.value + 1}));
    delegation->LetProperty("Enabled", Variant(true));
    ASSERT_TRUE(delegation->Save(caller())) << delegation->Error()->Description();
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation WHERE SysUserID = ? AND DelegateeID = ?",
                     {Variant(manager_), Variant(director_)}),
              1);
    const auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "director@example.com");
    EXPECT_NE(sent[0].body.find("User: Demonstration Manager"), std::string::npos) << sent[0].body;
}

// A page asking for another user's delegation mail gets it only where it may save that delegation: the
// approve privilege over the delegating user's organization (12170 otherwise, nothing sent).
TEST_P(EmailNotifierTest, AnothersDelegationIsMailedAboutOnlyByWhoMaySaveIt) {
    const ScopedClock clock(Date{46000.5});
    sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled) "
        "VALUES (?, ?, ?, ?, ?, TRUE)",
        {Variant(borg_), Variant(manager_), Variant(director_), Variant(Date{45999.5}), Variant(Date{46001.5})});
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    auto outsider = as(user("einkauf"), europe);
    Privileges(db().connectionString()).grant(user("einkauf"), europe, "bac", 2);
    EXPECT_FALSE(mail(5, 12823, outsider, manager_, borg_));
    EXPECT_EQ(notifier_->Error()->Number(), vbObjectError + 12170) << notifier_->Error()->Description();
    EXPECT_TRUE(pickedUp().empty());
    ASSERT_TRUE(mail(5, 12823, caller(), manager_, borg_)) << notifier_->Error()->Description();
    const auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "director@example.com");
}

// A mail's times are the addressee's, in the general date form with the zone named.
TEST_P(EmailNotifierTest, TheMailsTimesAreTheAddresseesWithTheZoneNamed) {
    sql("UPDATE Req SET CreateDate = ? WHERE ReqID = ?",
        {Variant(Date{46000.5}), Variant(kReq)});  // 9 Dec 2025 12:00 UTC
    struct Case {
        std::int32_t zone;
        const char* shown;
    };
    for (const Case& c : {Case{9, "Requisition Created Date: 12/9/2025 7:00:00 AM (America/New_York)"},
                          Case{15, "Requisition Created Date: 12/9/2025 12:00:00 PM (Etc/UTC)"},
                          Case{26, "Requisition Created Date: 12/9/2025 9:00:00 PM (Asia/Tokyo)"}}) {
        SCOPED_TRACE(c.zone);
        sql("UPDATE SysUser SET TimeZoneID = ? WHERE SysUserID = ?", {Variant(c.zone), Variant(manager_)});
        ASSERT_TRUE(mail(2, 12815)) << notifier_->Error()->Description();
        const auto sent = pickedUp();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].body.find(c.shown), std::string::npos) << sent[0].body;
    }
}

// A mail reads the tenant's time-zone list once for all its dates, and each date still comes in the
// addressee's zone.
TEST_P(EmailNotifierTest, AMailReadsTheZoneListOnceForAllItsDates) {
    sql("UPDATE Req SET CreateDate = ? WHERE ReqID = ?", {Variant(Date{46000.5}), Variant(kReq)});
    sql("UPDATE Approval SET ApproveBeginDate = ? WHERE ReqID = ?", {Variant(Date{46001.25}), Variant(kReq)});
    sql("UPDATE SysUser SET TimeZoneID = 26 WHERE SysUserID = ?", {Variant(manager_)});
    const ProcedureSpy zoneLists("TimeZone_Lst");
    ASSERT_TRUE(mail(2, 12815)) << notifier_->Error()->Description();
    EXPECT_EQ(zoneLists.calls().size(), 1u);
    const auto sent = pickedUp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("Requisition Created Date: 12/9/2025 9:00:00 PM (Asia/Tokyo)"), std::string::npos)
        << sent[0].body;
}

KX_INSTANTIATE_ENGINE_TESTS(EmailNotifierTest);

}  // namespace
}  // namespace kx::test
