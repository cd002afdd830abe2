// Copying, cancelling and deleting a requisition and deleting its lines through the requisition
// object: the privileges with their refusals and scope, the edit lock another session holds, line
// numbers that are not whole numbers, what a deletion takes with it, and two sessions at once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include "Platform/com/SafeArray.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Session GUIDs for two users. kGuidC is also written to Req.LockGUID and later used to remove the
// clerk's UserSession row, so the lock and the session have to carry the same text.
const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";

class CopyCancelDeleteTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this check the set-up
        // would go on to sign in and insert rows for a test that is being skipped.
        if (IsSkipped()) return;
        a_ = signedIn(demo_, kGuidA);
        req_ = newReq(demo_, root_);
        for (int n = 1; n <= 3; ++n) newLine(req_, n);
    }
    // The table name is joined into the text because a bound parameter cannot stand for an
    // identifier. The callers pass literal names, and the requisition id is bound.
    std::int32_t count(const std::string& table, std::int32_t req) {
        return number("SELECT COUNT(*) FROM " + table + " WHERE ReqID = ?", {Variant(req)});
    }
    std::int32_t status(std::int32_t req) {
        return number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req)});
    }
    // What hangs on line n: a cost distribution, an allocation and an attachment record.
    void dependents(std::int32_t req, std::int32_t line) {
        // The three inserts share the key (ReqID, LineNum), so deleting line n has a row in three
        // further tables to take with it.
        sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, DistribPct) VALUES (?, ?, 1, 100)",
            {Variant(req), Variant(line)});
        sql("INSERT INTO ReqCostAlloc (ReqID, LineNum) VALUES (?, ?)", {Variant(req), Variant(line)});
        sql("INSERT INTO ReqItemAttachment (ReqID, LineNum, AttachmentName, AttachmentNameUnique) "
            "VALUES (?, ?, 'quote.pdf', 'u-quote.pdf')",
            {Variant(req), Variant(line)});
    }
    std::shared_ptr<IKxSession> a_;
    std::int32_t req_ = 0;
};

TEST_P(CopyCancelDeleteTest, CopyForTheCallerWithSpecialRequestsOnlyForThoseWhoMayMakeThem) {
    sql("UPDATE ReqItem SET AdHocFlag = TRUE WHERE ReqID = ? AND LineNum = 2", {Variant(req_)});
    const auto r = requisition();
    std::int32_t id = 0, items = 0, copied = 0;
    ASSERT_TRUE(r->Copy(a_, req_, "Copy", id, items, copied, false)) << failure(*r);
    // Comparing both counts as one vector prints the pair together when either is wrong.
    EXPECT_EQ(std::vector<std::int32_t>({items, copied}), std::vector<std::int32_t>({3, 3}));
    EXPECT_EQ(count("ReqItem", id), 3);
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM Req WHERE ReqID = ? AND ReqName = 'Copy' AND ReqStatusID = -1", {Variant(id)}), 1);
    EXPECT_EQ(r->Items()->Count(), 0) << "no tax step, no lines read";

    Privileges(db().connectionString()).revoke(demo_, root_, "res");
    ASSERT_TRUE(r->Copy(a_, req_, "Copy", id, items, copied, false)) << "lacking res refuses nothing";
    EXPECT_EQ(std::vector<std::int32_t>({items, copied}), std::vector<std::int32_t>({3, 2}));

    // The clerk may copy their own requisitions only.
    Privileges(db().connectionString()).grant(clerk_, root_, "rey", 0);
    const auto c = signedIn(clerk_, kGuidC);
    // The value -5 is one no successful copy would hand back, so finding it again below proves
    // that a refused copy leaves its output arguments untouched.
    id = items = copied = -5;
    EXPECT_FALSE(r->Copy(c, req_, "Theirs", id, items, copied, false));
    EXPECT_EQ(failure(*r), "11251 at [Requisition::Copy Requisition::Copy]");
    EXPECT_EQ(std::vector<std::int32_t>({id, items, copied}), std::vector<std::int32_t>({-5, -5, -5}));
    // Same session and same scope-0 privilege as in the refusal above, with the requisition's
    // owner as the one difference.
    EXPECT_TRUE(r->Copy(c, newReq(clerk_, root_), "Mine", id, items, copied, false)) << failure(*r);
    EXPECT_EQ(number("SELECT RequisitionerID FROM Req WHERE ReqID = ?", {Variant(id)}), clerk_);

    // No requisition 4242 exists, and this caller holds the privilege, so the failure arises past
    // the privilege check. That is why the location ends after "Requisition::Copy " instead of
    // repeating the method as the source.
    EXPECT_FALSE(r->Copy(a_, 4242, "Nothing", id, items, copied, false));
    EXPECT_EQ(r->Error()->Location(), "Requisition::Copy ") << "the data layer's failure, its source empty";
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqName IN ('Theirs', 'Nothing')"), 0);
}

