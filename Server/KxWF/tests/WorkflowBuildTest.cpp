// Building a requisition's approval chain: the templates' rules asked in order, the steps numbered and
// linked, the old chain replaced in one transaction with its ad hoc approvers kept, the reviewers
// outside the hierarchy dropped, the first steps set going and their approvers mailed. The rules here
// are the test's own classes under ProgIDs of their own, as an installation's extension would be.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxWF/EmailRecorder.h"
#include "Server/References/KxWF03.h"
#include "Testing/NotifierDouble.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// One approver row of a rule: the user (by name in the fixture), the lines (none: the whole requisition).
struct RuleRow {
    // A key of the fixture's users_ map; useTemplates looks it up with at, so a name SetUp did not
    // store throws instead of making a rule for user 0.
    std::string user;
    std::optional<std::vector<std::int32_t>> lines;
};

// Builds a recordset in memory, with no database behind it. The fields must be appended before
// Open, because ADO fixes the structure of such a recordset once it is open.
std::shared_ptr<ado::Recordset> recordset(const std::vector<std::string>& names,
                                          const std::vector<std::vector<std::int32_t>>& rows) {
    auto rs = std::make_shared<ado::Recordset>();
    for (const auto& name : names) rs->Fields()->Append(name, ado::adInteger, 4);
    rs->Open();
    for (const auto& row : rows) {
        rs->AddNew();
        // Values go in by position, so a row must hold no more values than there are names, in the
        // same order.
        for (std::size_t i = 0; i < row.size(); ++i)
            rs->setCollect(Variant(static_cast<std::int32_t>(i)), Variant(row[i]));
        rs->Update();
    }
    // Adding rows leaves the cursor on the last one, and a reader that loops until Eof would miss
    // those before it. On an empty recordset MoveFirst raises an error in ADO, hence the test.
    if (!rows.empty()) rs->MoveFirst();
    return rs;
}

// A rule that answers from a table: row i's TriggerSpecificParam is i.
class TableRule : public utility::ClassFrame, public ITriggerInterface {
public:
    // The rows hold user ids, not names, since the rule has no access to the fixture. The frame
    // name given here is what shows up as "TableRule::" in an error's location.
    TableRule(std::vector<std::pair<std::int32_t, std::optional<std::vector<std::int32_t>>>> rows, std::int32_t borg,
              bool failing)
        : ClassFrame({"TableRule"}), rows_(std::move(rows)), borg_(borg), failing_(failing) {}

    bool CleanUpApprovers(const std::string&) override { return true; }
    std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>&, std::int32_t) override {
        return run("GetApproverListRs", [&] {
            // Raised inside run, so the frame adds its own method name in front of "RuleSource";
            // the test of rule failures checks the resulting location.
            if (failing_) raiseError(vbObjectError + 12345, "RuleSource", "rule refused");
            std::vector<std::vector<std::int32_t>> table;
            // The row's index travels out as TriggerSpecificParam and comes back as
            // GetLineNumsRs's param. That keeps two rows of one approver apart: with u11 in rows 0
            // and 2, parameter 0 gives the lines of the first and 2 those of the second.
            for (std::size_t i = 0; i < rows_.size(); ++i)
                table.push_back({rows_[i].first, borg_, static_cast<std::int32_t>(i)});
            return recordset({"ApproverID", "ApproverBorgID", "TriggerSpecificParam"}, table);
        });
    }
    std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                  const Variant& param) override {
        const auto& lines = rows_.at(vb::CLng(param)).second;
        // A null recordset stands for the whole requisition; a list that is present but empty
        // would give an open recordset without rows instead.
        if (!lines) return nullptr;
        std::vector<std::vector<std::int32_t>> table;
        for (const std::int32_t line : *lines) table.push_back({line});
        return recordset({"LineNum"}, table);
    }
    const DispatchTable& dispatchTable() const override {
        // Built on the first call and shared by all instances, which works because the table
        // depends on the class and not on a rule's rows.
        static const DispatchTable table = Dispatch<TableRule>().extends(frameMembers()).build();
        return table;
    }

private:
    std::vector<std::pair<std::int32_t, std::optional<std::vector<std::int32_t>>>> rows_;
    std::int32_t borg_;
    bool failing_;
};

