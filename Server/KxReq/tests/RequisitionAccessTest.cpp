// Who reaches a requisition's lines, cost distributions, account assignments and ERP members: every member
// that names a requisition asks its privilege with the scope against the requisition's requisitioner and
// organization, and a refusal writes nothing. Line and cost writes go only to a requisition that is
// still being made; a cost row never outlives its line; and only a submitted or approved requisition
// becomes orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Most tests here follow one pattern: reset() puts the requisition into a known state, state()
// takes it down as text, one of the calls listed by members() is made, and the text is compared
// again. The refusal number then tells which check stopped the call: the privilege, the status or
// the edit lock.
class RequisitionAccessTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        // Scope 0 reaches the holder's own requisitions, which is enough for the owner here and
        // too little for the peer who is given the same scope in the tests below.
        owner_ = user("owner", root_, {"req", "rec", "ree", "red", "res", "ret"}, 0);
        supplier_ = number("SELECT MIN(SupplierID) FROM Supplier");
        req_ = newReq(owner_, root_);
        // This comes last because reset() needs both the supplier and the requisition.
        reset(-1);
    }
    // Adds a user and grants each code in the given organization with the same scope. The login
    // must be new within the test, since the id is read back by it.
    std::int32_t user(const std::string& login, std::int32_t borg, std::initializer_list<const char*> codes,
                      std::int32_t scope) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(borg)});
        const std::int32_t id = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        // An empty list of codes runs this loop zero times, which makes the caller without any
        // privilege.
        for (const char* code : codes) Privileges(db().connectionString()).grant(id, borg, code, scope);
        return id;
    }
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg) {
        auto s = sessionOf(user, "");
        // The organization is set on the session by hand, so a test decides where its caller
        // works.
        s->setBorgID(borg);
        return s;
    }
    // The user's session object loaded from its row, whose row sign-out then deleted.
    std::shared_ptr<IKxSession> signedOut(std::int32_t user) {
        const std::string guid = "0FF0FF00-0000-0000-0000-000000000001";
        // The order matters: the object is loaded while the row exists and the row is removed
        // afterwards, so the object still knows its user. A check that trusted the object alone
        // would let this caller in. Because the row is gone at the end, the same GUID can be used
        // again by the next call.
        auto s = loaded(user, guid);
        EXPECT_TRUE(session()->EndCurrentSession(guid, 1));
        return s;
    }
    // The same, reloaded after its sign-out: the reload fails and the object holds nobody.
    std::shared_ptr<IKxSession> reloadedAfterSignOut(std::int32_t user) {
        auto s = signedOut(user);
        EXPECT_FALSE(s->GetCurrentSession(s->SessionGUID(), 1, root_));
        return s;
    }
    // The requisition in a known state: the status, line 1 with one cost distribution and one account assignment.
    void reset(std::int32_t status) {
        // Cost rows are deleted before the line they belong to and inserted after it, so at no
        // point do they stand without their line.
        sql("DELETE FROM ReqCostDistrib WHERE ReqID = ?", {Variant(req_)});
        sql("DELETE FROM ReqCostAlloc WHERE ReqID = ?", {Variant(req_)});
        sql("DELETE FROM ReqItem WHERE ReqID = ?", {Variant(req_)});
        sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(status), Variant(req_)});
        newLine(req_, 1);
        // The line gets the header's status too, so a check finds the same answer on either of
        // them.
        sql("UPDATE ReqItem SET SupplierID = ?, ReqStatusID = ? WHERE ReqID = ?",
            {Variant(supplier_), Variant(status), Variant(req_)});
        sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, CostCenterID, DistribPct) VALUES (?, 1, 1, 7, "
            "100)",
            {Variant(req_)});
        sql("INSERT INTO ReqCostAlloc (ReqID, LineNum, CostCenterID, ProjectID, GLAccountID) VALUES (?, 1, 7, 'P-7', "
            "'6000')",
            {Variant(req_)});
        // The status was written directly by SQL; for an approved requisition the approval chain
        // is added as well, since the tests go on to make orders from it.
        if (status == db::kReqApproved) approvedChain(req_);
    }
    // How many writes of its lines the requisition counts.
    std::int32_t linesWritten() {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        // The second value is an output: it goes in as 0 and the procedure's answer is read from
        // the same place after the call.
        ParamArray values{{Variant(req_), Variant(0)}};
        EXPECT_TRUE(data->SqlExecSpOut("Req_Sel_LinesVersion", values)) << data->Error()->Description();
        return vb::CLng(values.items[1]);
    }
    // Everything the members below could change, as one text.
    std::string state() {
        // Each query takes the requisition as its one parameter and sorts its lines and cost rows,
        // so equal content gives equal text. A member that changes a column not selected here
        // needs that column added, or a write by a refused call would go unnoticed.
        std::string text;
        const auto add = [&](const std::string& query) { text += stored(query, {Variant(req_)}); };
        add("SELECT ReqStatusID, ReqName FROM Req WHERE ReqID = ?");
        add("SELECT LineNum, OrderQty, PartDesc, UnitPrice, ActualPrice FROM ReqItem WHERE ReqID = ? "
            "ORDER BY LineNum");
        add("SELECT LineNum, DistribNum, CostCenterID FROM ReqCostDistrib WHERE ReqID = ? ORDER BY LineNum, "
            "DistribNum");
        add("SELECT LineNum, CostCenterID, ProjectID, GLAccountID FROM ReqCostAlloc WHERE ReqID = ? ORDER BY LineNum, "
            "ReqCostAllocID");
        return text;
    }

    // A member that names the requisition, and the number it refuses a caller with.
    struct Member {
        const char* name;
        std::int32_t refusal;
        std::function<bool(const std::shared_ptr<IKxSession>&)> call;
        // Points to the object whose Error the call fills and does not own it; the fixture's keep_
        // and the captures of call hold it.
        const IKxFrame* object = nullptr;
    };
    // The requisition's line object made ready for a line write of this requisition.
    void fillLine(IRequisition& r, std::int32_t lineNum, const char* desc, std::int32_t qty) {
        // The line object is reused from call to call and keeps what was set before, so the values
        // a write depends on are set again each time.
        auto& item = *r.Item();
        item.LetProperty("ReqID", Variant(req_));
        item.LetProperty("LineNum", Variant(lineNum));
        item.LetProperty("PartDesc", Variant(desc));
        item.LetProperty("OrderQty", Variant(qty));
        item.LetProperty("CurrencyCode", Variant("USD"));
    }

    // Builds the list with new objects on each call, so no error is carried over from an earlier
    // list. The number beside each name is that of its privilege refusal; status and lock have
    // numbers of their own, 11320 and 11292. The cost writes use cost centers 8 and 9 where
    // reset() stores 7, so that a write shows in state().
    std::vector<Member> members() {
        const auto r = requisition();
        const auto d = make<IReqCostDistrib>("KxReq03.ReqCostDistrib");
        const auto all = make<IReqCostDistribs>("KxReq03.ReqCostDistribs");
        const auto assignments = make<IReqCostAllocations>("KxReq03.ReqCostAllocations");
        const auto assignment = make<IReqCostAllocation>("KxReq03.ReqCostAllocation");
        keep_ = {r, d, all, assignments, assignment};
        // The objects are captured by value because the calls run after this function has
        // returned; captured references to its locals would be dangling by then.
        const auto lineOf = [this, r] { fillLine(*r, 1, "Changed", 3); };
        return {
            {"AddItemOffCatalog", 11245,
             [=, this](const auto& s) {
                 lineOf();
                 // A line to be added carries number 0, so this has to follow lineOf(), which has
                 // just set 1.
                 r->Item()->LetProperty("LineNum", Variant(0));
                 return r->AddItemOffCatalog(s, "");
             },
             r.get()},
            {"UpdateItem", 11280,
             [=, this](const auto& s) {
                 lineOf();
                 return r->UpdateItem(s, false, false, false, false, false, false, false, false, false);
             },
             r.get()},
            {"UpdateItemsQtys", 11285,
             [=, this](const auto& s) { return r->UpdateItemsQtys(s, req_, Variant("1"), Variant("9"), ","); },
             r.get()},
            {"UpdateItemsPrices", 11285,
             [=, this](const auto& s) {
                 return r->UpdateItemsPrices(s, req_, Variant(SafeArray::ofVariants({Variant(1)})),
                                             Variant(SafeArray::ofVariants({Variant(9.75)})));
             },
             r.get()},
            {"DeleteItems", 11253, [=, this](const auto& s) { return r->DeleteItems(s, req_, Variant("1")); }, r.get()},
            {"ERPSubmitReq", 11321, [=, this](const auto& s) { return r->ERPSubmitReq(s, req_, false); }, r.get()},
            {"ERPReSubmitReq", 11321, [=, this](const auto& s) { return r->ERPReSubmitReq(s, req_, false); }, r.get()},
            {"ERPUpdatePONum", 11321, [=, this](const auto& s) { return r->ERPUpdatePONum(s, req_); }, r.get()},
            {"ERPCancelReq", 11321, [=, this](const auto& s) { return r->ERPCancelReq(s, req_); }, r.get()},
            {"ReqCostDistrib.AddNew", 11219,
             [=, this](const auto& s) {
                 // Distribution 1 is already there from reset(), so the new one is number 2.
                 for (const auto& [name, value] : {std::pair<const char*, Variant>{"ReqID", Variant(req_)},
                                                   {"LineNum", Variant(1)},
                                                   {"DistribNum", Variant(2)},
                                                   {"CostCenterID", Variant(8)}})
                     d->LetProperty(name, value);
                 return d->AddNew(s);
             },
             d.get()},
            {"ReqCostDistrib.GetList", 11223, [=, this](const auto& s) { return d->GetList(s, req_, 1) != nullptr; },
             d.get()},
            {"ReqCostDistribs.GetListRs", 11227,
             [=, this](const auto& s) { return all->GetListRs(s, req_, 1) != nullptr; }, all.get()},
            {"ReqCostDistribs.SaveCostCenters", 11233,
             [=, this](const auto& s) { return all->SaveCostCenters(s, req_, 1, Variant("9"), Variant("100"), ";"); },
             all.get()},
            {"ReqCostDistribs.Delete", 11224, [=, this](const auto& s) { return all->Delete(s, req_, 1); }, all.get()},
            {"ReqCostAllocations.Save", 11231,
             [=, this](const auto& s) {
                 const auto a = make<IReqCostAllocation>("KxReq03.ReqCostAllocation");
                 for (const auto& [name, value] : {std::pair<const char*, Variant>{"ID", Variant(req_)},
                                                   {"LineNumber", Variant(1)},
                                                   {"CostCenterID", Variant(8)},
                                                   {"ProjectID", Variant("P-8")},
                                                   {"GLAccountID", Variant("6100")}})
                     a->LetProperty(name, value);
                 while (assignments->Count() > 0) assignments->Remove(Variant(1));
                 assignments->Add(a);
                 return assignments->Save(s, req_, 1);
             },
             assignments.get()},
            {"ReqCostAllocation.Delete", 11231, [=, this](const auto& s) { return assignment->Delete(s, req_, 1); },
             assignment.get()},
        };
    }

    std::int32_t east_ = 0, europe_ = 0, owner_ = 0, req_ = 0, supplier_ = 0;
    // Holds objects of different types together: a shared_ptr<void> still destroys each one as
    // what it was made as. The next call of members() replaces the contents.
    std::vector<std::shared_ptr<void>> keep_;
};

