// The supplier's order status stored as the system's status (the status alone, so what the order's editor
// saved meanwhile stays), the log entry of a supplier that cannot be asked, number formatting in the user's
// locale, and the fixed test question behind its installation setting.
#include <gtest/gtest.h>

#include "Platform/win/ProfileFile.h"
#include "Server/KxUI/tests/SupplierChecksTesting.h"

namespace kx::test {
namespace {

class OrderStatusTest : public SupplierChecksTest {
protected:
    bool check(const std::shared_ptr<IKxSession>& s, std::int32_t po) {
        std::int32_t id = po;
        const bool result = tools_->OrderStatus(s, id, custom_);
        EXPECT_EQ(id, po) << "p_lPOID is not changed";
        return result;
    }
    std::int32_t logEntries(std::int32_t po) {
        return number("SELECT COUNT(*) FROM POLog WHERE POID = ?", {Variant(po)});
    }
};

TEST_P(OrderStatusTest, StoresTheStatusTheSuppliersCodeStandsFor) {
    struct Case {
        const char* code;
        std::int32_t current, stored;
    } cases[] = {{"UNKNOWN", 2, 2},         // 34: the order stays as it is
                 {"SHIPPED", 9, 9},         // 23 never reopens a closed order
                 {"SHIPPED", 2, 23},        //
                 {" ACKNOWLEDGED ", 2, 3},  // looked up without the blanks
                 {"SENT", 2, 2}};           // written also when it has it already
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " over " + std::to_string(c.current));
        paperAnswers(c.code);
        const std::int32_t po = paperOrder(c.current, {"A4-500"});
        supplier::ConnectorRecord().Clear();
        EXPECT_TRUE(check(demo(), po)) << toolsFailure();
        EXPECT_EQ(statusOf(po), c.stored);
        const std::vector<std::string> expected = {
            "QueryOrderStatus 1 " + std::to_string(root_) + " " + std::to_string(paper_) + " 1",
            "StatusRequest ACC-PAPER PO-" + std::to_string(orders_) + " 2026-01-05"};
        EXPECT_EQ(asked(), expected);
        EXPECT_EQ(logEntries(po), 0);
    }
}

TEST_P(OrderStatusTest, AnUnknownCodeOrAnOrderThatCannotBeReadChangesNothing) {
    paperAnswers("NO-SUCH-STATUS");
    const std::int32_t po = paperOrder(2, {"A4-500"});
    EXPECT_FALSE(check(demo(), po));
    EXPECT_EQ(tools_->Error()->Number(), 5) << toolsFailure();
    EXPECT_TRUE(tools_->Error()->Location().starts_with("UITools::OrderStatus ")) << toolsFailure();
    EXPECT_EQ(statusOf(po), 2);
    EXPECT_EQ(logEntries(po), 0);

    supplier::ConnectorRecord().Clear();
    EXPECT_FALSE(check(demo(), po + 100));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 10604) << toolsFailure();
    EXPECT_TRUE(asked().empty());
}

// A supplier that cannot be asked: one log entry of category "Error" with its texts cut to the log's
// sizes, and 11614.
TEST_P(OrderStatusTest, ASupplierThatCannotBeAskedIsLogged) {
    const std::string description(300, 'd'), source(30, 's');
    paperFails(description, source);
    const std::int32_t po = paperOrder(2, {"A4-500"});
    EXPECT_FALSE(check(demo(), po));
    EXPECT_EQ(tools_->Error()->Number(), vbObjectError + 11614);
    EXPECT_EQ(tools_->Error()->Location(), "UITools::OrderStatus ");
    EXPECT_EQ(tools_->Error()->Description(), "Unable to perform order status check.");
    EXPECT_EQ(statusOf(po), 2);
    ASSERT_EQ(logEntries(po), 1);
    EXPECT_EQ(vb::CStr(scalar("SELECT Category FROM POLog WHERE POID = ?", {Variant(po)})), "Error");
    EXPECT_EQ(vb::CStr(scalar("SELECT Comment FROM POLog WHERE POID = ?", {Variant(po)})), description.substr(0, 255));
    EXPECT_EQ(vb::CStr(scalar("SELECT Source FROM POLog WHERE POID = ?", {Variant(po)})), source.substr(0, 20));
}

// The header read before the question is not written back: what the order's editor saves meanwhile stays.
TEST_P(OrderStatusTest, AHeaderChangedDuringTheQuestionKeepsTheChange) {
    paperAnswers("SHIPPED");
    const std::int32_t po = paperOrder(2, {"A4-500"});
    const auto connector = std::make_shared<ConnectorWithInterruption>();
    connector->during = [&] {
        sql("UPDATE PO SET AcctNum = 'CHANGED', RefNum = 'Dock 4' WHERE POID = ?", {Variant(po)});
    };
    const auto scoped = ScopedClass::instance("KxSupplier03.SupplierConnector", connector);
    EXPECT_TRUE(check(demo(), po)) << toolsFailure();
    EXPECT_EQ(statusOf(po), 23);
    EXPECT_EQ(vb::CStr(scalar("SELECT AcctNum FROM PO WHERE POID = ?", {Variant(po)})), "CHANGED");
    EXPECT_EQ(vb::CStr(scalar("SELECT RefNum FROM PO WHERE POID = ?", {Variant(po)})), "Dock 4");
}