// A template of the requisition's organization.
struct Template {
    std::int32_t type;
    // False links the steps of this template through PrevSeqNum and NextSeqNum, so they go one
    // after another; true leaves both at 0, and the steps go together.
    bool parallel;
    std::vector<RuleRow> rows;
    bool enabled = true;
    std::string progId = "";  // empty: a rule class of the test's own for this template
    // Read only when progId is empty, as are the rows: a template with a ProgID of its own gets no
    // TableRule.
    bool failing = false;
};

// Each test starts with one requisition, a set of users and no templates. It stores templates with
// useTemplates, runs build, and compares the stored result as text through chain and items, so one
// string shows order, links, types and statuses together.
class WorkflowBuildTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        users_["demo"] = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        users_["buyer"] = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        // The display name drops the first letter, so u11 becomes "User 11"; that is the form in
        // which the build's messages list people.
        for (const char* name : {"u11", "u12", "u13", "u14", "u15", "u16", "u17"}) {
            sql("INSERT INTO SysUser (LoginID, Name, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, "
                "CountryCode) VALUES (?, ?, '', 1033, 0, ?, 'en', 'US')",
                {Variant(std::string(name)), Variant("User " + std::string(name + 1)), Variant(root_)});
            users_[name] = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(name))});
        }
        // The cases with a template of type 0 refer to this row; they are expected to fail when
        // the step is validated.
        sql("INSERT INTO ApprovalType (ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID, IsCustom) "
            "VALUES (0, 'ZERO', 'No type', '', TRUE)");
        // Templates already in the database would add steps of their own to every expected chain.
        sql("DELETE FROM BorgApprovalTemplate");
        // Requisitioner and submitter are different people on purpose: a rule that names the buyer
        // is expected to give no step, while demo is the one who builds.
        sql("INSERT INTO Req (BorgID, ReqName, ReqStatusID, RequisitionerID, SubmitterID) VALUES (?, 'Chairs', 1, ?, "
            "?)",
            {Variant(root_), Variant(users_["buyer"]), Variant(users_["demo"])});
        // The highest id is the requisition just inserted, as long as nothing else inserts one in
        // between.
        req_ = number("SELECT MAX(ReqID) FROM Req");
        session_ = demo();
        // The recorder's list is static and outlives a test, so mails of an earlier test would
        // otherwise be counted in this one.
        wf::EmailRecorder::clearSent();
    }

    // The demonstration user's session, signed in, in the organization at the top.
    std::shared_ptr<IKxSession> demo() { return signedIn(users_["demo"], root_); }

    // Stores the templates and registers their rules for the test's scope.
    void useTemplates(const std::vector<Template>& templates) {
        // Numbering starts again with each call, so a second call reuses "KxWFTest.Rule1". A test
        // that registered rules before must clear rules_ first to let the old registration go.
        std::int32_t seq = 0;
        for (const Template& t : templates) {
            std::string progId = t.progId;
            if (progId.empty()) {
                progId = "KxWFTest.Rule" + std::to_string(++seq);
                std::vector<std::pair<std::int32_t, std::optional<std::vector<std::int32_t>>>> rows;
                // Names are turned into ids here, while the fixture is at hand; the factory below
                // runs later, during the build.
                for (const RuleRow& r : t.rows) rows.emplace_back(users_.at(r.user), r.lines);
                const std::int32_t borg = root_;
                const bool failing = t.failing;
                // The lambda captures copies, because the templates are often a temporary that is
                // gone by the time the build creates the rule. The registration lasts as long as
                // its entry in rules_.
                rules_.push_back(std::make_unique<ScopedClass>(progId, [rows, borg, failing] {
                    return std::static_pointer_cast<Object>(std::make_shared<TableRule>(rows, borg, failing));
                }));
            }
            // order_ is not reset between calls, so SeqNum keeps rising within a test and the
            // templates are asked in the order of the vector.
            sql("INSERT INTO BorgApprovalTemplate (BorgID, ApprovalTypeID, SeqNum, Enabled, IsParallel, ProgID) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {Variant(root_), Variant(t.type), Variant(++order_), Variant(t.enabled), Variant(t.parallel),
                 Variant(progId)});
        }
    }

    // Keeps the workflow object along with the results, because the error of a failed build is
    // read from that object afterwards.
    struct Outcome {
        bool built;
        std::int16_t count;
        std::shared_ptr<IWorkflow> workflow;
    };
    // Uses a new workflow object for each build, so no error or success flag is carried over from
    // the last one. A null session means the fixture's own, which is why the test of a missing
    // session calls the workflow directly.
    Outcome build(bool preview = false, const std::shared_ptr<IKxSession>& s = nullptr) {
        auto workflow = make<IWorkflow>("KxWF03.Workflow");
        // Starts at a value no build should return, so a count of 0 after a failure shows that the
        // call really set it.
        std::int16_t count = -1;
        const bool built = workflow->BuildApprovalProcess(s ? s : session_, req_, preview, count);
        return {built, count, workflow};
    }

    // An id outside the fixture comes out as its number; 0, for instance, gives "0" in the links
    // of a mail to an approver.
    std::string nameOf(std::int32_t id) {
        for (const auto& [name, user] : users_)
            if (user == id) return name;
        return std::to_string(id);
    }

    // "seq:user(prev,next)type status" for each step in order.
    std::string chain() {
        std::string text;
        auto rs = db().connect()->session().query(
            "SELECT SeqNum, ApproverID, PrevSeqNum, NextSeqNum, ApprovalTypeID, AdHocTypeID, ApprovalStatusID "
            "FROM Approval WHERE ReqID = ? ORDER BY SeqNum",
            {Variant(req_)});
        for (const auto& r : rs.rowSet->rows) {
            // The status picks a letter by position: 1 A, 2 R, 3 P, 4 W, 5 S, so values beyond the
            // literal must not occur. The "a" part appears only for an ad hoc step: step 2 by u13,
            // unlinked, type 0, ad hoc type 1, status 4 reads "2:u13(0,0)t0a1W".
            text += (text.empty() ? "" : " ") + std::to_string(vb::CLng(r[0])) + ":" + nameOf(vb::CLng(r[1])) + "(" +
                    std::to_string(vb::CLng(r[2])) + "," + std::to_string(vb::CLng(r[3])) + ")t" +
                    std::to_string(vb::CLng(r[4])) + (vb::CLng(r[5]) ? "a" + std::to_string(vb::CLng(r[5])) : "") +
                    "-ARPWS"[vb::CLng(r[6])];
        }
        return text;
    }

    // "seq/line" for each approval item.
    std::string items() {
        std::string text;
        auto rs = db().connect()->session().query(
            "SELECT SeqNum, LineNum FROM ApprovalItem WHERE ReqID = ? ORDER BY SeqNum, LineNum", {Variant(req_)});
        for (const auto& r : rs.rowSet->rows)
            text += (text.empty() ? "" : " ") + std::to_string(vb::CLng(r[0])) + "/" + std::to_string(vb::CLng(r[1]));
        return text;
    }

    // Writes the row directly, past the builder, to play a chain from an earlier build. An ad hoc
    // step gets type 1 here, whereas the builder stores type 0, so "t1a1" marks an untouched row
    // and "t0a1" a rebuilt one.
    void addStep(std::int32_t seq, const std::string& user, std::int32_t borg, std::int32_t adHoc,
                 std::int32_t status = 4) {
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, "
            "ApproverBorgID, ApprovalStatusID, PrevSeqNum, NextSeqNum) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 0, 0)",
            {Variant(req_), Variant(seq), Variant(adHoc), Variant(users_["demo"]), Variant(users_.at(user)),
             Variant(borg), Variant(status)});
    }

    // The organization stored with the reviewer, not the user's home, decides whether a build
    // keeps the row: europe_ lies outside the requisition's hierarchy.
    void addReviewer(const std::string& user, std::int32_t borg) {
        sql("INSERT INTO ApprovalReview (ReqID, ReviewerID, ReviewerBorgID) VALUES (?, ?, ?)",
            {Variant(req_), Variant(users_.at(user)), Variant(borg)});
    }

    std::int32_t root_ = 0, europe_ = 0, req_ = 0, order_ = 0;
    std::map<std::string, std::int32_t> users_;
    std::shared_ptr<IKxSession> session_;
    std::vector<std::unique_ptr<ScopedClass>> rules_;
    // Takes the place of the mail class for the whole life of the fixture, so builds record their
    // mails here.
    ScopedClass outbox_ = ScopedClass::of<wf::EmailRecorder>("KxWF03.EmailNotifier");
};

