// The standard approver rules, called as the approval engine calls them: the approvers each rule
// chooses for a small organization tree (a head office, its branch and a European office with a
// currency of its own), the lines each approver row covers, the argument refusals, and failures of
// the services a rule calls passed on with their number and location.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/ProcedureDoubles.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Drives each approver rule through ITriggerInterface and compares what it returns with short
// readable text. SetUp stores three organizations, five users and one requisition of the branch; a
// test adds lines, limits, rule rows and privileges with the helpers, then calls approvers() or
// lines(). Those two make a fresh rule object for every call, so no error carries over, while the
// database rows do: many tests change one row and ask again, which makes the order of their
// statements matter. Failure numbers are written without kObjectError, the base that is subtracted
// or added when they are compared.
constexpr std::int32_t kObjectError = static_cast<std::int32_t>(0x80040000);

// One approver row as "user@organization" or "user@organization:param" (names, not ids).
using Chain = std::vector<std::string>;

// Fixture with the organization tree and the helpers that fill it. The users' ids are held by
// position in users_ and the organizations' names by id in borgNames_, which is how rows full of
// ids become text such as "a1@Branch:0".
class ApproverRuleTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // Leaves when the base SetUp skipped, since a skip there does not end this function.
        if (IsSkipped()) return;
        // The head office comes first because the other two need its id as their parent.
        head_ = addBorg("Head Office", 0, "USD");
        branch_ = addBorg("Branch", head_, "USD");
        europe_ = addBorg("Europe", head_, "EUR");
        // The order must match the logins arrays in user() and loginOf(), which find a user by
        // position. All five have the branch as home, even eu; where someone approves is set by
        // the rows each test adds.
        for (const char* name : {"req", "a1", "a2", "a3", "eu"}) users_.push_back(addUser(name, branch_));
        // One EUR is 2 USD, stored at the head office and dated 0, before the requisition's date
        // of 1. It is the only rate added here, so the tests turn to GBP when they want a
        // conversion to fail.
        sql("INSERT INTO ExchangeRate (BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Rate) VALUES "
            "(?, 'EUR', 'USD', ?, 2)",
            {Variant(head_), Variant(Date{0})});
        // The requisition service refuses a requisitioner without this privilege, as the last test
        // shows by revoking it.
        Privileges(db().connectionString()).grant(user("req"), branch_, "req", 1);
        sql("INSERT INTO Req (BorgID, ReqName, ReqStatusID, RequisitionerID, CreateDate) VALUES (?, 'Chairs', 3, ?, ?)",
            {Variant(branch_), Variant(user("req")), Variant(Date{1})});
        // Reads back the id of the row just inserted, which is the highest one.
        req_ = number("SELECT MAX(ReqID) FROM Req");
        session_ = signedIn(user("req"), branch_);
    }

    // Adds an organization and returns its id; a parent of 0 is stored as Null and makes it a
    // root. The id is read back by name, so names must be unique. The name is also kept for
    // approvers() to print.
    std::int32_t addBorg(const std::string& name, std::int32_t parent, const std::string& currency) {
        sql("INSERT INTO Borg (ParentBorgID, BorgName, CurrencyCode) VALUES (?, ?, ?)",
            {parent ? Variant(parent) : Variant::null(), Variant(name), Variant(currency)});
        const std::int32_t id = number("SELECT BorgID FROM Borg WHERE BorgName = ?", {Variant(name)});
        borgNames_[id] = name;
        return id;
    }

    // Returns the new id but does not add it to users_. Logins outside the five of SetUp are
    // therefore unknown to user() and loginOf().
    std::int32_t addUser(const std::string& login, std::int32_t borg) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant("User " + login), Variant(borg)});
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
    }

    std::int32_t user(const std::string& login) const {
        static const char* logins[] = {"req", "a1", "a2", "a3", "eu"};
        for (std::size_t i = 0; i < users_.size(); ++i)
            if (login == logins[i]) return users_[i];
        // An unknown login gives 0 and no failure, so a misspelt name in a test ends up as id 0 in
        // its rows.
        return 0;
    }

    std::string loginOf(std::int32_t id) const {
        static const char* logins[] = {"req", "a1", "a2", "a3", "eu"};
        for (std::size_t i = 0; i < users_.size(); ++i)
            if (users_[i] == id) return logins[i];
        // A user outside the five is shown by number, which still makes a readable mismatch.
        return std::to_string(id);
    }

    // A user working in an organization, with a spending limit and an approval limit.
    void member(const std::string& login, std::int32_t borg, double spending, double approval) {
        // Deleting first lets a test call this again for the same user and organization to replace
        // the limits.
        sql("DELETE FROM BorgUser WHERE BorgID = ? AND SysUserID = ?", {Variant(borg), Variant(user(login))});
        sql("INSERT INTO BorgUser (BorgID, SysUserID, SpendingLimit, ApprovalLimit) VALUES (?, ?, ?, ?)",
            {Variant(borg), Variant(user(login)), Variant(spending), Variant(approval)});
    }

    // Adds one candidate who may approve when login's limit in borg is too low. Candidates are
    // tried in the order of seq, and approverBorg is the organization in which the approver's own
    // limit is then looked up.
    void spendingApprover(const std::string& login, std::int32_t borg, int seq, const std::string& approver,
                          std::int32_t approverBorg) {
        sql("INSERT INTO BorgUserApprover (BorgID, SysUserID, SeqNum, ApproverID, ApproverBorgID) VALUES "
            "(?, ?, ?, ?, ?)",
            {Variant(borg), Variant(user(login)), Variant(seq), Variant(user(approver)), Variant(approverBorg)});
    }

    // Grants the approve privilege. The tests below show that scope 2 is the lowest that admits a
    // candidate from outside the requisition's organization.
    void bac(const std::string& login, std::int32_t borg, std::int32_t scope) {
        Privileges(db().connectionString()).grant(user(login), borg, "bac", scope);
    }

    // A line of the requisition: quantity at a price in a currency, with its commodity and supplier.
    void line(int lineNum, double qty, double price, const std::string& currency = "USD", int commodity = 0,
              int supplier = 0, bool special = false) {
        // The sales tax is 0, so a line is worth quantity times price. A commodity or supplier of
        // 0 is stored as Null, meaning the line has none.
        sql("INSERT INTO ReqItem (ReqID, LineNum, OrderQty, UnitPrice, SalesTaxAmt, CurrencyCode, CommodityID, "
            "SupplierID, AdHocFlag) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)",
            {Variant(req_), Variant(lineNum), Variant(qty), Variant(vb::CCur(Variant(price))), Variant(currency),
             commodity ? Variant(commodity) : Variant::null(), supplier ? Variant(supplier) : Variant::null(),
             Variant(special)});
    }

    // Makes a new object each time; two calls in one test share nothing but the database.
    std::shared_ptr<ITriggerInterface> rule(const std::string& name) {
        return make<ITriggerInterface>("KxWF03." + name);
    }

    // The rule's approver rows, in order; "failed <number>" when the rule reports a failure.
    Chain approvers(const std::string& name) {
        const auto r = rule(name);
        const auto rs = r->GetApproverListRs(session_, req_);
        // The base is taken off, so a failure reads as "failed 12104" and can stand in the same
        // tables as ordinary chains.
        if (!r->Success()) return {"failed " + std::to_string(r->Error()->Number() - kObjectError)};
        EXPECT_TRUE(rs);
        Chain rows;
        // A rule that chooses nobody succeeds with an empty recordset. MoveFirst is an error on
        // one in ADO, hence the test for both ends first.
        if (rs->Bof() && rs->Eof()) return rows;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // The key a row stands for, such as a commodity id. The spending limit rule gives 0,
            // printed as ":0"; the requisition total and special rules give none, and the suffix
            // is left out.
            const Variant param = rs->Collect(Variant("TriggerSpecificParam"));
            rows.push_back(loginOf(vb::CLng(rs->Collect(Variant("ApproverID")))) + "@" +
                           borgNames_[vb::CLng(rs->Collect(Variant("ApproverBorgID")))] +
                           (param.isEmpty() || param.isNull() ? "" : ":" + vb::CStr(param)));
        }
        return rows;
    }

    // The line numbers a rule ties to one key. The key may be text or a number, and a null
    // recordset gives an empty list as long as the rule reports success.
    std::vector<std::int32_t> lines(const std::string& name, const Variant& key) {
        const auto r = rule(name);
        const auto rs = r->GetLineNumsRs(session_, req_, key);
        EXPECT_TRUE(r->Success()) << r->Error()->Description();
        std::vector<std::int32_t> numbers;
        for (; rs && !rs->Eof(); rs->MoveNext()) numbers.push_back(vb::CLng(rs->Collect(Variant("LineNum"))));
        return numbers;
    }

    std::int32_t head_ = 0, branch_ = 0, europe_ = 0, req_ = 0;
    std::vector<std::int32_t> users_;
    std::map<std::int32_t, std::string> borgNames_;
    std::shared_ptr<IKxSession> session_;
};