// Errors are raised as vbObjectError plus the number, so 11280 is stored as -2147210224 and comes
// back as 11280 here. An object without an error gives 2147221504, which matches none of the
// refusals.
std::int32_t refusalOf(const IKxFrame& object) { return object.Error()->Number() - vbObjectError; }

TEST_P(RequisitionAccessTest, EveryMemberAsksWithTheScopeAgainstTheRequisition) {
    struct Caller {
        const char* who;
        std::shared_ptr<IKxSession> session;
        // True means that the privilege question is passed, not that the call succeeds.
        bool allowed;
    };
    // The callers differ in one thing at a time. Two of them hold the line privileges with the
    // wide scope 4 but in another organization, and the child's scope does not reach up to root_.
    // The approver has scope 4 in the right organization but the wrong code. The last two are the
    // owner, whose rights are in order and whose session is not.
    const std::vector<Caller> callers = {
        {"the requisitioner", as(owner_, root_), true},
        {"a peer whose scope is their own", as(user("peer", root_, {"req", "rec", "ree", "red", "res"}, 0), root_),
         false},
        {"the organization's buyer", as(demo_, root_), true},
        {"a child organization's user", as(user("east", east_, {"req", "rec", "ree", "red", "res"}, 4), east_), false},
        {"another organization's user", as(user("europe", europe_, {"req", "rec", "ree", "red", "res"}, 4), europe_),
         false},
        {"no privilege", as(user("nobody", root_, {}, 0), root_), false},
        {"an approver (bac) of the whole tree", as(user("approver", root_, {"bac"}, 4), root_), false},
        {"the requisitioner's session loaded before sign-out", signedOut(owner_), false},
        {"the requisitioner's session reloaded after sign-out", reloadedAfterSignOut(owner_), false},
    };
    for (const Caller& c : callers) {
        for (const Member& m : members()) {
            SCOPED_TRACE(std::string(c.who) + ": " + m.name);
            // An allowed caller's call may have changed the requisition, so it is restored before
            // each member and the text is taken after that.
            reset(-1);
            const std::string before = state();
            const bool done = m.call(c.session);
            if (c.allowed) {
                // An allowed call may still fail for another reason, so what is ruled out is the
                // privilege number alone. It may also have written, which is why the comparison
                // below is left to the refused callers.
                EXPECT_NE(refusalOf(*m.object), m.refusal) << m.object->Error()->Description();
                continue;
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(refusalOf(*m.object), m.refusal) << m.object->Error()->Description();
            EXPECT_EQ(state(), before) << "a refusal writes nothing";
        }
    }
}

// Submitting asks the caller too: the right to submit ("ret") with its scope over the requisition,
// besides the requisitioner's own, also once the requisition is approved (5), where only the approval
// engine's own hand-over is let through. A refused submission writes nothing and makes no orders.
TEST_P(RequisitionAccessTest, SubmittingAsksTheCallersRightOverTheRequisition) {
    const auto r = requisition();
    // The first three hold "ret" like the owner, so they are refused for the reach of their scope
    // and not for a missing code. The last two lack the code.
    const std::vector<std::pair<const char*, std::shared_ptr<IKxSession>>> refused = {
        {"a peer whose scope is their own", as(user("peer", root_, {"req", "ret"}, 0), root_)},
        {"a child organization's user", as(user("east", east_, {"req", "ret"}, 4), east_)},
        {"another organization's user", as(user("europe", europe_, {"req", "ret"}, 4), europe_)},
        {"no privilege", as(user("nobody", root_, {}, 0), root_)},
        {"an approver (bac) of the whole tree", as(user("approver", root_, {"bac"}, 4), root_)},
    };
    const auto orderCount = [&] { return number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(req_)}); };
    for (const std::int32_t status : {-1, 5}) {
        for (const auto& [who, session] : refused) {
            SCOPED_TRACE(std::string(who) + ", status " + std::to_string(status));
            reset(status);
            const std::string before = state();
            const std::int32_t ordersBefore = orderCount();
            // Starts at -1, a count no submission gives, so that finding it unchanged shows the
            // output was not written.
            std::int32_t orders = -1;
            // The flag is true for the approved requisition alone, which makes the call a
            // hand-over of an approved requisition instead of a first submission. Both ways have
            // to refuse the same callers.
            EXPECT_FALSE(r->SubmitReq(session, req_, status == 5, orders));
            EXPECT_EQ(refusalOf(*r), 11270) << r->Error()->Description();
            EXPECT_EQ(state(), before);
            EXPECT_EQ(orders, -1);
            EXPECT_EQ(orderCount(), ordersBefore);
        }
        reset(status);
        std::int32_t orders = -1;
        const bool submitted = r->SubmitReq(as(owner_, root_), req_, status == 5, orders);
        // Approved, the owner's call must succeed and make at least one order. Not yet submitted,
        // it may fail for reasons other than the right to submit, so there the test rules out
        // 11270 and nothing more.
        if (status == 5) {
            EXPECT_TRUE(submitted) << "the requisitioner hands it over: " << r->Error()->Description();
            EXPECT_GT(orders, 0);
        } else if (!submitted) {
            EXPECT_NE(refusalOf(*r), 11270) << "the requisitioner submits: " << r->Error()->Description();
        }
    }
}