// Without a list the row covers the whole requisition; this is not the same as passing an empty
// list.
RuleRow row(const std::string& user) { return {user, std::nullopt}; }
RuleRow row(const std::string& user, std::vector<std::int32_t> lines) { return {user, std::move(lines)}; }

struct ChainCase {
    const char* name;
    std::vector<Template> templates;
    std::string chain;  // "" with an error number: the build fails
    std::string items;
    std::int32_t error = 0;
};

TEST_P(WorkflowBuildTest, ChainsAreBuiltFromTheTemplatesRules) {
    const std::vector<ChainCase> cases = {
        {"serial, serial, parallel",
         {{1, false, {row("u11"), row("u12"), row("u13")}},
          {2, false, {row("u14"), row("u15")}},
          {3, true, {row("u16"), row("u17")}}},
         "1:u11(0,2)t1W 2:u12(1,3)t1W 3:u13(2,0)t1W 4:u14(0,5)t2W 5:u15(4,0)t2W 6:u16(0,0)t3W 7:u17(0,0)t3W",
         ""},
        {"one approver twice in a rule: one step, the lines merged",
         {{4, false, {row("u11", {1, 2}), row("u12", {4}), row("u11", {2, 3})}}},
         "1:u11(0,2)t4W 2:u12(1,0)t4W",
         "1/1 1/2 1/3 2/4"},
        {"the same approver under two types: two steps",
         {{1, false, {row("u11")}}, {2, false, {row("u11")}}},
         "1:u11(0,0)t1W 2:u11(0,0)t2W",
         ""},
        {"the requisitioner is skipped with his lines",
         {{4, false, {row("buyer", {1}), row("u11", {2})}}},
         "1:u11(0,0)t4W",
         "1/2"},
        {"a disabled template with an invalid rule is skipped",
         {{1, false, {}, false, "x"}, {2, false, {row("u11")}}},
         "1:u11(0,0)t2W",
         ""},
        {"a rule without approvers adds nothing", {{1, false, {}}}, "", ""},
        {"two letters in blanks", {{1, false, {}, true, "  ab  "}}, "", "", vbObjectError + 12116},
        {"three letters without a dot", {{1, false, {}, true, "abc"}}, "", "", vbObjectError + 12116},
        {"a dotted name that names no class", {{1, false, {}, true, "a.b"}}, "", "", -1},
        {"a class that is no rule", {{1, false, {}, true, "KxWF03.Approvals"}}, "", "", vbErrTypeMismatch},
        {"type 0 fails the step's validation", {{0, false, {row("u11")}}}, "", "", vbObjectError + 12014},
    };
    // The text of the step that addStep stores before each case; a successful build must replace
    // it, a failed one must leave it.
    const std::string old = "1:u12(0,0)t1W";
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one test against one database, so the steps and templates of the case
        // before have to go first.
        sql("DELETE FROM Approval");
        sql("DELETE FROM BorgApprovalTemplate");
        // Must come before useTemplates, which will register the same ProgIDs again.
        rules_.clear();
        addStep(1, "u12", root_, 0);
        useTemplates(c.templates);
        // A preview stores the chain but sets nothing going, which is why the expected steps all
        // stand at W.
        const Outcome o = build(true);
        if (c.error == 0) {
            ASSERT_TRUE(o.built) << o.workflow->Error()->Location() << o.workflow->Error()->Description();
            EXPECT_EQ(chain(), c.chain);
            EXPECT_EQ(items(), c.items);
            // Each step's text holds exactly one colon, so counting colons counts the steps; an
            // empty chain gives 0.
            EXPECT_EQ(o.count, std::count(c.chain.begin(), c.chain.end(), ':'));
            continue;
        }
        EXPECT_FALSE(o.built);
        EXPECT_FALSE(o.workflow->Success());
        EXPECT_EQ(o.count, 0);
        if (c.error > 0) {
            EXPECT_EQ(o.workflow->Error()->Number(), c.error);
        }
        EXPECT_EQ(chain(), old) << "a failed build leaves the stored chain";
    }
}