TEST_P(ApproverRuleTest, EveryRuleRefusesItsArgumentsWithItsOwnNumbers) {
    struct Refusal {
        const char* rule;
        bool lines;  // GetLineNumsRs, else GetApproverListRs
        std::int32_t reqId;
        const char* key;
        bool withSession;
        std::int32_t message;
        const char* text;
    };
    // Each row leaves out everything from one argument onwards, which fixes the order of the
    // checks: requisition id, then key, then session. For BorgCommodityApprover, id -1 with no key
    // and no session gives 12041; id 1 gives 12042; id 1 with key "5" gives 12043.
    // BorgSpecialApprover goes straight from the id to the session, because its lines need no key.
    // The two rules for the whole requisition have no line rows here, since they refuse nothing
    // there.
    const Refusal refusals[] = {
        {"BorgCommodityApprover", false, 0, "", false, 12039, "ReqID is required!"},
        {"BorgCommodityApprover", false, 1, "", false, 12040, "No Active Session!"},
        {"BorgCommodityApprover", true, -1, "", false, 12041, "ReqID is required!"},
        {"BorgCommodityApprover", true, 1, "", false, 12042, "Trigger Specific ParamID is required!"},
        {"BorgCommodityApprover", true, 1, "5", false, 12043, "No Active Session!"},
        {"BorgCostCenterApprover", false, 0, "", true, 12044, "ReqID is required!"},
        {"BorgCostCenterApprover", false, 1, "", false, 12045, "No Active Session!"},
        {"BorgCostCenterApprover", true, 0, "", false, 12046, "ReqID is required!"},
        {"BorgCostCenterApprover", true, 1, "", true, 12047, "Trigger Specific ParamID is required!"},
        {"BorgCostCenterApprover", true, 1, "5", false, 12048, "No Active Session!"},
        {"BorgReqTotalApprover", false, 0, "", false, 12055, "ReqID is required!"},
        {"BorgReqTotalApprover", false, 1, "", false, 12056, "No Active Session!"},
        {"BorgSpecialApprover", false, 0, "", false, 12058, "ReqID is required!"},
        {"BorgSpecialApprover", false, 1, "", false, 12059, "No Active Session."},
        {"BorgSpecialApprover", true, 0, "", false, 12060, "ReqID is required!"},
        {"BorgSpecialApprover", true, 1, "", false, 12062, "No Active Session!"},
        {"BorgSupplierApprover", false, 0, "", false, 12063, "ReqID is required!"},
        {"BorgSupplierApprover", false, 1, "", false, 12064, "No Active Session!"},
        {"BorgSupplierApprover", true, 0, "", false, 12065, "ReqID is required!"},
        {"BorgSupplierApprover", true, 1, "", false, 12066, "Trigger Specific ParamID is required!"},
        {"BorgSupplierApprover", true, 1, "5", false, 12067, "No Active Session!"},
        {"BorgUserApprover", false, 0, "", true, 12068, "ReqID is required!"},
        {"BorgUserApprover", false, 1, "", false, 12069, "No Active Session!"},
    };
    for (const Refusal& r : refusals) {
        const std::string member = r.lines ? "GetLineNumsRs" : "GetApproverListRs";
        SCOPED_TRACE(std::string(r.rule) + "." + member + " " + std::to_string(r.message));
        const auto object = rule(r.rule);
        const auto given = r.withSession ? session_ : nullptr;
        const auto rs = r.lines ? object->GetLineNumsRs(given, r.reqId, Variant(std::string(r.key)))
                                : object->GetApproverListRs(given, r.reqId);
        EXPECT_FALSE(rs);
        EXPECT_FALSE(object->Success());
        EXPECT_EQ(object->Error()->Number(), kObjectError + r.message);
        EXPECT_EQ(object->Error()->Description(), r.text);
        // The trailing space belongs to the text. When a called service fails, its own location
        // follows that space, as AFailedServiceIsPassedOnWithItsNumberAndLocation shows.
        EXPECT_EQ(object->Error()->Location(), std::string(r.rule) + "::TriggerInterface_" + member + " ");
    }
}