// With the tax step the copy's lines get their taxes worked out afresh and written; a tax step that
// fails leaves the copy as "Req_Cpy" made it and still hands back its id and counts.
TEST_P(CopyCancelDeleteTest, TheTaxStep) {
    // The source's tax amounts are set to 0 although the lines are taxable at 10 percent. A plain
    // copy would carry 0 over, so 0.9 on the new lines can come only from the tax step.
    sql("UPDATE ReqItem SET Taxable = TRUE, SalesTaxPct = 10, SalesTaxAmt = 0 WHERE ReqID = ?", {Variant(req_)});
    const auto r = requisition();
    std::int32_t id = 0, items = 0, copied = 0;
    ASSERT_TRUE(r->Copy(a_, req_, "Taxed", id, items, copied, true)) << failure(*r);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SalesTaxAmt = 0.9", {Variant(id)}), 3);
    EXPECT_EQ(r->Items()->Count(), 3) << "the copy's lines stay in Items";
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SalesTaxAmt = 0", {Variant(req_)}), 3)
        << "the source is not changed";

    // A supplier whose configured tax component nothing serves.
    sql("INSERT INTO Supplier (Code, Name) VALUES ('ACME', 'Acme Paper')");
    // The database assigns the supplier's id, and the AppIni row below is keyed by that id as
    // text, so it has to be read back first.
    const std::int32_t acme = number("SELECT SupplierID FROM Supplier WHERE Code = 'ACME'");
    sql("UPDATE ReqItem SET SupplierID = ? WHERE ReqID = ?", {Variant(acme), Variant(req_)});
    sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Tax', ?, 'NoSuchTax03.Tax')",
        {Variant(std::to_string(acme))});
    // Cleared so that the id and counts left by the first copy cannot satisfy the checks below.
    id = items = copied = 0;
    EXPECT_FALSE(r->Copy(a_, req_, "Untaxed", id, items, copied, true));
    EXPECT_FALSE(r->Success());
    // rfind with position 0 is a starts-with test. The rest of the location names the source of
    // the failure and is left open.
    EXPECT_EQ(r->Error()->Location().rfind("Requisition::Copy ", 0), 0u) << r->Error()->Location();
    // False does not mean that nothing was made here: the id is that of a new, stored copy. A
    // caller that ignores it after a failure loses track of that requisition.
    EXPECT_GT(id, req_);
    EXPECT_EQ(std::vector<std::int32_t>({items, copied}), std::vector<std::int32_t>({3, 3}));
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SalesTaxAmt = 0", {Variant(id)}), 3)
        << "the copy stays as it was made";
}