TEST_P(WorkflowBuildTest, InvalidRuleNamesAndRuleFailuresAreReportedWhereTheyArose) {
    useTemplates({{1, false, {}, true, "  ab  "}});
    Outcome o = build();
    EXPECT_EQ(o.workflow->Error()->Description(), "The program id, 'ab', for a workflow trigger is invalid");
    // Each frame adds its name and a blank, so a location with no inner source ends in a blank.
    EXPECT_EQ(o.workflow->Error()->Location(), "Workflow::BuildApprovalProcess ");

    // No rules_.clear() is needed here: the first template brought its own ProgID, so nothing was
    // registered.
    sql("DELETE FROM BorgApprovalTemplate");
    useTemplates({{1, false, {row("u11")}, true, "", true}});
    o = build();
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 12345);
    // Reads from the outside in: the build, the rule's method, then the source named where the
    // error was raised.
    EXPECT_EQ(o.workflow->Error()->Location(),
              "Workflow::BuildApprovalProcess TableRule::GetApproverListRs RuleSource");
}

TEST_P(WorkflowBuildTest, RefusesAMissingRequisitionOrSession) {
    auto workflow = make<IWorkflow>("KxWF03.Workflow");
    EXPECT_FALSE(workflow->Success());
    EXPECT_EQ(workflow->ReturnCode(), 0);
    EXPECT_EQ(workflow->Error()->Number(), 0);
    EXPECT_EQ(workflow->DLLName(), "Velmora Workflow 03");
    // A value other than 0, to show that a refused call resets the caller's count.
    std::int16_t count = 5;
    EXPECT_FALSE(workflow->BuildApprovalProcess(session_, 0, false, count));
    EXPECT_EQ(workflow->Error()->Number(), vbObjectError + 12073);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(workflow->BuildApprovalProcess(nullptr, req_, false, count));
    EXPECT_EQ(workflow->Error()->Number(), vbObjectError + 12074);
}

