// A requisition along the road its users walk (Testing/Road/Road.h), on both engines: the demonstration
// user signs in, searches the catalogue, puts a catalogue line and a special line into a requisition and
// submits it into approval; the manager and then the director approve it, the last approval turns it into
// orders of two suppliers, and the desk order is sent and received in two deliveries. After each step its
// state is read back through the components, and a failure names the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Testing/ProductTesting.h"
#include "Testing/Road/Road.h"

namespace kx::test {
namespace {

using road::OrderState;
using road::ReqState;

class RoadTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        const auto root = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        road_.emplace(db().connectionString(), root, road::Users{user("demo"), user("manager"), user("director")});
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }

    // Runs each step and compares what the components answer afterwards with the step's expected state.
    template <class State>
    struct Step {
        const char* name;
        std::function<bool()> act;
        State expected;
    };
    template <class State, class Read>
    void walk(const std::vector<Step<State>>& steps, Read read) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(step.act()) << step.name << ": " << road_->failures();
            EXPECT_EQ(read(), step.expected) << step.name;
        }
    }

    std::optional<road::Road> road_;
};

TEST_P(RoadTest, ARequisitionFromTheCatalogueThroughApprovalIntoOrders) {
    road::Road& r = *road_;

    // The catalogue searched by keyword, as the search page asks it: the desk, and copy paper of the
    // other supplier, whom the special line names.
    const auto search = [&](const char* keyword) {
        const road::Search found = r.searchKeyword(keyword);
        EXPECT_TRUE(found.ok) << "keyword search '" << keyword << "': " << r.failures();
        EXPECT_EQ(found.recordCount, static_cast<std::int32_t>(found.parts.size())) << "keyword search '" << keyword
                                                                                     << "'";
        return found.parts;
    };
    const auto desks = search("desk");
    const auto desk =
        std::find_if(desks.begin(), desks.end(), [](const road::Found& f) { return f.partNum == "DESK-160"; });
    ASSERT_NE(desk, desks.end()) << "keyword search finds the desk";
    const auto papers = search("paper");
    ASSERT_FALSE(papers.empty()) << "keyword search finds paper";
    const std::int32_t otherSupplier = papers.front().supplier;
    ASSERT_NE(otherSupplier, desk->supplier) << "the paper comes from the other supplier";

    walk<ReqState>(
        {
            {"a catalogue line by the desk's part number", [&] { return r.addCatalogueLine("DESK-160", "OAK", "450", "EA"); },
             {-1, 1, "$112,500.00", 0, 0}},
            {"a special line the catalogue does not hold",
             [&] { return r.addSpecialLine(otherSupplier, "Ergonomic footrest, made to order", 395000, 4); },
             {-1, 2, "$112,658.00", 0, 0}},
            {"submission into approval", [&] { return r.submit(); }, {2, 2, "$112,658.00", 0, 0}},
            {"the director before the manager is refused", [&] { return !r.approve(r.director(), 2, ""); },
             {2, 2, "$112,658.00", 0, 0}},
            {"the manager approves the first step", [&] { return r.approve(r.manager(), 1, "For the new floor"); },
             {2, 2, "$112,658.00", 0, 1}},
            {"the director approves the last step, which makes the orders",
             [&] { return r.approve(r.director(), 2, ""); }, {6, 2, "$112,658.00", 2, 3}},
        },
        [&] { return r.reqState(); });
    if (HasFatalFailure()) return;

    // The orders, one for each supplier, with their lines' totals.
    const auto orders = r.orders();
    ASSERT_EQ(orders.size(), 2u) << "the orders";
    const auto same = [](const road::Order& a, const road::Order& b) {
        return a.supplier == b.supplier && a.total == b.total;
    };
    const std::vector<road::Order> expectedOrders = {{0, desk->supplier, "112500"}, {0, otherSupplier, "158"}};
    EXPECT_TRUE(std::is_permutation(orders.begin(), orders.end(), expectedOrders.begin(), same))
        << "the orders: one for the desks, one for the special line";
    const std::int32_t deskOrder = orders[0].supplier == desk->supplier ? orders[0].id : orders[1].id;

    // The desk order sent, then received in two deliveries through the receiving page.
    walk<OrderState>(
        {
            {"the desk order sent to its supplier", [&] { return r.sendOrder(deskOrder); }, {2, 1, 0}},
            {"one desk received", [&] { return r.receive(deskOrder, false); }, {2, 2, 1}},
            {"the rest received", [&] { return r.receive(deskOrder, true); }, {2, 3, 2}},
        },
        [&] { return r.orderState(deskOrder); });
}

KX_INSTANTIATE_ENGINE_TESTS(RoadTest);

}  // namespace
}  // namespace kx::test