TEST_P(CopyCancelDeleteTest, RefusalsChangeNothing) {
    const auto r = requisition();
    const Privileges privileges(db().connectionString());
    // One operation with the privilege code it needs and the exact refusal. The call is held as a
    // function so that it runs inside the loop, after the privilege has been revoked.
    struct Case {
        const char* code;
        std::function<bool()> call;
        std::string refusal;
    };
    std::int32_t id = 0, items = 0, copied = 0;
    // The last case passes requisition 0 and still gets 11253. With the privilege in place the
    // same id gives 11206 in LineNumbersMustBeWholeNumbers, so the privilege is checked before the
    // arguments.
    for (const Case& k : {
             Case{"rey", [&] { return r->Copy(a_, req_, "x", id, items, copied, false); },
                  "11251 at [Requisition::Copy Requisition::Copy]"},
             Case{"rel", [&] { return r->Cancel(a_, req_); }, "11250 at [Requisition::Cancel Requisition::Cancel]"},
             Case{"red", [&] { return r->Delete(a_, req_); }, "11252 at [Requisition::Delete Requisition::Delete]"},
             Case{"red", [&] { return r->DeleteItems(a_, req_, Variant(1)); },
                  "11253 at [Requisition::DeleteItems Requisition::DeleteItems]"},
             Case{"red", [&] { return r->DeleteItems(a_, 0, Variant(1)); },
                  "11253 at [Requisition::DeleteItems Requisition::DeleteItems]"},
         }) {
        privileges.revoke(demo_, root_, k.code);
        EXPECT_FALSE(k.call()) << k.code;
        EXPECT_EQ(failure(*r), k.refusal);
        // Granted back with scope 1 before the next case, so that each refusal stems from the one
        // privilege its case names.
        privileges.grant(demo_, root_, k.code, 1);
    }
    // The object still holds the error of the loop's last refusal, so this must be read before
    // another call on r replaces it.
    EXPECT_EQ(r->Error()->Description(), "User does not have Requisition Delete privilege.");
    // One requisition means that the refused Copy made none. The lines and the status -1 show the
    // same for the deletions and the cancellation.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req"), 1);
    EXPECT_EQ(count("ReqItem", req_), 3);
    EXPECT_EQ(status(req_), -1);

    // Another's requisition is out of a scope-0 privilege's reach.
    for (const char* code : {"rel", "red"}) privileges.grant(clerk_, root_, code, 0);
    const auto c = signedIn(clerk_, kGuidC);
    EXPECT_FALSE(r->Cancel(c, req_));
    EXPECT_EQ(failure(*r), "11250 at [Requisition::Cancel Requisition::Cancel]");
    EXPECT_FALSE(r->Delete(c, req_));
    EXPECT_FALSE(r->DeleteItems(c, req_, Variant(1)));
    EXPECT_EQ(count("ReqItem", req_), 3);
}

TEST_P(CopyCancelDeleteTest, CopyCancelAndDeleteOnLockedAndFreeRequisitions) {
    const auto c = signedIn(clerk_, kGuidC);
    // The clerk's session is editing the demonstration user's requisition.
    sql("UPDATE Req SET LockUserID = ?, LockGUID = ? WHERE ReqID = ?",
        {Variant(clerk_), Variant(kGuidC), Variant(req_)});
    dependents(req_, 2);
    sql("INSERT INTO ReqAttachment (ReqID, AttachmentName, AttachmentNameUnique) VALUES (?, 'a.pdf', 'u-a.pdf')",
        {Variant(req_)});
    const auto r = requisition();
    EXPECT_FALSE(r->Cancel(a_, req_));
    // The source part is empty, unlike "Requisition::Cancel Requisition::Cancel" for a missing
    // privilege, so this pins the lock and not the privilege as the cause.
    EXPECT_EQ(r->Error()->Location(), "Requisition::Cancel ");
    EXPECT_FALSE(r->Delete(a_, req_));
    EXPECT_EQ(r->Error()->Location(), "Requisition::Delete ");
    EXPECT_EQ(status(req_), -1);
    // Three lines, one cost distribution and one requisition attachment make 5.
    EXPECT_EQ(count("ReqItem", req_) + count("ReqCostDistrib", req_) + count("ReqAttachment", req_), 5);
    std::int32_t id = 0, items = 0, copied = 0;
    EXPECT_TRUE(r->Copy(a_, req_, "Copy", id, items, copied, false)) << "copying leaves the source as it is";
    EXPECT_EQ(copied, 3);

    // The lock's own user may; once the clerk's session ends, anyone may.
    Privileges(db().connectionString()).grant(clerk_, root_, "rel", 1);
    ASSERT_TRUE(r->Cancel(c, req_)) << failure(*r);
    // Cancelling reaches the lines too: all three get status 8.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID = 8", {Variant(req_)}), 3);
    EXPECT_FALSE(r->Cancel(a_, req_)) << "cancelled already";
    EXPECT_EQ(r->Error()->Location(), "Requisition::Cancel ");
    // Ending the session is simulated by removing its row. The test leaves the lock columns of Req
    // alone.
    sql("DELETE FROM UserSession WHERE SessionGUID = ?", {Variant(kGuidC)});
    ASSERT_TRUE(r->Delete(a_, req_)) << failure(*r);
    // The attachment on the requisition itself and the log are included, so the deletion has to
    // clean up more than the line tables.
    for (const char* table :
         {"Req", "ReqItem", "ReqLog", "ReqCostDistrib", "ReqCostAlloc", "ReqAttachment", "ReqItemAttachment"})
        EXPECT_EQ(count(table, req_), 0) << table;
    EXPECT_FALSE(r->Delete(a_, req_)) << "gone already";
    EXPECT_FALSE(r->Cancel(a_, req_));
}