// Building writes the chain, a preview too: a caller who neither changes the chain nor may submit the
// requisition is refused before anything is written.
TEST_P(WorkflowBuildTest, OnlyWhoMaySubmitOrChangeTheChainBuildsIt) {
    useTemplates({{1, false, {row("u11")}}});
    addStep(1, "u12", root_, 0);
    const std::string before = chain();
    const Privileges privileges(db().connectionString());
    // u13 holds both privileges, but in an organization other than the requisition's. u14 holds
    // one in the right organization with scope 0, and is neither requisitioner nor submitter. u15
    // is granted nothing.
    privileges.grant(users_["u13"], europe_, "ret", 4);
    privileges.grant(users_["u13"], europe_, "bac", 4);
    privileges.grant(users_["u14"], root_, "ret", 0);
    const auto as = [&](const char* user, std::int32_t borg) { return signedIn(users_[user], borg); };
    for (const auto& [who, session] : std::vector<std::pair<const char*, std::shared_ptr<IKxSession>>>{
             {"no privilege", as("u15", root_)},
             {"another organization", as("u13", europe_)},
             {"a peer, scope their own", as("u14", root_)}}) {
        for (const bool preview : {true, false}) {
            SCOPED_TRACE(std::string(who) + (preview ? ", preview" : ""));
            const Outcome o = build(preview, session);
            EXPECT_FALSE(o.built);
            EXPECT_EQ(o.count, 0);
            EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 12162);
            EXPECT_EQ(chain(), before);
        }
    }
    // The same templates build for the demonstration user, so the refusals above came from who
    // asked and not from the data.
    const Outcome o = build();
    EXPECT_TRUE(o.built) << o.workflow->Error()->Description();
}