// Lines, cost rows and account assignments change only while the requisition is being made (-1), refused by
// the ERP (1), returned (3) or rejected (4), each write counted as a write of the lines (what a submission
// decided on); the requisitioner is refused otherwise, and nothing is written.
TEST_P(RequisitionAccessTest, LineWritesOnlyWhileTheRequisitionIsEditable) {
    const auto owner = as(owner_, root_);
    // The names must match those in members() letter for letter: a member not found in this list
    // is passed over without a failure.
    const std::vector<std::string> writes = {"AddItemOffCatalog",       "UpdateItem",
                                             "UpdateItemsQtys",         "DeleteItems",
                                             "ReqCostDistrib.AddNew",   "ReqCostDistribs.SaveCostCenters",
                                             "ReqCostDistribs.Delete",  "ReqCostAllocations.Save",
                                             "ReqCostAllocation.Delete"};
    for (const std::int32_t status : {-1, 1, 2, 3, 4, 5, 6, 7, 8}) {
        const bool editable = status == -1 || status == 1 || status == 3 || status == 4;
        for (const Member& m : members()) {
            if (std::find(writes.begin(), writes.end(), m.name) == writes.end()) continue;
            SCOPED_TRACE("status " + std::to_string(status) + ": " + m.name);
            reset(status);
            const std::string before = state();
            // Taken after reset(), so that the rows it writes are not mistaken for the member's
            // own write. The later comparison asks for a different count, not for one more, so a
            // member may count more than once.
            const std::int32_t counted = linesWritten();
            const bool done = m.call(owner);
            // With one caller who holds the privileges, the outcome depends on the status alone:
            // for example 3 must succeed and 2 must fail.
            EXPECT_EQ(done, editable) << m.object->Error()->Description();
            if (editable) {
                EXPECT_NE(state(), before);
                EXPECT_NE(linesWritten(), counted) << "counted as a write of the lines";
                continue;
            }
            // The number is not the member's own refusal, which shows that the privilege question
            // was passed and the status stopped the call.
            EXPECT_EQ(refusalOf(*m.object), 11320);
            EXPECT_EQ(m.object->Error()->Description(), "The Requisition is not in an editable state.");
            EXPECT_EQ(state(), before);
        }
    }
}

