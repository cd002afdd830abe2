// Two requisitions of one organization walked along the road at once (Testing/Road/Road.h): two users'
// sessions each put a requisition together and submit it, the same manager and director approve both,
// both approvals make orders at the same moment, and both desk orders are sent and received. The two
// walks meet at every step (a barrier), so each step runs in both sessions at once. At the end each
// requisition, its orders and its logs are what one road alone gives, and nothing was lost or doubled:
// the order numbers are all different and both approval logs complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Testing/ProductTesting.h"
#include "Testing/Road/Road.h"

namespace kx::test {
namespace {

using road::OrderState;
using road::ReqState;

// What one walk along the road left behind.
struct Walked {
    std::vector<std::string> failed;  // the steps that did not succeed
    ReqState req{};
    std::vector<road::Order> orders;
    std::vector<std::string> orderNumbers;
    OrderState deskOrder{};
};

class RoadTwoSessionsTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        users_ = {user("demo"), user("manager"), user("director")};
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }

    road::Road road() { return road::Road(db().connectionString(), root_, users_); }

    std::int32_t root_ = 0;
    road::Users users_;
};

// One walk: each step waits for the other walk to reach it, so both sessions take it at once. A walk
// that fails a step stops and leaves the barrier, so the other goes on alone.
Walked walk(road::Road& r, std::barrier<>& together, std::int32_t deskSupplier, std::int32_t otherSupplier) {
    Walked walked;
    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"a catalogue line", [&] { return r.addCatalogueLine("DESK-160", "OAK", "450", "EA"); }},
        {"a special line",
         [&] { return r.addSpecialLine(otherSupplier, "Ergonomic footrest, made to order", 395000, 4); }},
        {"submission", [&] { return r.submit(); }},
        {"the manager's approval", [&] { return r.approve(r.manager(), 1, "For the new floor"); }},
        {"the director's approval, which makes the orders", [&] { return r.approve(r.director(), 2, ""); }},
        {"the desk order sent",
         [&] {
             for (const road::Order& o : r.orders())
                 if (o.supplier == deskSupplier) return r.sendOrder(o.id);
             return false;
         }},
        {"one desk received", [&] { return r.receive(walked.orders.empty() ? 0 : walked.orders.front().id, false); }},
        {"the rest received", [&] { return r.receive(walked.orders.empty() ? 0 : walked.orders.front().id, true); }},
    };
    for (const auto& [name, act] : steps) {
        together.arrive_and_wait();
        bool ok = false;
        try {
            ok = act();
        } catch (const std::exception& e) {
            walked.failed.push_back(std::string(name) + ": " + e.what());
            together.arrive_and_drop();
            return walked;
        }
        if (!ok) {
            walked.failed.push_back(std::string(name) + ": " + r.failures());
            together.arrive_and_drop();
            return walked;
        }
        // The desk order, which the receiving steps take, first among the orders once they are made.
        walked.orders = r.orders();
        std::stable_partition(walked.orders.begin(), walked.orders.end(),
                              [&](const road::Order& o) { return o.supplier == deskSupplier; });
    }
    together.arrive_and_drop();
    walked.req = r.reqState();
    for (const road::Order& o : walked.orders) walked.orderNumbers.push_back(r.orderNumber(o.id));
    if (!walked.orders.empty()) walked.deskOrder = r.orderState(walked.orders.front().id);
    return walked;
}

TEST_P(RoadTwoSessionsTest, TwoRequisitionsAtOnceEndAsOneRoadAloneEnds) {
    road::Road first = road(), second = road();
    const road::Search desks = first.searchKeyword("desk"), papers = first.searchKeyword("paper");
    const auto desk = std::find_if(desks.parts.begin(), desks.parts.end(),
                                   [](const road::Found& f) { return f.partNum == "DESK-160"; });
    ASSERT_NE(desk, desks.parts.end()) << "keyword search finds the desk";
    ASSERT_FALSE(papers.parts.empty()) << "keyword search finds paper";
    const std::int32_t deskSupplier = desk->supplier, otherSupplier = papers.parts.front().supplier;

    std::barrier together(2);
    Walked walked[2];
    {
        std::jthread a([&] { walked[0] = walk(first, together, deskSupplier, otherSupplier); });
        std::jthread b([&] { walked[1] = walk(second, together, deskSupplier, otherSupplier); });
    }

    // Each requisition as one road alone leaves it: ordered, both lines, its total, two orders of the
    // two suppliers with their totals, the three approval entries, the desk order received in two receipts.
    const std::vector<road::Order> expectedOrders = {{0, deskSupplier, "112500"}, {0, otherSupplier, "158"}};
    const auto same = [](const road::Order& a, const road::Order& b) {
        return a.supplier == b.supplier && a.total == b.total;
    };
    std::set<std::string> numbers;
    std::size_t numbered = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the first session" : "the second session");
        const Walked& w = walked[i];
        EXPECT_TRUE(w.failed.empty()) << ::testing::PrintToString(w.failed);
        EXPECT_EQ(w.req, (ReqState{6, 2, "$112,658.00", 2, 3}));
        EXPECT_EQ(w.orders.size(), 2u);
        EXPECT_TRUE(w.orders.size() == 2 &&
                    std::is_permutation(w.orders.begin(), w.orders.end(), expectedOrders.begin(), same));
        EXPECT_EQ(w.deskOrder, (OrderState{2, 3, 2}));
        for (const std::string& n : w.orderNumbers) EXPECT_FALSE(n.empty()) << "an order without a number";
        numbers.insert(w.orderNumbers.begin(), w.orderNumbers.end());
        numbered += w.orderNumbers.size();
    }
    EXPECT_NE(first.reqId(), second.reqId());
    EXPECT_EQ(numbered, 4u) << "both requisitions' orders";
    EXPECT_EQ(numbers.size(), numbered) << "an order number given twice: " << ::testing::PrintToString(numbers);
}

KX_INSTANTIATE_ENGINE_TESTS(RoadTwoSessionsTest);

}  // namespace
}  // namespace kx::test