// Another session closes the order while the check decides to store "shipped": the check waits for it, and
// the closed order stays closed.
TEST_P(OrderStatusTest, ShippedNeverReopensAnOrderAnotherSessionClosesMeanwhile) {
    paperAnswers("SHIPPED");
    const std::int32_t po = paperOrder(2, {"A4-500"});
    const bool checked = whileAnotherSessionWrites("UPDATE PO SET POStatusID = 9 WHERE POID = ?", {Variant(po)},
                                                   [&] { return check(demo(), po); });
    EXPECT_TRUE(checked) << toolsFailure();
    EXPECT_EQ(statusOf(po), 9);
}

// Reading the order takes "pop" with its scope, storing the status "poe": a refusal asks nothing or
// stores nothing.
TEST_P(OrderStatusTest, AccessTable) {
    const auto [reader, editor, own] = orderUsers();
    struct Case {
        const char* who;
        std::int32_t user, borg;
        bool asked;
        std::int32_t message;  // 0: stored
    } cases[] = {{"owner", demo_, root_, true, 0},
                 {"peer with pop and poe", editor, root_, true, 0},
                 {"peer who may only read", reader, root_, true, 10642},
                 {"peer with scope 0", own, root_, false, 10638},
                 {"other organization", foreigner_, europe_, false, 10638},
                 {"no privilege", nobody_, root_, false, 10638},
                 {"approver (bac)", approver_, root_, false, 10638}};
    paperAnswers("SHIPPED");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const std::int32_t po = paperOrder(2, {"A4-500"});
        supplier::ConnectorRecord().Clear();
        EXPECT_EQ(check(as(c.user, c.borg), po), c.message == 0) << toolsFailure();
        EXPECT_EQ(!asked().empty(), c.asked);
        EXPECT_EQ(statusOf(po), c.message == 0 ? 23 : 2);
        if (c.message) {
            EXPECT_EQ(tools_->Error()->Number(), vbObjectError + c.message) << toolsFailure();
        }
    }
}

TEST_P(OrderStatusTest, FormatNumberWritesTheUsersLocale) {
    EXPECT_EQ(tools_->FormatNumber(demo(), 1234.5, custom_), "1,234.5");
    EXPECT_EQ(tools_->FormatNumber(as(demo_, root_, 1031, 15), 1234.5, custom_), "1.234,5");
    const auto missing = unavailable("KxLocale03.NumberFormatter");
    EXPECT_EQ(tools_->FormatNumber(demo(), 1234.5, custom_), "");
    EXPECT_EQ(recorded(tools_->Error()), "429 at [UITools::FormatNumber test] not installed");
}

// The fixed test question asks for tenant 3, organization 178 and supplier 2: only where the installation
// allows it.
TEST_P(OrderStatusTest, TheTestQuestionRunsOnlyWhereTheInstallationAllowsIt) {
    Variant result(std::string("as passed"));
    EXPECT_FALSE(tools_->QuickCheckTest(result, custom_));
    EXPECT_EQ(tools_->Error()->Number(), 70);
    EXPECT_EQ(vb::CStr(result), "as passed");
    EXPECT_TRUE(asked().empty());

    win::ProfileFile("KxINFO03.INI").writeString("SupplierConnector", "QuickCheckTest", "1");
    EXPECT_FALSE(tools_->QuickCheckTest(result, custom_)) << "tenant 3 is not served here";
    ASSERT_TRUE(result.isArray());
    EXPECT_EQ(result.array().ubound(1), 2);
    EXPECT_EQ(result.array().ubound(2), 2);
    for (const auto& [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(result.array().at(i, j).vt(), vtI2);
        EXPECT_EQ(vb::CLng(result.array().at(i, j)), 0);
    }
    const std::vector<std::string> expected = {"QueryPriceAvailability 3 178 2 Velmora Test Customer USD 2",
                                               "LineRequest 1 VELMORA-TEST-1 01 Velmora EA 1",
                                               "LineRequest 2 VELMORA-TEST-2 01 Velmora EA 1"};
    EXPECT_EQ(asked(), expected);

    security::TenantList::addTenant(3, "Test tenant 3", db().connectionString());
    sql("INSERT INTO SupplierConnector (SupplierID, Answers) SELECT 2, TRUE WHERE NOT EXISTS "
        "(SELECT 1 FROM SupplierConnector WHERE SupplierID = 2)");
    sql("INSERT INTO SupplierConnectorPart (SupplierID, SupplierPartNum, UnitPrice, AvailableQty) VALUES "
        "(2, 'VELMORA-TEST-1', 1.5, 10), (2, 'VELMORA-TEST-2', 2.5, 20)");
    EXPECT_TRUE(tools_->QuickCheckTest(result, custom_)) << toolsFailure();
    EXPECT_EQ(vb::CDbl(result.array().at(0, 0)), 10);
    EXPECT_EQ(vb::CDbl(result.array().at(1, 0)), 20);
    EXPECT_EQ(vb::CDbl(result.array().at(0, 1)), 1.5);
    EXPECT_EQ(vb::CDbl(result.array().at(1, 1)), 2.5);
    EXPECT_TRUE(result.array().at(2, 2).isEmpty());
}

KX_INSTANTIATE_ENGINE_TESTS(OrderStatusTest);

}  // namespace
}  // namespace kx::test