// A line is added only to a requisition whose edit lock is free or the caller's own.
TEST_P(RequisitionAccessTest, NoLineIsAddedUnderAnotherUsersEditLock) {
    const std::string guid = "DDDDDDDD-0000-0000-0000-000000000001";
    // The lock names a user and a session, so the session's row is inserted to give the lock a
    // holder that exists.
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(demo_)});
    sql("UPDATE Req SET LockUserID = ?, LockGUID = ? WHERE ReqID = ?", {Variant(demo_), Variant(guid), Variant(req_)});
    // No reset is needed between the two members: each is refused and leaves the requisition as it
    // was.
    for (const Member& m : members()) {
        if (std::string(m.name) != "AddItemOffCatalog" && std::string(m.name) != "UpdateItemsQtys") continue;
        SCOPED_TRACE(m.name);
        const std::string before = state();
        EXPECT_FALSE(m.call(as(owner_, root_)));
        // The owner has the privileges, so the refusal is the lock's 11292 and not the number
        // listed with the member.
        EXPECT_EQ(refusalOf(*m.object), 11292);
        EXPECT_EQ(state(), before);
    }
}

// The doors name the reads they ask after the owner read ahead of it (the privilege question, the header
// with its edit lock, submission's status and settings), so on PostgreSQL they travel together. Each call
// still answers from what holds when it is made: one session asks again after every change.
TEST_P(RequisitionAccessTest, DoorsWithReadsNamedAheadAnswerFromWhatHoldsAtEachCall) {
    const auto r = requisition();
    const auto owner = as(owner_, root_);
    const std::string guid = "DDDDDDDD-0000-0000-0000-000000000002";
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(demo_)});
    // User and session are written together in both directions; freeing the lock sets the user to
    // 0 and empties the session.
    const auto lock = [&](bool held) {
        sql("UPDATE Req SET LockUserID = ?, LockGUID = ? WHERE ReqID = ?",
            {Variant(held ? demo_ : 0), Variant(held ? guid : std::string()), Variant(req_)});
    };
    const Privileges privileges(db().connectionString());
    const auto quantities = [&] { return r->UpdateItemsQtys(owner, req_, Variant("1"), Variant("4"), ","); };
    // The number of orders is dropped, since the steps look only at whether the submission went
    // through and why not.
    const auto submit = [&] {
        std::int32_t orders = 0;
        return r->SubmitReq(owner, req_, false, orders);
    };
    // A new line's door reads the header once, for its owner and its lock.
    const auto addLine = [&] {
        // The shared line object is filled again before each addition, with number 0 for a new
        // line.
        fillLine(*r, 0, "Added", 2);
        return r->AddItemOffCatalog(owner, "");
    };
    // The steps are one script, and each change stays in force for those after it: the lock taken
    // in the third step still refuses the line added in the fourth. Moving or inserting a step can
    // change the results expected later. The revocations also show the order of questions for a
    // new line: without "ree" and "rec" it is refused with 11246, and once "res" is gone too with
    // 11245, so "res" is asked first.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool()> call;
        std::int32_t refusal;  // 0: done
    } steps[] = {
        {"a free lock", [] {}, quantities, 0},
        {"a line added", [] {}, addLine, 0},
        {"another user's session takes the lock", [&] { lock(true); }, quantities, 11292},
        {"a line added under it", [] {}, addLine, 11292},
        {"the header read for editing", [] {}, [&] { return r->GetHeader(owner, req_, true); }, 11292},
        {"the header read to show", [] {}, [&] { return r->GetHeader(owner, req_, false); }, 0},
        {"the lock freed", [&] { lock(false); }, quantities, 0},
        {"a line added again", [] {}, addLine, 0},
        {"\"ree\" revoked: \"rec\" asked next", [&] { privileges.revoke(owner_, root_, "ree"); }, quantities, 0},
        {"a line added with \"rec\"", [] {}, addLine, 0},
        {"\"rec\" revoked too", [&] { privileges.revoke(owner_, root_, "rec"); }, quantities, 11285},
        {"a line added with neither", [] {}, addLine, 11246},
        {"\"res\" revoked", [&] { privileges.revoke(owner_, root_, "res"); }, addLine, 11245},
        {"both granted again",
         [&] {
             // Granted with scope 0 as in SetUp, so the owner is back to the rights the test began
             // with.
             privileges.grant(owner_, root_, "ree", 0);
             privileges.grant(owner_, root_, "rec", 0);
             privileges.grant(owner_, root_, "res", 0);
         },
         quantities, 0},
        {"\"ret\" revoked", [&] { privileges.revoke(owner_, root_, "ret"); }, submit, 11270},
        {"\"ret\" granted, the requisition already ordered",
         [&] {
             // The right has to be back before the status is tried: without it the call would end
             // at 11270 and not reach the status check that gives 11273.
             privileges.grant(owner_, root_, "ret", 0);
             sql("UPDATE Req SET ReqStatusID = 6 WHERE ReqID = ?", {Variant(req_)});
         },
         submit, 11273},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The change comes before the call and both use the same session and requisition object,
        // so an answer remembered from an earlier step would show as a wrong result.
        step.change();
        const bool done = step.call();
        EXPECT_EQ(done, step.refusal == 0) << r->Error()->Description();
        // Error is looked at after a failure alone; for a step that is done, the result itself is
        // the check.
        if (!done) {
            EXPECT_EQ(refusalOf(*r), step.refusal) << r->Error()->Description();
        }
    }
}