TEST_P(CopyCancelDeleteTest, ARequisitionThatBecameOrdersIsNotDeleted) {
    sql("INSERT INTO Supplier (Code, Name) VALUES ('ACME', 'Acme Paper')");
    sql("UPDATE ReqItem SET SupplierID = (SELECT SupplierID FROM Supplier WHERE Code = 'ACME') WHERE ReqID = ?",
        {Variant(req_)});
    sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(req_)});  // as submission marks it
    // The orders are made by running the procedure through the data access component, not through
    // the requisition object under test. The values go in by position: requisition, user,
    // organization and a final 0.
    const auto convert = make<ICDataAccess>("KxUtility03.CDataAccess");
    convert->setConnString(db().connectionString());
    ParamArray values{{Variant(req_), Variant(demo_), Variant(root_), Variant(0)}};
    ASSERT_TRUE(convert->SqlExecSpOut("PO_Ins_ReqToPo", values)) << failure(*convert);
    const auto r = requisition();
    // The user holds the privilege and nobody holds a lock, so the existing order is what stands
    // in the way. Both the lines and the order must survive the attempt.
    EXPECT_FALSE(r->Delete(a_, req_));
    EXPECT_EQ(count("ReqItem", req_), 3);
    EXPECT_EQ(count("PO", req_), 1);
}

TEST_P(CopyCancelDeleteTest, LineNumbersMustBeWholeNumbers) {
    for (int n = 4; n <= 6; ++n) newLine(req_, n);
    dependents(req_, 6);
    const auto r = requisition();
    // Gives the surviving line numbers as digits, "123456" while nothing is deleted. It probes 1
    // to 6 and nothing beyond.
    const auto lines = [&] {
        std::string text;
        for (int n = 1; n <= 6; ++n)
            if (number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND LineNum = ?", {Variant(req_), Variant(n)}))
                text += std::to_string(n);
        return text;
    };
    // Each refused whole, nothing deleted: rounding 3.5 would delete line 4.
    int k = 0;
    for (const Variant& refused : {
             Variant(3.5),
             Variant(true),
             Variant("2.5"),
             Variant("1,2.5"),
             Variant("1;2"),
             Variant(SafeArray::ofVariants({Variant(1), Variant("x")})),
             Variant(SafeArray::ofVariants({Variant(1), Variant(2.5)})),
             Variant(SafeArray::ofVariants({Variant(1), Variant::null()})),
             Variant(SafeArray::ofVariants({})),
         }) {
        EXPECT_FALSE(r->DeleteItems(a_, req_, refused)) << "case " << k++;
        EXPECT_EQ(failure(*r), "11206 at [Requisition::DeleteItems ]");
        EXPECT_EQ(lines(), "123456");
    }
    // No requisition named: nothing to delete, refused before the database is asked.
    for (const std::int32_t none : {0, -1}) {
        // The line number 1 is valid here, so the refusal is due to the requisition id alone.
        EXPECT_FALSE(r->DeleteItems(a_, none, Variant(1))) << none;
        EXPECT_EQ(failure(*r), "11206 at [Requisition::DeleteItems ]");
    }
    EXPECT_EQ(lines(), "123456");
    // What counts is the value, not the type: a Double without a fraction, a text element inside
    // an array and blanks around the commas are accepted. The three calls take 3, then 1 and 5,
    // then 2 and 6, which leaves "4".
    ASSERT_TRUE(r->DeleteItems(a_, req_, Variant(3.0))) << failure(*r);
    ASSERT_TRUE(r->DeleteItems(a_, req_, Variant(SafeArray::ofVariants({Variant(1), Variant("5")}))));
    ASSERT_TRUE(r->DeleteItems(a_, req_, Variant(" 2 , 6 ")));
    EXPECT_EQ(lines(), "4");

    // The last line's number comes round again; what hung on the deleted line does not.
    newLine(req_, 6);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqCostDistrib WHERE ReqID = ?", {Variant(req_)}) +
                  number("SELECT COUNT(*) FROM ReqCostAlloc WHERE ReqID = ?", {Variant(req_)}) +
                  number("SELECT COUNT(*) FROM ReqItemAttachment WHERE ReqID = ?", {Variant(req_)}),
              0);
}

