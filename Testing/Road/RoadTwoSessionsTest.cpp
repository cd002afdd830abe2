// Two requisitions of one organization walked along the road at once (Testing/Road/Road.h): two sessions
// of the demonstration user each put a requisition together (a catalogue line, a favourite, a special
// line) and submit it; the same controller joins both chains after the manager and the same auditor
// reviews both; the same manager, controller and director approve both, the director's approvals making
// orders at the same moment; both desk orders are sent and received. The two walks meet at every step (a
// barrier), so each step runs in both sessions at once. At the end each requisition, its orders, its
// approval map and its logs are what one road alone gives, and nothing was lost or doubled: the order
// numbers are all different and both approval logs complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Testing/Road/Road.h"
#include "Testing/Road/RoadTesting.h"

namespace kx::test {
namespace {

using road::OrderState;
using road::ReqState;
using road::Texts;

// The parts the catalogue searches find for the road.
struct Parts {
    std::int32_t deskSupplier = 0, notebook = 0, otherSupplier = 0;
};

// What one walk along the road left behind.
struct Walked {
    std::vector<std::string> failed;  // the steps that did not succeed
    ReqState req{};
    Texts map, reviewers;
    std::vector<road::Order> orders;  // the desk order first
    std::vector<std::string> orderNumbers;
    OrderState deskOrder{};
};

class RoadTwoSessionsTest : public RoadFixture {};

// One walk: each step waits for the other walk to reach it, so both sessions take it at once. A walk
// that fails a step stops and leaves the barrier, so the other goes on alone.
Walked walk(road::Road& r, std::barrier<>& together, const Parts& parts, std::int32_t auditor) {
    Walked walked;
    const auto deskOrder = [&] { return walked.orders.empty() ? 0 : walked.orders.front().id; };
    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"a catalogue line", [&] { return r.addCatalogueLine("DESK-160", "OAK", "450", "EA"); }},
        {"a line from the favourites", [&] { return r.addFavouriteLine(parts.notebook, "10"); }},
        {"a special line",
         [&] { return r.addSpecialLine(parts.otherSupplier, "Ergonomic footrest, made to order", 395000, 4); }},
        {"submission", [&] { return r.submit(); }},
        {"the controller added after the manager", [&] { return r.addApproverAfter(1, r.findApprover("controller")); }},
        {"the auditor added as a reviewer", [&] { return r.addReviewer(auditor); }},
        {"the manager's approval", [&] { return r.approve(r.manager(), 1, "For the new floor"); }},
        {"the auditor's comments", [&] { return r.comment(r.auditor(), "Within the floor's budget"); }},
        {"the controller's approval", [&] { return r.approve(r.controller(), 3, ""); }},
        {"the director's approval, which makes the orders", [&] { return r.approve(r.director(), 2, ""); }},
        {"the desk order sent", [&] { return r.sendOrder(deskOrder()); }},
        {"one desk received", [&] { return r.receive(deskOrder(), false); }},
        {"the rest received", [&] { return r.receive(deskOrder(), true); }},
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
        // The desk order, which the last steps take, first among the orders once they are made.
        walked.orders = r.orders();
        std::stable_partition(walked.orders.begin(), walked.orders.end(),
                              [&](const road::Order& o) { return o.supplier == parts.deskSupplier; });
    }
    together.arrive_and_drop();
    walked.req = r.reqState();
    walked.map = r.map();
    walked.reviewers = r.reviewers();
    for (const road::Order& o : walked.orders) walked.orderNumbers.push_back(r.orderNumber(o.id));
    walked.deskOrder = r.orderState(deskOrder());
    return walked;
}

TEST_P(RoadTwoSessionsTest, TwoRequisitionsAtOnceEndAsOneRoadAloneEnds) {
    road::Road first = road(), second = road();
    Parts parts;
    for (const road::Found& f : first.searchKeyword("desk").parts)
        if (f.partNum == "DESK-160") parts.deskSupplier = f.supplier;
    for (const road::Found& f : first.searchCommodity({"All commodities", "Office", "Paper"}).parts)
        if (f.partNum == "NOTE_A5") parts.notebook = f.partBase, parts.otherSupplier = f.supplier;
    ASSERT_TRUE(parts.deskSupplier && parts.notebook) << "the searches find the desk and the notebook";
    ASSERT_TRUE(first.addFavourite(parts.notebook)) << first.failures();

    std::barrier together(2);
    Walked walked[2];
    {
        std::jthread a([&] { walked[0] = walk(first, together, parts, users_.auditor); });
        std::jthread b([&] { walked[1] = walk(second, together, parts, users_.auditor); });
    }

    // Each requisition as one road alone leaves it: ordered, its three lines and total, two orders of the
    // two suppliers with their totals, the five approval log entries (three approvals, the reviewer's
    // comments, the completion), every box of the map decided, the desk order received in two receipts.
    const std::vector<road::Order> expectedOrders = {{0, parts.deskSupplier, "112500"},
                                                     {0, parts.otherSupplier, "188"}};
    const Texts map = {"1 Demonstration Manager: Approved (comments)", "3 Demonstration Controller: Approved",
                       "2 Demonstration Director: Approved", "Demonstration Auditor: Reviewer (comments)"};
    const auto same = [](const road::Order& a, const road::Order& b) {
        return a.supplier == b.supplier && a.total == b.total;
    };
    std::set<std::string> numbers;
    std::size_t numbered = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the first session" : "the second session");
        const Walked& w = walked[i];
        EXPECT_TRUE(w.failed.empty()) << ::testing::PrintToString(w.failed);
        EXPECT_EQ(w.req, (ReqState{6, 3, "$112,688.00", 2, 5}));
        EXPECT_EQ(w.map, map);
        EXPECT_EQ(w.reviewers, Texts{"Demonstration Auditor: Comments: Within the floor's budget"});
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