TEST_P(WorkflowBuildTest, SettingsAreCopiedIntoEveryStepAndANonNumberFailsTheBuild) {
    sql("DELETE FROM AppIni WHERE AppName = 'Ordavia' AND Section = 'Workflow'");
    // The mixed spellings show that names are matched without regard to case, while "renotify
    // timeout", with its blank, is a different name. SubmitterNotifySteps is left out to show the
    // value of a missing setting.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{{"SubmitterNotify", "1"},
                                                                                      {"APPROVERNOTIFY", "1"},
                                                                                      {"ReNotifyCount", "3"},
                                                                                      {"escalationtimeout", "90"},
                                                                                      {"renotify timeout", "55"}}) {
        sql("INSERT INTO AppIni (AppName, Section, Name, Value, Description) VALUES ('Ordavia', 'Workflow', ?, ?, '')",
            {Variant(name), Variant(value)});
    }
    useTemplates({{1, false, {row("u11")}}});
    ASSERT_TRUE(build(true).built);
    // Packs three switches into one number, a decimal digit for each: 1 for the submitter, 0 for
    // the missing steps setting and 100 for the approver make 101. The single approver means a
    // single row is read.
    EXPECT_EQ(
        number(
            "SELECT CASE WHEN SubmitterNotify THEN 1 ELSE 0 END + CASE WHEN SubmitterNotifySteps THEN 10 ELSE 0 END + "
            "CASE WHEN ApproverNotify THEN 100 ELSE 0 END FROM Approval"),
        101);
    // The count 3 gives 3000 and the unread timeout adds 0; had the name with the blank been
    // taken, the sum would be 3055.
    EXPECT_EQ(number("SELECT ReNotifyCount * 1000 + ReNotifyTimeOut FROM Approval"), 3000)
        << "a name with a blank is not read";
    EXPECT_EQ(number("SELECT EscalationTimeOut FROM Approval"), 90);

    sql("UPDATE AppIni SET Value = 'abc' WHERE Name = 'ReNotifyCount'");
    const Outcome o = build(true);
    EXPECT_FALSE(o.built);
    // rfind with position 0 tests for a prefix, so whatever source follows the two method names is
    // left open.
    EXPECT_EQ(o.workflow->Error()->Location().rfind("Workflow::BuildApprovalProcess Workflow::GetAppIniData ", 0), 0u);
}

TEST_P(WorkflowBuildTest, ABuildSetsTheFirstStepsGoingAndMailsTheirApproversAndTheReviewers) {
    // The second template is parallel, yet its steps 3 and 4 stay at W: they wait until the serial
    // steps of the first have had their turn.
    useTemplates({{1, false, {row("u11"), row("u12")}}, {2, true, {row("u13"), row("u14")}}});
    addReviewer("u15", root_);
    const Outcome o = build();
    ASSERT_TRUE(o.built) << o.workflow->Error()->Description();
    EXPECT_EQ(o.count, 4);
    EXPECT_EQ(chain(), "1:u11(0,2)t1P 2:u12(1,0)t1W 3:u13(0,0)t2W 4:u14(0,0)t2W") << "the first type's stage first";
    std::vector<std::string> mails;
    for (const auto& m : wf::EmailRecorder::sent())
        mails.push_back(std::to_string(m.message) + "/" + std::to_string(m.sendToWho) + "/" + std::to_string(m.seqNum) +
                        "/" + nameOf(m.userId));
    // An approver's mail names the step, with user 0; a reviewer's names the user, with step 0.
    // Step 2 is still waiting, so u12 gets nothing.
    EXPECT_EQ(mails, (std::vector<std::string>{"12815/2/1/0", "12817/3/0/u15"}));

    // With the approvers' switch off the notifier sends them nothing and still answers True.
    sql("UPDATE AppIni SET Value = '0' WHERE AppName = 'Ordavia' AND Section = 'Workflow' AND Name = 'ApproverNotify'");
    wf::EmailRecorder::clearSent();
    ASSERT_TRUE(build().built);
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(wf::EmailRecorder::sent().size(), 1u);
    EXPECT_EQ(wf::EmailRecorder::sent()[0].message, 12817);
}

TEST_P(WorkflowBuildTest, NoStepsNoMailNotEvenToReviewersAndAFailingMailFailsTheBuild) {
    addReviewer("u15", root_);
    useTemplates({{1, false, {}}});
    Outcome o = build();
    ASSERT_TRUE(o.built) << o.workflow->Error()->Description();
    EXPECT_EQ(o.count, 0);
    EXPECT_TRUE(wf::EmailRecorder::sent().empty());

    sql("DELETE FROM BorgApprovalTemplate");
    rules_.clear();
    useTemplates({{1, true, {row("u11"), row("u12")}}});
    // A notifier that fails in the way the builder expects to hear of it: error set, success off,
    // False returned. Its error location becomes the last part of the one the build reports.
    struct Refusing : NotifierDouble {
        bool EmailNotifier(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int16_t,
                           std::int32_t, std::int32_t, const std::string&, const Variant&) override {
            SetError("EmailNotifier::EmailNotifier", vbObjectError + 12806, "mail refused", "");
            setSuccess(false);
            return false;
        }
        const DispatchTable& dispatchTable() const override {
            static const DispatchTable table = Dispatch<Refusing>().extends(frameMembers()).build();
            return table;
        }
    };
    // Registered over the fixture's recorder under the same ProgID; from here to the end of the
    // test the builder gets this class.
    ScopedClass refusing = ScopedClass::of<Refusing>("KxWF03.EmailNotifier");
    o = build();
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.workflow->Error()->Location(),
              "Workflow::BuildApprovalProcess Workflow::NotifyPendingApprovers EmailNotifier::EmailNotifier ");
    // Mailing comes after the chain is stored, so its failure does not undo the build. Both steps
    // are parallel and therefore both at P.
    EXPECT_EQ(chain(), "1:u11(0,0)t1P 2:u12(0,0)t1P") << "the chain stays stored and going";
}