TEST_P(ApproverRuleTest, TheWholeRequisitionRulesTieNoLinesAndNoRuleCleansUp) {
    for (const char* name : {"BorgUserApprover", "BorgReqTotalApprover"}) {
        const auto r = rule(name);
        // No session, id 0 and an empty key would be refused by the other rules. These two return
        // null without looking, so Success stays False while the error number is 0; a caller must
        // not take that for a failure with a reason.
        EXPECT_FALSE(r->GetLineNumsRs(nullptr, 0, Variant()));
        EXPECT_FALSE(r->Success()) << "left as it was";
        EXPECT_EQ(r->Error()->Number(), 0);
    }
    for (const char* name : {"BorgSpecialApprover", "BorgCommodityApprover", "BorgCostCenterApprover",
                             "BorgReqTotalApprover", "BorgSupplierApprover", "BorgUserApprover"}) {
        EXPECT_TRUE(rule(name)->CleanUpApprovers("")) << name;
        EXPECT_EQ(rule(name)->DLLName(), "Velmora Workflow 03");
    }
}

// The requisitioner may spend 100; a1 (branch) approves to 200 and passes on to a2 (head office, 1000),
// who passes on to eu (Europe, 700 EUR = 1400 USD).
TEST_P(ApproverRuleTest, TheSpendingLimitChainClimbsUntilALimitCoversTheTotal) {
    member("req", branch_, 100, 0);
    member("a1", branch_, 0, 200);
    member("a2", head_, 0, 1000);
    member("eu", europe_, 0, 700);
    spendingApprover("req", branch_, 1, "a1", branch_);
    spendingApprover("a1", branch_, 1, "a2", head_);
    spendingApprover("a2", head_, 1, "eu", europe_);
    // a2 and eu approve outside the branch and need the privilege to be accepted. a1 belongs to
    // the branch and needs none.
    bac("a2", head_, 2);
    bac("eu", europe_, 4);
    // A limit equal to the total is enough. 100 needs nobody, while 100.01 goes to a1. 999 is
    // above a1's 200 and stops at a2's 1000. 1400 is above 1000 and is just covered by eu's 700
    // EUR at rate 2. 1400.01 is above every limit, and eu has no approver to pass it on to, so the
    // whole chain fails and no partial one is returned.
    const struct {
        double total;
        Chain chain;
    } cases[] = {
        {80, {}},
        {100, {}},
        {100.01, {"a1@Branch:0"}},
        {200, {"a1@Branch:0"}},
        {999, {"a1@Branch:0", "a2@Head Office:0"}},
        {1400, {"a1@Branch:0", "a2@Head Office:0", "eu@Europe:0"}},
        {1400.01, {"failed 12104"}},
    };
    for (const auto& c : cases) {
        // The old line goes first, so the total is exactly that of the current case.
        sql("DELETE FROM ReqItem WHERE ReqID = ?", {Variant(req_)});
        line(1, 1, c.total);
        EXPECT_EQ(approvers("BorgUserApprover"), c.chain) << c.total;
    }
    // The lines of the last case, 1400.01, are still stored, so this fresh rule fails the same way
    // and its text can be read.
    const auto r = rule("BorgUserApprover");
    r->GetApproverListRs(session_, req_);
    EXPECT_EQ(r->Error()->Description(),
              "User eu requires a spending limit approver before the approval process "
              "can be built.");
}

