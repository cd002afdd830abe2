// The price and availability check of an order: one question for all its reconciliation lines, asked only
// of an order the user may read, the answers set on the lines as they stand after the answer.
#include <gtest/gtest.h>

#include "Server/KxUI/tests/SupplierChecksTesting.h"

namespace kx::test {
namespace {

class QuickCheckOrderTest : public SupplierChecksTest {
protected:
    bool check(const std::shared_ptr<IKxSession>& s, std::string& type, std::int32_t po) {
        std::int32_t id = po;
        return tools_->QuickCheck(s, type, id, custom_);
    }
    bool check(const std::shared_ptr<IKxSession>& s, std::int32_t po) {
        std::string type = "PO";
        return check(s, type, po);
    }
};

// Each line takes its own answer: its price as actual price, the supplier's stock as stock.
TEST_P(QuickCheckOrderTest, AsksOnceForEveryLineAndHandsTheTypeBackUpperCased) {
    for (const char* given : {"po", "Po", "PO"}) {
        SCOPED_TRACE(given);
        const std::int32_t po = paperOrder(2, {"A4-500", "NOTE_A5"});
        supplier::ConnectorRecord().Clear();
        std::string type = given;
        EXPECT_TRUE(check(demo(), type, po)) << toolsFailure();
        EXPECT_EQ(type, "PO");
        EXPECT_EQ(reconciled(po, 1), "5.25 900");
        EXPECT_EQ(reconciled(po, 2), "2.95 350");
        const std::vector<std::string> expected = {
            "QueryPriceAvailability 1 " + std::to_string(root_) + " " + std::to_string(paper_) + " ACC-PAPER USD 2",
            "LineRequest 1 A4-500 01 Velmora EA 2", "LineRequest 2 NOTE_A5 01 Velmora EA 2"};
        EXPECT_EQ(asked(), expected);
    }
}

// Nothing asked, nothing changed: another document type (False, Error untouched), an order the user may not
// read (False with the order's refusal), a supplier that does not answer (False, Error untouched).
TEST_P(QuickCheckOrderTest, WhatAsksNothingOrChangesNothing) {
    const std::int32_t po = paperOrder(2, {"A4-500"});
    std::string type = "req";
    EXPECT_FALSE(check(demo(), type, po));
    EXPECT_EQ(type, "REQ");
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(tools_->Error()->Number(), 0);

    EXPECT_FALSE(check(as(nobody_, root_), po));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 10638) << toolsFailure();
    EXPECT_TRUE(tools_->Error()->Location().starts_with("UITools::QuickCheck PurchaseOrder::GetHeader"))
        << toolsFailure();
    EXPECT_TRUE(asked().empty());

    paperFails("Line down", "Gateway");
    EXPECT_FALSE(check(demo(), po));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 10638) << "as before";
    EXPECT_EQ(questions().size(), 1u);
    EXPECT_EQ(reconciled(po, 1), "4.5 0");
}

// The reconciliation answers an order without lines with 10904: there is nothing to ask about.
TEST_P(QuickCheckOrderTest, AnOrderWithoutLinesAsksNothing) {
    const std::int32_t po = paperOrder(2, {});
    EXPECT_FALSE(check(demo(), po));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 10904) << toolsFailure();
    EXPECT_TRUE(tools_->Error()->Location().starts_with("UITools::QuickCheck ReconcileItems::GetItems"));
    EXPECT_TRUE(asked().empty());
}

// What another session saves while the supplier is asked stays: the lines are read again after the
// answer and only their prices and stock change.
TEST_P(QuickCheckOrderTest, ALineChangedDuringTheQuestionKeepsTheChange) {
    const std::int32_t po = paperOrder(2, {"A4-500", "NOTE_A5"});
    const auto connector = std::make_shared<ConnectorWithInterruption>();
    connector->during = [&] {
        sql("UPDATE ReconcilePOItem SET SupplierNote = 'Split delivery', BackOrderQty = 0 WHERE POID = ? AND "
            "LineNum = 2",
            {Variant(po)});
    };
    const auto scoped = ScopedClass::instance("KxSupplier03.SupplierConnector", connector);
    EXPECT_TRUE(check(demo(), po)) << toolsFailure();
    EXPECT_EQ(reconciled(po, 2), "2.95 350");
    EXPECT_EQ(
        vb::CStr(scalar("SELECT SupplierNote FROM ReconcilePOItem WHERE POID = ? AND LineNum = 2", {Variant(po)})),
        "Split delivery");
    EXPECT_EQ(
        vb::CDbl(scalar("SELECT BackOrderQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = 2", {Variant(po)})), 0);
}

// Reading the order and its lines takes "pop" with its scope, saving the answers "poe".
TEST_P(QuickCheckOrderTest, AccessTable) {
    const auto [reader, editor, own] = orderUsers();
    struct Case {
        const char* who;
        std::int32_t user, borg;
        bool asked;
        const char* line;
    } cases[] = {{"owner", demo_, root_, true, "5.25 900"},
                 {"peer with pop and poe", editor, root_, true, "5.25 900"},
                 {"peer who may only read", reader, root_, true, "4.5 0"},
                 {"peer with scope 0", own, root_, false, "4.5 0"},
                 {"other organization", foreigner_, europe_, false, "4.5 0"},
                 {"no privilege", nobody_, root_, false, "4.5 0"},
                 {"approver (bac)", approver_, root_, false, "4.5 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const std::int32_t po = paperOrder(2, {"A4-500"});
        supplier::ConnectorRecord().Clear();
        EXPECT_EQ(check(as(c.user, c.borg), po), c.asked) << toolsFailure();
        EXPECT_EQ(!asked().empty(), c.asked);
        EXPECT_EQ(reconciled(po, 1), c.line);
    }
}

KX_INSTANTIATE_ENGINE_TESTS(QuickCheckOrderTest);

}  // namespace
}  // namespace kx::test