// A line for a requisition that does not exist is asked about as the caller's own, as any door asks
// about a missing document, and reported by the insert; nothing is written.
TEST_P(RequisitionAccessTest, ALineForNoRequisitionIsReportedByItsInsert) {
    const auto r = requisition();
    // A number well above the highest one in use, so that no requisition has it.
    const std::int32_t missing = number("SELECT MAX(ReqID) FROM Req") + 100;
    const std::int32_t lines = number("SELECT COUNT(*) FROM ReqItem");
    auto& item = *r->Item();
    item.LetProperty("ReqID", Variant(missing));
    item.LetProperty("PartDesc", Variant("Nowhere"));
    item.LetProperty("OrderQty", Variant(1));
    item.LetProperty("CurrencyCode", Variant("USD"));
    // A refusal of 0 marks the caller who gets past the privilege question. Scope 0 is enough for
    // that, because the missing requisition counts as the caller's own, and the failure then has
    // to come from the insert.
    for (const auto& [who, session, refusal] :
         {std::tuple{"the requisitioner", as(owner_, root_), 0},
          std::tuple{"no privilege", as(user("nobody", root_, {}, 0), root_), 11245}}) {
        SCOPED_TRACE(who);
        EXPECT_FALSE(r->AddItemOffCatalog(session, ""));
        if (refusal != 0) {
            EXPECT_EQ(refusalOf(*r), refusal) << r->Error()->Description();
        } else {
            // The insert's failure is recognized by its text, which names the requisition, as no
            // refusal number is expected for it.
            EXPECT_NE(r->Error()->Description().find("No requisition " + std::to_string(missing)), std::string::npos)
                << r->Error()->Description();
        }
        EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem"), lines);
    }
}