// a1 comes first but sits in the head office; a2 comes second in the branch itself. Both limits of
// 50 cover the 40, so the privilege alone decides. A candidate without it is passed over for the
// next one and does not fail the chain.
TEST_P(ApproverRuleTest, ASpendingLimitApproverOutsideTheOrganizationNeedsTheApprovePrivilegeOverChildren) {
    member("req", branch_, 0, 0);
    member("a1", head_, 0, 50);
    member("a2", branch_, 0, 50);
    spendingApprover("req", branch_, 1, "a1", head_);
    spendingApprover("req", branch_, 2, "a2", branch_);
    line(1, 1, 40);
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"a2@Branch:0"}) << "no privilege";
    bac("a1", head_, 1);
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"a2@Branch:0"}) << "scope 1";
    bac("a1", head_, 2);
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"a1@Head Office:0"});

    // Asked in the security component's order: reset, then the candidate; the branch's own a2 never.
    // (The requisition service's own question about the requisitioner comes first.)
    bac("a1", head_, 0);
    // Records the privilege questions asked from here on. The rows returned by the call are
    // ignored, since only the questions matter.
    PrivilegeQuestions questions;
    approvers("BorgUserApprover");
    const auto asked = questions.asked();
    const std::string a1 = std::to_string(user("a1")), head = std::to_string(head_);
    const std::vector<std::string> expected{"ConnectionString",     "SysUserID 0",    "BorgID 0",
                                            "SysUserID " + a1,      "BorgID " + head, "HasPrivilege bac",
                                            "GetPrivilegeScope bac"};
    // The requisition service's questions come first and are not fixed here, so just the last
    // seven are compared. The assertion keeps the iterator arithmetic from starting before the
    // first element.
    ASSERT_GE(asked.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(asked.end() - expected.size(), asked.end()), expected);
    // A single HasPrivilege shows that a2 was accepted without being asked about.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "HasPrivilege bac"), 1);
}

// a1 has no limit stored, which counts as covering nothing and not as unlimited: the 20 moves on
// to a2. His 10 is too low as well, and he passes it back to req, who opened the chain in the same
// organization. That is the repetition reported as 12071.
TEST_P(ApproverRuleTest, ASpendingLimitChainThatComesBackFailsAndANullLimitIsNoLimit) {
    member("req", branch_, 0, 0);
    member("a1", branch_, 0, 0);
    sql("UPDATE BorgUser SET ApprovalLimit = NULL WHERE SysUserID = ?", {Variant(user("a1"))});
    member("a2", branch_, 0, 10);
    spendingApprover("req", branch_, 1, "a1", branch_);
    spendingApprover("a1", branch_, 1, "a2", branch_);
    spendingApprover("a2", branch_, 1, "req", branch_);
    line(1, 1, 20);
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"failed 12071"});
    const auto r = rule("BorgUserApprover");
    EXPECT_FALSE(r->GetApproverListRs(session_, req_)) << "no rows handed back after a failure";
    EXPECT_NE(r->Error()->Description().find(
                  "Approver User req was detected as a spending limit approver twice in organization Branch."),
              std::string::npos)
        << r->Error()->Description();
    // The same user in another organization is someone else.
    sql("UPDATE BorgUserApprover SET ApproverBorgID = ? WHERE SysUserID = ?", {Variant(head_), Variant(user("a2"))});
    // A repetition is judged by user and organization together. As a member of the head office req
    // is a new approver, and a limit of 100 there covers the 20 and ends the chain.
    member("req", head_, 0, 100);
    bac("req", head_, 3);
    EXPECT_EQ(approvers("BorgUserApprover"), (Chain{"a1@Branch:0", "a2@Branch:0", "req@Head Office:0"}));
}