TEST_P(WorkflowBuildTest, AdHocApproversAreKeptUnlessTheyLeftTheHierarchyOrJoinedTheChain) {
    useTemplates({{1, false, {row("u11")}}});
    addStep(1, "u12", root_, 0);
    addStep(2, "u13", root_, 1);    // before the chain: kept
    addStep(3, "u14", europe_, 2);  // outside the hierarchy: dropped
    addStep(4, "u11", root_, 3);    // now in the core chain
    addReviewer("u15", root_);
    addReviewer("u16", europe_);  // outside: dropped
    Outcome o = build(true);
    EXPECT_FALSE(o.built);
    // One build reports several lists in one description, but an error has room for one number.
    EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 12154) << "the last list's number";
    const std::string preview = o.workflow->Error()->Description();
    EXPECT_NE(preview.find("in the core approval process:     [ User 11 ]     ."), std::string::npos) << preview;
    EXPECT_NE(preview.find("parent organization:     [ User 14 ] "), std::string::npos) << preview;
    EXPECT_NE(preview.find("reviewer(s) to be removed"), std::string::npos) << preview;
    EXPECT_EQ(preview.find("Please submit again"), std::string::npos) << "not in a preview";
    // u12 was a core step and gives way to u11. u13 is stored anew after the core chain, although
    // its ad hoc type puts it before; the number alone does not give the order of approval.
    EXPECT_EQ(chain(), "1:u11(0,0)t1W 2:u13(0,0)t0a1W") << "the new chain, with the ad hoc approver kept";
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview"), 2) << "a preview deletes no reviewer";

    // The preview has already stored a chain without u14 and the second u11, so what is left to
    // report is the reviewer outside the hierarchy.
    o = build();
    EXPECT_FALSE(o.built);
    EXPECT_NE(o.workflow->Error()->Description().find("[ User 16 ]"), std::string::npos);
    EXPECT_NE(o.workflow->Error()->Description().find("Please submit again"), std::string::npos);
    // This time the row of u16 is deleted, and u15 stays.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview"), 1);
    EXPECT_TRUE(wf::EmailRecorder::sent().empty()) << "nothing set going, nobody mailed";

    // With nothing left to drop, the third build goes through; the submitter had to repeat it to
    // accept the removals.
    o = build();
    ASSERT_TRUE(o.built) << o.workflow->Error()->Description();
    EXPECT_EQ(o.count, 2);
    EXPECT_EQ(chain(), "1:u11(0,0)t1W 2:u13(0,0)t0a1P") << "the step before the chain goes first";
}

TEST_P(WorkflowBuildTest, ABuildThatFailsPartWayKeepsTheOldChainAndItsAdHocApprovers) {
    useTemplates({{1, false, {row("u11")}}});
    addStep(1, "u12", root_, 0);
    addStep(2, "u13", root_, 1);
    // A reviewer who would be dropped by a complete build, so the counts below show whether the
    // deletion was kept out too.
    addReviewer("u16", europe_);
    // Another user's session holds the requisition's edit lock: the hierarchy cannot be read.
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES ('another-session', ?)", {Variant(users_["buyer"])});
    sql("UPDATE Req SET LockUserID = ?, LockGUID = 'another-session' WHERE ReqID = ?",
        {Variant(users_["buyer"]), Variant(req_)});
    Outcome o = build();
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 11292);
    // "t1a1" is the row as addStep wrote it; a rebuilt one would read "t0a1".
    EXPECT_EQ(chain(), "1:u12(0,0)t1W 2:u13(0,0)t1a1W");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview"), 1);

    sql("UPDATE Req SET LockUserID = 0, LockGUID = ''");
    sql("DELETE FROM BorgApprovalTemplate");
    rules_.clear();
    // The lock is gone, so this build gets further than the first and fails only when the type 0
    // step is stored; the old rows must survive that as well.
    useTemplates({{0, false, {row("u11")}}});
    o = build();
    EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 12014) << "storing fails";
    EXPECT_EQ(chain(), "1:u12(0,0)t1W 2:u13(0,0)t1a1W");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview"), 1);
}