// A replacement of a line's distributions racing the line's deletion: the line goes with its rows,
// or the rows are refused; never rows of a line that no longer exists.
TEST_P(RequisitionAccessTest, ACostSaveRacingItsLinesDeletionLeavesNoOrphans) {
    // Which thread comes first is not controlled, so the race is repeated, from a full reset each
    // time, to give different orders a chance to occur.
    for (int round = 0; round < 12; ++round) {
        reset(-1);
        // Each thread makes its own objects and its own session; what they share is the
        // requisition in the database, and that is where the race is meant to take place. The
        // results are ignored, because either call may rightly be the one refused.
        const auto saver = [&] {
            const auto all = make<IReqCostDistribs>("KxReq03.ReqCostDistribs");
            all->SaveCostCenters(as(owner_, root_), req_, 1, Variant("3;4"), Variant("50;50"), ";");
        };
        const auto deleter = [&] { requisition()->DeleteItems(as(owner_, root_), req_, Variant("1")); };
        std::thread first(saver), second(deleter);
        // Both must have ended before the rows are counted, and before the next round resets the
        // same requisition.
        first.join();
        second.join();
        // Counts distributions whose line is missing. Zero is right for either order: the deletion
        // took the new rows along, or the save found no line and wrote none.
        EXPECT_EQ(number("SELECT COUNT(*) FROM ReqCostDistrib d WHERE d.ReqID = ? AND NOT EXISTS "
                         "(SELECT 1 FROM ReqItem i WHERE i.ReqID = d.ReqID AND i.LineNum = d.LineNum)",
                         {Variant(req_)}),
                  0)
            << "round " << round;
    }
}