// Every pass looks up a user not looked up before; a chain of more than 100 users is still cut off.
TEST_P(ApproverRuleTest, ASpendingLimitChainEndsAfterAHundredApprovers) {
    member("req", branch_, 0, 0);
    // Holds the login whose approver is added next, so the chain runs req, chain0, chain1 and on
    // to chain99. Only chain99 gets a limit above 0, namely 10.
    std::string previous = "req";
    for (int i = 0; i < 100; ++i) {
        const std::string login = "chain" + std::to_string(i);
        addUser(login, branch_);
        const std::int32_t id = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        sql("INSERT INTO BorgUser (BorgID, SysUserID, ApprovalLimit) VALUES (?, ?, ?)",
            {Variant(branch_), Variant(id), Variant(i == 99 ? 10 : 0)});
        // The user being given an approver is found by login inside the statement, because user()
        // knows only the five from SetUp. The new user is the approver, not the owner, of this
        // row.
        sql("INSERT INTO BorgUserApprover (BorgID, SysUserID, SeqNum, ApproverID, ApproverBorgID) "
            "SELECT ?, SysUserID, 1, ?, ? FROM SysUser WHERE LoginID = ?",
            {Variant(branch_), Variant(id), Variant(branch_), Variant(previous)});
        previous = login;
    }
    line(1, 1, 10);
    // The total of 10 equals chain99's limit, so exactly 100 approvers are still allowed.
    EXPECT_EQ(approvers("BorgUserApprover").size(), 100u) << "the hundredth approver's limit covers the total";
    sql("UPDATE BorgUser SET ApprovalLimit = 0");
    // Now nobody covers the total. chain99 has no approver either, yet the number is 12072 and not
    // the 12104 of a missing approver: the cut after a hundred comes first.
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"failed 12072"});
}

TEST_P(ApproverRuleTest, AnApproverLimitThatCannotBeConvertedFailsTheChain) {
    member("req", branch_, 0, 0);
    member("eu", europe_, 0, 1000);
    spendingApprover("req", branch_, 1, "eu", europe_);
    bac("eu", europe_, 2);
    line(1, 1, 10);
    // The organization and the line change currency together, so the total stays in a single
    // currency and only eu's limit has to be compared across the two.
    sql("UPDATE Borg SET CurrencyCode = 'eur' WHERE BorgID = ?", {Variant(branch_)});
    sql("UPDATE ReqItem SET CurrencyCode = 'eur'");
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"eu@Europe:0"}) << "EUR and eur are one currency";
    sql("UPDATE Borg SET CurrencyCode = 'GBP' WHERE BorgID = ?", {Variant(branch_)});
    sql("UPDATE ReqItem SET CurrencyCode = 'GBP'");
    // There is no rate between EUR and GBP, so eu's limit cannot be compared with the total. The
    // rule fails and does not treat the limit as too low.
    EXPECT_EQ(approvers("BorgUserApprover"), Chain{"failed 12070"});
}

TEST_P(ApproverRuleTest, TheRequisitionTotalRuleTakesTheFirstRowThatApplies) {
    // Adds a rule row. The limit is the total from which the row applies, the reverse of a
    // spending limit, and it counts in the currency of the approver's organization.
    const auto row = [&](int seq, double limit, const std::string& approver, std::int32_t borg) {
        sql("INSERT INTO BorgReqTotalApprover (BorgID, SeqNum, ReqTotalLimit, ApproverID, ApproverBorgID) VALUES "
            "(?, ?, ?, ?, ?)",
            {Variant(branch_), Variant(seq), Variant(limit), Variant(user(approver)), Variant(borg)});
    };
    line(1, 2, 50);  // 100 USD
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{}) << "no rows";
    row(1, 40, "eu", europe_);  // 80 USD, but eu lacks the privilege
    row(2, 100.01, "a1", branch_);
    row(3, 100, "a2", branch_);  // the branch's own: the total alone decides
    row(4, 1, "a3", branch_);
    // The total is 2 times 50, so 100. Row 1 is reached at 80 but eu lacks the privilege, row 2
    // needs 100.01, and row 3 is met exactly. Row 4 would apply too but comes after the first
    // match.
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{"a2@Branch"});
    bac("eu", europe_, 1);
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{"a2@Branch"}) << "scope 1";
    bac("eu", europe_, 2);
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{"eu@Europe"});
    sql("UPDATE BorgReqTotalApprover SET ReqTotalLimit = 50.01 WHERE SeqNum = 1");
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{"a2@Branch"}) << "100.02 USD is above the total";
    sql("UPDATE BorgReqTotalApprover SET ReqTotalLimit = 1000 WHERE SeqNum <> 1");
    // Row 1 stands at 100.02 USD and the others at 1000. No match is a valid answer: an empty
    // chain, not a failure.
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{}) << "none applies";
    sql("UPDATE Borg SET CurrencyCode = 'GBP' WHERE BorgID = ?", {Variant(europe_)});
    // With Europe on GBP the limit of row 1 cannot be converted. The rule fails as a whole and
    // does not skip the row.
    EXPECT_EQ(approvers("BorgReqTotalApprover"), Chain{"failed 12057"});
}