TEST_P(WorkflowBuildTest, APreviewLeavesAChainThatHasBeenSetGoing) {
    useTemplates({{1, false, {row("u11")}}});
    // Statuses 1 and 3 make the chain read "1:u12(0,0)t1A 2:u13(0,0)t1P": one step approved and
    // one pending, hence no longer open to a preview.
    addStep(1, "u12", root_, 0, 1);
    addStep(2, "u13", root_, 0, 3);
    addReviewer("u16", europe_);
    const std::string going = chain();
    const Outcome o = build(true);
    EXPECT_FALSE(o.built) << "the reviewer outside is still reported";
    EXPECT_EQ(o.workflow->Error()->Number(), vbObjectError + 12154);
    EXPECT_EQ(chain(), going);
    // The reviewer is reported but still stored, as in other previews.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ApprovalReview"), 1);
}

TEST_P(WorkflowBuildTest, TwoSessionsBuildingAtOnceLeaveOneChain) {
    useTemplates({{1, false, {row("u11", {1}), row("u12", {2})}}, {2, true, {row("u13")}}});
    addStep(1, "u14", root_, 2);
    // Sized before the threads start, so each writes an element of its own and the vector never
    // reallocates under them.
    std::vector<Outcome> outcomes(2);
    {
        // Two separate sessions, signed in before the threads start, so that the builds compete
        // and not the sign-ins.
        const auto one = demo(), two = demo();
        std::thread first([&] { outcomes[0] = build(false, one); });
        std::thread second([&] { outcomes[1] = build(false, two); });
        // Both threads must be joined inside this block: they hold references to its sessions, and
        // destroying a thread that was not joined ends the program.
        first.join();
        second.join();
    }
    for (const auto& o : outcomes) EXPECT_TRUE(o.built) << o.workflow->Error()->Description();
    // Whichever build came second replaced the first one's chain instead of adding to it: four
    // steps, with u14's ad hoc step kept once and moved behind the core chain.
    EXPECT_EQ(chain(), "1:u11(0,2)t1P 2:u12(1,0)t1W 3:u13(0,0)t2W 4:u14(0,0)t0a2W");
    EXPECT_EQ(items(), "1/1 2/2");
}

TEST_P(WorkflowBuildTest, TheHierarchyIsTheOrganizationAndThoseAboveItNearestFirst) {
    const std::int32_t plant = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
    const std::int32_t east = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
    auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    std::vector<std::int32_t> found;
    const auto rows = data->SqlExecSpRs("Borg_Sel_Parents", {{Variant(plant)}});
    ASSERT_TRUE(data->Success()) << data->Error()->Description();
    // A null recordset ends the loop at once, so an empty answer shows up as a failed comparison
    // below and not as a crash.
    for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext())
        found.push_back(vb::CLng(rs->Collect(Variant(std::string("AncestorID")))));
    // The list starts with the organization itself, then its parent, then the top.
    EXPECT_EQ(found, (std::vector<std::int32_t>{plant, east, root_}));

    // The last item is the output slot: the call overwrites its 0 with the requisitioner's id, so
    // the arguments need a variable that outlives the call.
    ParamArray args{{Variant(req_), Variant(0)}};
    ASSERT_TRUE(data->SqlExecSpOut("Req_Sel_RequisitionerID", args));
    EXPECT_EQ(vb::CLng(args.items.back()), users_["buyer"]);
}

// Supplies the parameters for the TEST_P tests above; without an instantiation GoogleTest has
// nothing to run them with.
KX_INSTANTIATE_ENGINE_TESTS(WorkflowBuildTest);

}  // namespace
}  // namespace kx::test