// Orders come only from a requisition that came through submission: approved, or marked submitted.
// A requisition with orders is not cancelled, and submitting it again says it was submitted.
TEST_P(RequisitionAccessTest, OnlyASubmittedRequisitionBecomesOrders) {
    // Calls the procedure directly, past the privilege and status checks of Requisition, so what
    // is tested is that the procedure itself refuses the wrong status.
    const auto convert = [&] {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        ParamArray values{{Variant(req_), Variant(demo_), Variant(root_), Variant(0)}};
        return data->SqlExecSpOut("PO_Ins_ReqToPo", values);
    };
    for (const std::int32_t status : {-1, 1, 2, 3, 4}) {
        SCOPED_TRACE(status);
        reset(status);
        EXPECT_FALSE(convert());
        EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(req_)}), 0);
    }
    reset(5);
    // Everything below needs a requisition with orders, so the test ends here if none were made.
    ASSERT_TRUE(convert());
    EXPECT_EQ(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req_)}), 6);

    const auto r = requisition();
    // The caller is the organization's buyer, and the status of 6 must survive the attempt.
    EXPECT_FALSE(r->Cancel(as(demo_, root_), req_));
    EXPECT_EQ(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req_)}), 6) << "its orders stay";
    std::int32_t orders = 0;
    // The owner holds the right to submit, so the refusal comes from the status of 6 and carries
    // 11273 instead of 11270.
    EXPECT_FALSE(r->SubmitReq(as(owner_, root_), req_, false, orders));
    EXPECT_EQ(failure(*r), "11273 at [Requisition::SubmitReq Requisition::SubmitReq]");
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(RequisitionAccessTest);

}  // namespace kx::test