TEST_P(ApproverRuleTest, TheCommodityRuleTakesTheFirstRowWhoseQuantityIsReachedForEachCommodity) {
    // Adds a rule row for one commodity. The quantity is passed as a Variant so that a row can be
    // stored with Null, which the cases below show is never reached.
    const auto row = [&](int commodity, int seq, const Variant& qty, const std::string& approver, std::int32_t borg) {
        sql("INSERT INTO BorgCommodityApprover (BorgID, CommodityID, SeqNum, OrderQty, ApproverID, ApproverBorgID) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {Variant(branch_), Variant(commodity), Variant(seq), qty, Variant(user(approver)), Variant(borg)});
    };
    row(5, 1, Variant(100), "a1", branch_);
    row(5, 2, Variant::null(), "a3", branch_);
    row(5, 3, Variant(10), "a2", branch_);
    row(40000, 1, Variant(1), "eu", europe_);
    row(40000, 2, Variant(1), "a3", branch_);
    row(9, 1, Variant(1), "a3", branch_);  // a commodity the requisition does not order
    line(1, 30, 1, "USD", 5);
    line(2, 30, 1, "USD", 40000);
    const struct {
        double secondLine;
        Chain chain;
    } cases[] = {
        {20, {"a2@Branch:5", "a3@Branch:40000"}},
        {120, {"a1@Branch:5", "a3@Branch:40000"}},
        {-20, {"a2@Branch:5", "a3@Branch:40000"}},
        {-21, {"a3@Branch:40000"}},
    };
    // Starts at 0 and is overwritten by each case.
    line(3, 0, 1, "USD", 5);
    for (const auto& c : cases) {
        // A quantity below zero only as a line stored before the schema refused one.
        sqlPastTriggers("ReqItem", "UPDATE ReqItem SET OrderQty = ? WHERE LineNum = 3", {Variant(c.secondLine)});
        EXPECT_EQ(approvers("BorgCommodityApprover"), c.chain) << c.secondLine;
    }
    bac("eu", europe_, 2);
    EXPECT_EQ(approvers("BorgCommodityApprover"), (Chain{"eu@Europe:40000"}));
    // The lines depend on the commodity alone. Both lines of commodity 5 are given although its
    // quantity reaches no row at this point.
    EXPECT_EQ(lines("BorgCommodityApprover", Variant("5")), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(lines("BorgCommodityApprover", Variant(40000)), (std::vector<std::int32_t>{2}));
}

// Only consecutive rows of one commodity are a run: a commodity that comes back after another is asked
// about and tested again, and each run's quantity is asked once.
TEST_P(ApproverRuleTest, ACommodityThatComesBackIsANewRun) {
    // Commodity 5 has rows 1, 2 and 4, with commodity 7 between them at 3. The replaced list below
    // sorts by SeqNum alone and so keeps the two groups of 5 apart.
    for (const auto& [seq, commodity, approver] : {std::tuple{1, 5, "a1"}, {2, 5, "a2"}, {3, 7, "a3"}, {4, 5, "a2"}})
        sql("INSERT INTO BorgCommodityApprover (BorgID, CommodityID, SeqNum, OrderQty, ApproverID, ApproverBorgID) "
            "VALUES (?, ?, ?, 1, ?, ?)",
            {Variant(branch_), Variant(commodity), Variant(seq), Variant(user(approver)), Variant(branch_)});
    line(1, 3, 1, "USD", 5);
    line(2, 3, 1, "USD", 7);
    ReplacedProcedure inSeqOrder("BorgCommodityApprover_Lst_Apr", [](ado::ProcedureCall& call) {
        call.returnRows(
            "SELECT a.CommodityID AS OrigCommodityID, a.OrderQty, a.ApproverID, a.ApproverBorgID, r.BorgID AS "
            "ReqBorgID FROM Req r JOIN BorgCommodityApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ? "
            "ORDER BY a.SeqNum",
            {call.arg(0)});
    });
    // Has to be fetched before the next replacement, so that the counting version can hand each
    // call on to the real body.
    const auto quantity = ado::ProcedureCatalog::instance().find("ReqItem_Sel_CommodityOrderQty");
    int asked = 0;
    ReplacedProcedure counted("ReqItem_Sel_CommodityOrderQty", [&](ado::ProcedureCall& call) {
        ++asked;
        quantity->body(call);
    });
    // Row 1 settles the first run of 5, so row 2 is passed over. Row 3 settles 7. Row 4 opens a
    // new run of 5 and adds a2, giving that commodity two approvers.
    EXPECT_EQ(approvers("BorgCommodityApprover"), (Chain{"a1@Branch:5", "a3@Branch:7", "a2@Branch:5"}));
    // Four rows but three runs, and one question for each run.
    EXPECT_EQ(asked, 3);
}

// A rule row whose requisition organization is unknown (Null) is never taken for the requisition's own:
// its candidate must hold the approve privilege like anyone else's.
TEST_P(ApproverRuleTest, ACandidateBesideANullOrganizationIsAskedAbout) {
    sql("INSERT INTO BorgSpecialApprover (BorgID, SeqNum, ApproverID, ApproverBorgID) VALUES (?, 1, ?, ?)",
        {Variant(branch_), Variant(user("a1")), Variant(branch_)});
    // The rule chooses nobody unless the requisition has a special line. Without this one the
    // empty chain below would prove nothing.
    line(1, 1, 1, "USD", 0, 0, true);
    ReplacedProcedure nullOrganization("BorgSpecialApprover_Lst_Apr", [](ado::ProcedureCall& call) {
        // Returns the rule's rows with the requisition's organization as Null. a1 approves in the
        // branch, but the rule can no longer see that this is the requisition's own.
        call.returnRows(
            "SELECT a.ApproverID, a.ApproverBorgID, CAST(NULL AS INTEGER) AS ReqBorgID FROM Req r "
            "JOIN BorgSpecialApprover a ON a.BorgID = r.BorgID WHERE r.ReqID = ?",
            {call.arg(0)});
    });
    EXPECT_EQ(approvers("BorgSpecialApprover"), Chain{});
    bac("a1", branch_, 2);
    EXPECT_EQ(approvers("BorgSpecialApprover"), Chain{"a1@Branch"});
}

TEST_P(ApproverRuleTest, TheCostCentreAndSupplierRulesTakeTheFirstQualifyingRowOfEachKey) {
    line(1, 1, 1, "USD", 0, 71);
    line(2, 1, 1, "USD", 0, 72);
    line(3, 1, 1, "USD", 0, 71);
    for (const auto& [lineNum, distrib, centre] : {std::tuple{1, 1, 301}, {1, 2, 302}, {2, 1, 302}, {3, 1, 301}})
        sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, CostCenterID) VALUES (?, ?, ?, ?)",
            {Variant(req_), Variant(lineNum), Variant(distrib), Variant(centre)});
    // The two tables differ only in their name and key column, so one helper fills both.
    const auto row = [&](const char* table, const char* key, int id, int seq, const std::string& approver,
                         std::int32_t borg) {
        sql(std::string("INSERT INTO ") + table + " (BorgID, " + key +
                ", SeqNum, ApproverID, ApproverBorgID) VALUES (?, ?, ?, ?, ?)",
            {Variant(branch_), Variant(id), Variant(seq), Variant(user(approver)), Variant(borg)});
    };
    // For both centres eu stands first without the privilege, so a1 of the branch is taken each
    // time.
    for (int centre : {301, 302}) {
        row("BorgCostCenterApprover", "CostCenterID", centre, 1, "eu", europe_);
        row("BorgCostCenterApprover", "CostCenterID", centre, 2, "a1", branch_);
    }
    row("BorgSupplierApprover", "SupplierID", 71, 1, "a2", head_);
    row("BorgSupplierApprover", "SupplierID", 71, 2, "a3", branch_);
    row("BorgSupplierApprover", "SupplierID", 72, 1, "a2", head_);

    EXPECT_EQ(approvers("BorgCostCenterApprover"), (Chain{"a1@Branch:301", "a1@Branch:302"}));
    // Supplier 71 falls back from a2 to a3. Supplier 72 has only a2, so it gets no row, and the
    // rule still succeeds.
    EXPECT_EQ(approvers("BorgSupplierApprover"), Chain{"a3@Branch:71"}) << "no privilege: supplier 72 has none";
    bac("a2", head_, 2);
    EXPECT_EQ(approvers("BorgSupplierApprover"), (Chain{"a2@Head Office:71", "a2@Head Office:72"}));
    EXPECT_EQ(lines("BorgCostCenterApprover", Variant("301")), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(lines("BorgCostCenterApprover", Variant(302)), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(lines("BorgSupplierApprover", Variant("72")), (std::vector<std::int32_t>{2}));
}

TEST_P(ApproverRuleTest, TheSpecialRuleTakesOneApproverForTheSpecialLines) {
    // This rule has no key, so its rows carry only an order and an approver.
    const auto row = [&](int seq, const std::string& approver, std::int32_t borg) {
        sql("INSERT INTO BorgSpecialApprover (BorgID, SeqNum, ApproverID, ApproverBorgID) VALUES (?, ?, ?, ?)",
            {Variant(branch_), Variant(seq), Variant(user(approver)), Variant(borg)});
    };
    row(1, "eu", europe_);
    row(2, "a2", head_);
    row(3, "a1", branch_);
    line(1, 1, 1);
    EXPECT_EQ(approvers("BorgSpecialApprover"), Chain{}) << "no special line";
    line(2, 1, 1, "USD", 0, 0, true);
    line(3, 1, 1, "USD", 0, 0, true);
    bac("a2", head_, 2);
    // eu is passed over for lack of the privilege. a2 is taken, and a1 is never reached: there is
    // one approver for all special lines, not one for each.
    EXPECT_EQ(approvers("BorgSpecialApprover"), Chain{"a2@Head Office"});
    // The key is left empty, since this rule's lines are simply the special ones: 2 and 3, not 1.
    EXPECT_EQ(lines("BorgSpecialApprover", Variant()), (std::vector<std::int32_t>{2, 3}));
}

TEST_P(ApproverRuleTest, AKeyThatIsNoNumberFailsItsConversion) {
    // The requisition and session are valid, so the key is what fails. The numbers are Visual
    // Basic's own, 13 for a type mismatch and 94 for an invalid use of Null, and are compared
    // without kObjectError. Null is not answered with the "is required" message that an empty
    // string gets.
    for (const auto& [key, number] : {std::pair{Variant("five"), 13}, {Variant::null(), 94}}) {
        const auto r = rule("BorgSupplierApprover");
        EXPECT_FALSE(r->GetLineNumsRs(session_, req_, key));
        EXPECT_FALSE(r->Success());
        EXPECT_EQ(r->Error()->Number(), number);
    }
}

TEST_P(ApproverRuleTest, AFailedServiceIsPassedOnWithItsNumberAndLocation) {
    // The requisition service refuses a user without the requisition privilege.
    member("req", branch_, 0, 0);
    line(1, 1, 10);
    Privileges(db().connectionString()).revoke(user("req"), branch_, "req");
    // Asked by a page, the rule refuses such a user itself; within the engine's build it asks nothing, and
    // the requisition service's refusal is what comes back.
    const auto refused = rule("BorgUserApprover");
    EXPECT_FALSE(refused->GetApproverListRs(session_, req_));
    // The rule's own refusal, the same number the steps collection gives for a requisition the
    // reader may not read.
    EXPECT_EQ(refused->Error()->Number(), kObjectError + 12159);
    // Must be a named object: the rule sees the build only while this one lives, and a temporary
    // would be gone before the next line.
    const wf::ChainBuild build(*session_, req_);
    const auto spending = rule("BorgUserApprover");
    EXPECT_FALSE(spending->GetApproverListRs(session_, req_));
    EXPECT_EQ(spending->Error()->Number(), kObjectError + 11264);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // rule's location comes first, then that of the service that failed.
    EXPECT_EQ(spending->Error()->Location().rfind("BorgUserApprover::TriggerInterface_GetApproverListRs "
                                                  "Requisition::GetTotals",
                                                  0),
              0u)
        << spending->Error()->Location();

    // The database out of reach: the data access's own error.
    const auto lost = session();
    // Points to a SQLite file that was never made, whichever engine the test runs on.
    lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing.db").string());
    // Within a build the rule asks nothing about the reader, so its first use of the database is
    // the procedure call whose location is checked below.
    const wf::ChainBuild lostBuild(*lost, req_);
    const auto commodity = rule("BorgCommodityApprover");
    EXPECT_FALSE(commodity->GetLineNumsRs(lost, req_, Variant("5")));
    EXPECT_FALSE(commodity->Success());
    // Only that there is an error is checked, not which: the number comes from the data access and
    // not from the rule.
    EXPECT_NE(commodity->Error()->Number(), 0);
    EXPECT_EQ(commodity->Error()->Location().rfind(
                  "BorgCommodityApprover::TriggerInterface_GetLineNumsRs CDataAccess::SqlExecSpRs", 0),
              0u)
        << commodity->Error()->Location();
}

// Runs every test above once for each engine parameter; without it the TEST_P bodies would not
// run.
KX_INSTANTIATE_ENGINE_TESTS(ApproverRuleTest);

}  // namespace
}  // namespace kx::test
