// The receiving lists and the questions every operation asks first: the parameter array, the
// receiving privilege with its scope over the order (a receipt's through its order), a failing
// privilege check, the list filters as a page sends them, and one event-log entry per failure.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/win/EventLog.h"
#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

// The fixture adds what the tests share: one table of reads behind a common signature, and a row
// counter. A read that takes a single id joins the checks by getting an entry in the table.
class ReceivingListsTest : public ReceivingTest {
protected:
    using Read =
        std::function<std::shared_ptr<ado::Recordset>(IReceipt&, const std::shared_ptr<IKxSession>&, const Variant&)>;
    // noId is the message number expected for an empty parameter array, noPrivilege the one
    // expected when the user may not receive. The name is also spliced into the expected error
    // location, so it has to match the member's own spelling exactly.
    struct Operation {
        const char* name;
        Read read;
        std::int32_t noId, noPrivilege;
        bool ofReceipt;  // element 0 names a receipt
    };
    // GetDocHdrList is left out because it takes five filters instead of one id; its own tests
    // below cover it. The order matters too, since the event-log check expects the first entry to
    // come from GetDocItemsList.
    static std::vector<Operation> operations() {
        return {
            {"GetDocItemsList", [](IReceipt& r, auto s, auto p) { return r.GetDocItemsList(s, p); }, 10805, 10806,
             false},
            {"GetReceiptHdr", [](IReceipt& r, auto s, auto p) { return r.GetReceiptHdr(s, p); }, 10808, 10809, false},
            {"GetReceiptHdrList", [](IReceipt& r, auto s, auto p) { return r.GetReceiptHdrList(s, p); }, 10812, 10813,
             false},
            {"GetReceiptItems", [](IReceipt& r, auto s, auto p) { return r.GetReceiptItems(s, p); }, 10814, 10815,
             false},
            {"GetReceiptItemsList", [](IReceipt& r, auto s, auto p) { return r.GetReceiptItemsList(s, p); }, 10818,
             10819, true},
        };
    }
    // Counting moves the cursor to the end, so a caller that wants to read values afterwards must
    // call MoveFirst. A null recordset counts as 0, the same as an empty one.
    std::int32_t rowsOf(const std::shared_ptr<ado::Recordset>& rows) {
        std::int32_t n = 0;
        for (; rows && !rows->Eof(); rows->MoveNext()) ++n;
        return n;
    }
};

TEST_P(ReceivingListsTest, EveryReadAsksForItsIdAndTheReceivingPrivilegeOverTheOrder) {
    const std::int32_t mine = sentOrder();
    ASSERT_GT(receive(demoSession_, mine, {qty("1")}), 0);
    // The newest id is the receipt just made, as nothing else writes a receipt in between.
    const std::int32_t myReceipt = number("SELECT MAX(ReceiptID) FROM Receipt");
    const auto clerk = signedIn(clerk_, kClerkGuid);
    // One object serves all the calls, so a read that succeeds right after a refused one also
    // shows that the earlier error does not linger.
    const auto r = receipt();
    std::size_t failures = 0;
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        const Variant id = parms({Variant(op.ofReceipt ? myReceipt : mine)});
        EXPECT_EQ(op.read(*r, demoSession_, parms({})), nullptr);
        EXPECT_EQ(failure(*r), std::to_string(op.noId) + " at [POReceipt::" + op.name + " ]");
        EXPECT_NE(op.read(*r, demoSession_, id), nullptr) << failure(*r);
        EXPECT_TRUE(r->Success());
        // Scope 0 covers the clerk's own orders only.
        EXPECT_EQ(op.read(*r, clerk, id), nullptr);
        EXPECT_FALSE(r->Success());
        EXPECT_EQ(failure(*r), std::to_string(op.noPrivilege) + " at [POReceipt::" + op.name + " ]");
        EXPECT_EQ(r->Error()->Description(), "User does not have Purchase Order Receiving privilege.");
        // Two refusals per operation, the missing id and the missing privilege; the owner's
        // successful read in between must log nothing. Five operations make ten entries.
        failures += 2;
    }
    const auto entries = win::EventLog().entries();
    // This has to stop the test when it fails, because entries[0] is read next.
    ASSERT_EQ(entries.size(), failures);
    EXPECT_TRUE(
        entries[0].text.ends_with(" POReceipt::GetDocItemsList  :: Document ID is required in Parameter array."))
        << entries[0].text;
    EXPECT_EQ(entries[0].type, 1);
}