// Two users' sessions cancel, then delete, the same requisitions at the same moment: one of them does
// it, the other is told, and the requisition is cancelled once and deleted whole.
TEST_P(CopyCancelDeleteTest, TwoSessionsCancellingAndDeletingAtOnce) {
    constexpr int kRequisitions = 8;
    std::vector<std::int32_t> reqs;
    for (int i = 0; i < kRequisitions; ++i) {
        reqs.push_back(newReq(demo_, root_));
        for (int n = 1; n <= 3; ++n) newLine(reqs.back(), n);
        dependents(reqs.back(), 2);
    }
    // Scope 1 is needed because the requisitions belong to the demonstration user. With scope 0
    // the clerk would be refused every time and there would be no contest.
    for (const char* code : {"rel", "red"}) Privileges(db().connectionString()).grant(clerk_, root_, code, 1);
    const auto c = signedIn(clerk_, kGuidC);
    // The deleting round starts after both threads of the cancelling round have been joined, so it
    // works on requisitions that are already cancelled.
    for (const bool deleting : {false, true}) {
        // Both threads count into the same slots, hence the atomics. The slots are fresh for each
        // round.
        std::array<std::atomic<int>, kRequisitions> done{};
        std::atomic<int> ready{0};
        auto contender = [&](std::shared_ptr<IKxSession> s) {
            // Each thread has its own object, so one thread's Error() cannot be overwritten by the
            // other. It is made before ready is raised, so that creating it does not delay one
            // side after the start.
            const auto r = requisition();
            ++ready;
            while (ready < 2) std::this_thread::yield();
            for (int i = 0; i < kRequisitions; ++i) {
                // The loser must come away with an error number, not with a bare False.
                if (deleting ? r->Delete(s, reqs[i]) : r->Cancel(s, reqs[i])) ++done[i];
                else EXPECT_NE(r->Error()->Number(), 0);
            }
        };
        // The lambda refers to variables of this loop body, so both threads have to be joined
        // before the round ends.
        std::thread first(contender, a_), second(contender, c);
        first.join();
        second.join();
        // A count of 2 would mean that both sessions were told they had done it, and 0 that they
        // had blocked each other.
        for (int i = 0; i < kRequisitions; ++i) EXPECT_EQ(done[i], 1) << (deleting ? "delete " : "cancel ") << i;
    }
    // The fixture's own requisition took no part and is excluded. Any other row would be the
    // remains of a half-finished deletion.
    for (const char* table : {"Req", "ReqItem", "ReqCostDistrib", "ReqCostAlloc", "ReqItemAttachment"})
        EXPECT_EQ(number(std::string("SELECT COUNT(*) FROM ") + table + " WHERE ReqID <> ?", {Variant(req_)}), 0)
            << table;
}

}  // namespace

// TEST_P only defines test patterns, which run for the parameters supplied here. The fixture's
// unnamed namespace is already closed, but its names stay visible within the same source file.
KX_INSTANTIATE_ENGINE_TESTS(CopyCancelDeleteTest);

}  // namespace kx::test