// Who may read an order's receipts and receive against it: the owner, a colleague whose scope covers the
// organization, not a colleague with scope 0, nor a user of another organization, nor one without
// "pov", nor an approver ("bac") without it. A refused submission writes nothing.
TEST_P(ReceivingListsTest, AccessTable) {
    const std::int32_t order = sentOrder();
    const std::int32_t east = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('peer', 'Peer', ?)", {Variant(root_)});
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('far', 'Far', ?)", {Variant(east)});
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('approver', 'Approver', ?)", {Variant(root_)});
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'Nobody', ?)", {Variant(root_)});
    const std::int32_t peer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'peer'");
    const std::int32_t far = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'far'");
    const std::int32_t approver = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'approver'");
    const std::int32_t nobody = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'nobody'");
    Privileges grants(db().connectionString());
    // The peer and the far user get the same privilege with the same scope and differ only in
    // organization, so their opposite results come from the organization alone. The last user,
    // 'nobody', is granted nothing.
    grants.grant(peer, root_, "pov", 1);
    grants.grant(far, east, "pov", 1);
    grants.grant(approver, root_, "bac", 4);
    // Signs the user in under a GUID of its own and sets the organization the session works in,
    // which for the far user is not the order's.
    const auto session = [&](std::int32_t user, std::int32_t borg, const std::string& guid) {
        auto s = signedIn(user, guid);
        s->setBorgID(borg);
        return s;
    };
    const struct {
        const char* who;
        std::shared_ptr<IKxSession> s;
        bool allowed;
    } cases[] = {
        {"owner", demoSession_, true},
        {"peer, scope 1", session(peer, root_, "BBBBBBBB-0000-0000-0000-000000000001"), true},
        {"clerk, scope 0", session(clerk_, root_, kClerkGuid), false},
        {"other organization", session(far, east, "BBBBBBBB-0000-0000-0000-000000000002"), false},
        {"no privilege", session(nobody, root_, "BBBBBBBB-0000-0000-0000-000000000003"), false},
        {"bac holder", session(approver, root_, "BBBBBBBB-0000-0000-0000-000000000004"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const auto r = receipt();
        for (const auto& op : operations()) {
            // These reads are given an order id, and this one wants a receipt's. It is tried at
            // the end of the loop, once an allowed submission has produced a receipt.
            if (op.ofReceipt) continue;
            op.read(*r, c.s, parms({Variant(order)}));
            // Success is compared, not the returned recordset: for the first case the order has no
            // receipt yet, and a receipt list may then be null without having failed.
            EXPECT_EQ(r->Success(), c.allowed) << op.name << failure(*r);
        }
        // Submission with the owner's templates: refused ones store nothing.
        const Filled f = filled(demoSession_, order, {qty("1")});
        // Counted afresh for each case, since the allowed ones add to the same order: the owner
        // takes it from 0 to 1 and the peer from 1 to 2, so the four refused cases must start and
        // end at 2.
        const std::int32_t before = receipts(order);
        const std::int32_t id = r->SubmitReceipt(c.s, f.header, f.lines, parms({}));
        EXPECT_EQ(id > 0, c.allowed) << failure(*r);
        EXPECT_EQ(receipts(order), before + (c.allowed ? 1 : 0));
        if (!c.allowed) {
            EXPECT_EQ(failure(*r), "10820 at [POReceipt::SubmitReceipt ]");
        }
        if (c.allowed) {
            EXPECT_NE(r->GetReceiptItemsList(c.s, parms({Variant(id)})), nullptr) << failure(*r);
        }
    }
}

TEST_P(ReceivingListsTest, AFailingPrivilegeCheckReportsWhereItFailed) {
    const std::int32_t order = sentOrder();
    const auto r = receipt();
    // The check's own procedure is made to raise, so the check breaks instead of answering no.
    // That must surface as the procedure's error and not as a missing privilege.
    const ReplacedProcedure broken("SysUserPrivilege_Sel",
                                   [](ado::ProcedureCall& call) { call.raise("privileges out of reach"); });
    EXPECT_EQ(r->GetDocItemsList(demoSession_, parms({Variant(order)})), nullptr);
    EXPECT_NE(r->Error()->Description().find("privileges out of reach"), std::string::npos);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The location names the operation first and the failing privilege member after it.
    EXPECT_EQ(r->Error()->Location().rfind("POReceipt::GetDocItemsList UserPrivilege::WriteAccess", 0), 0u)
        << r->Error()->Location();
    // This list asks through ReadAccess where the call above went through WriteAccess, so both
    // ways into the privilege check are covered.
    EXPECT_EQ(r->GetDocHdrList(demoSession_, parms({Variant(""), Variant(""), Variant(""), Variant(""), Variant("")})),
              nullptr);
    EXPECT_EQ(r->Error()->Location().rfind("POReceipt::GetDocHdrList UserPrivilege::ReadAccess", 0), 0u)
        << r->Error()->Location();
}

// The list of orders open for receiving, filtered as the paged list's page sends its five values.
TEST_P(ReceivingListsTest, ReceivableOrdersListWithTheFilters) {
    // Three orders are sent, two by the demo user and one by the clerk. Setting the first back to
    // status 1 leaves two receivable, which is where the expected 2 in the table comes from.
    const std::int32_t mine = sentOrder();
    sentOrder(clerk_);
    sentOrder();
    sql("UPDATE PO SET POStatusID = 1 WHERE POID = ?", {Variant(mine)});  // new: not yet receivable
    const auto r = receipt();
    const Variant null = Variant::null();
    // A filter that matches nothing makes this list fail, so -1 covers both a refused filter and a
    // valid one without rows. "PO'1" must be taken as plain text and "O'Brien" must still find its
    // one order, which shows that an apostrophe does not end the literal.
    const struct {
        const char* what;
        VariantList filters;  // sort key, status list, order number, user name, organization name
        std::int32_t rows;    // -1: the list fails
    } cases[] = {
        {"Null filters", {null, null, null, null, null}, 2},
        {"a purchaser's name with an apostrophe", {Variant("PONum DESC"), null, null, Variant("O'Brien"), null}, 1},
        {"the organization's name", {null, null, null, null, Variant("Demonstration Org")}, 2},
        {"an apostrophe in the order number is no quote", {null, null, Variant("PO'1"), null, null}, -1},
        {"a status list", {null, Variant("2, 3"), null, null, null}, 2},
        {"a status outside the list", {null, Variant("9"), null, null, null}, -1},
        {"a sort key outside the list", {Variant("1; DROP TABLE PO"), null, null, null, null}, -1},
        {"a status list that is no list", {null, Variant("2) OR (1=1"), null, null, null}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = r->GetDocHdrList(demoSession_, parms(c.filters));
        // For an expected failure both sides are -1, and the verdict comes from Success on the
        // next line.
        EXPECT_EQ(c.rows < 0 ? -1 : rowsOf(rows), c.rows) << failure(*r);
        EXPECT_EQ(r->Success(), c.rows >= 0);
    }
    // No match is an error here, unlike the receipt lists, which return null and still succeed.
    EXPECT_EQ(r->GetDocHdrList(demoSession_, parms({null, null, Variant("no such order"), null, null})), nullptr);
    EXPECT_EQ(failure(*r), "10802 at [POReceipt::GetDocHdrList ]");
    EXPECT_EQ(r->GetDocHdrList(demoSession_, parms({null, null, null, null})), nullptr);
    // 9 is Visual Basic's "Subscript out of range", raised when the fifth filter is looked for in
    // an array of four.
    EXPECT_EQ(r->Error()->Number(), 9) << "fewer than five filters";
    // Scope 0: the clerk sees only their own order.
    const auto clerk = signedIn(clerk_, kClerkGuid);
    // Two orders are receivable at this point, and only one of them is the clerk's.
    EXPECT_EQ(rowsOf(r->GetDocHdrList(clerk, parms({null, null, null, null, null}))), 1) << failure(*r);
}

TEST_P(ReceivingListsTest, ReceiptListsOfAnOrderAndOfAReceipt) {
    const std::int32_t order = sentOrder();
    const auto r = receipt();
    EXPECT_EQ(r->GetReceiptHdrList(demoSession_, parms({Variant(order)})), nullptr) << "no receipt yet";
    // Null with Success true means that the question was allowed and there was simply nothing to
    // list.
    EXPECT_TRUE(r->Success());
    const std::int32_t first = receive(demoSession_, order, {qty("1"), qty("4")});
    const std::int32_t second = receive(demoSession_, order, {qty("1")});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const auto receipts = r->GetReceiptHdrList(demoSession_, parms({Variant(order)}));
    ASSERT_EQ(rowsOf(receipts), 2) << failure(*r);
    // The count above left the cursor at the end. The first row must then be the older receipt.
    receipts->MoveFirst();
    EXPECT_EQ(vb::CLng(receipts->Collect(Variant("ReceiptID"))), first);
    EXPECT_EQ(vb::CLng(receipts->Collect(Variant("CartonCnt"))), 0);
    const auto lines = r->GetReceiptItemsList(demoSession_, parms({Variant(first)}));
    ASSERT_EQ(rowsOf(lines), 2) << failure(*r);
    lines->MoveFirst();
    // The second row belongs to the second quantity of the first receipt, so 4 of the 10 ordered
    // are expected.
    lines->MoveNext();
    EXPECT_EQ(vb::CStr(lines->Collect(Variant("OrderQty"))), "10");
    EXPECT_EQ(vb::CStr(lines->Collect(Variant("ReceivedQty"))), "4");
    EXPECT_EQ(vb::CStr(lines->Collect(Variant("PackingSlipQty"))), "4");
    EXPECT_EQ(r->GetReceiptItemsList(demoSession_, parms({Variant(999999)})), nullptr) << "no such receipt";
    EXPECT_TRUE(r->Success());
    EXPECT_EQ(r->GetDocItemsList(demoSession_, parms({Variant("x")})), nullptr);
    // 13 is Visual Basic's "Type mismatch", from reading "x" as a number.
    EXPECT_EQ(r->Error()->Number(), 13) << "an id that is no number";
}

}  // namespace

// The TEST_P bodies above run only for the parameters supplied here.
KX_INSTANTIATE_ENGINE_TESTS(ReceivingListsTest);

}  // namespace kx::test
