// A requisition along the road its users walk, through the web facade where a page calls it: the
// demonstration user signs in, searches the catalogue by keyword, puts a catalogue line and a special
// line into a requisition and submits it into approval; the manager and then the director approve it,
// and the last approval turns it into orders. After each step its state is read back through the
// components (the requisition's status, lines and total, its orders, its approval log), and a failure
// names the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUI/UISession.h"
#include "Server/KxUI/UIWF.h"
#include "Server/KxUI/tests/FacadeTesting.h"
#include "Server/KxUI/tests/RequisitionFacadeTesting.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxReq03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// What the components answer about the requisition after a step.
struct ReqState {
    std::int32_t status;
    std::int32_t lines;
    std::string total;  // the whole total as the facade shows it
    std::int32_t orders;
    std::int32_t approvalLog;
    bool operator==(const ReqState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReqState& s) {
    return out << "{status " << s.status << ", lines " << s.lines << ", total " << s.total << ", orders " << s.orders
               << ", approval log " << s.approvalLog << "}";
}

// The rows of an answer; an empty one comes as Nothing.
int countOf(const std::shared_ptr<ado::Recordset>& rows) { return rows ? rowsOf(*rows) : 0; }

class RoadTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    // The facade's root object a page keeps for its user, signed in to the demonstration organization.
    std::shared_ptr<ui::UISession> signIn(const char* login) {
        auto page = facade<ui::UISession>("KxUI03.UISession");
        const auto s = page->Session();
        s->setConnectionString(db().connectionString());
        EXPECT_TRUE(s->EstablishNewSession(user(login), 1)) << login << ": " << s->Error()->Description();
        EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, root_)) << login << ": " << s->Error()->Description();
        return page;
    }

    ReqState stateOf(const std::shared_ptr<ui::UISession>& page, std::int32_t reqId) {
        const auto s = page->Session();
        Variant status, lines, editable, sub, tax, total, custom = Variant::missing();
        EXPECT_TRUE(page->Req()->GetReqStatus(s, reqId, status, lines, editable, custom)) << recorded(page->Req()->Error());
        EXPECT_TRUE(page->Req()->GetReqTotals(s, reqId, sub, tax, total, custom)) << recorded(page->Req()->Error());
        const auto req = make<IRequisition>("KxReq03.Requisition");
        return {vb::CLng(status), vb::CLng(lines), vb::CStr(total), countOf(req->GetReqPOs(s, reqId)),
                countOf(req->GetReqLog(s, reqId, "Approval"))};
    }

    std::int32_t root_ = 0;
};

TEST_P(RoadTest, ARequisitionFromTheCatalogueThroughApprovalIntoOrders) {
    const auto demo = signIn("demo");
    const auto manager = signIn("manager");
    const auto director = signIn("director");
    const auto s = demo->Session();

    // The catalogue searched by keyword, as the search page asks it: the desk, and copy paper of the
    // other supplier, whom the special line names.
    const auto cat = demo->Cat();
    struct Found {
        std::string partNum;
        std::int32_t supplier = 0;
    };
    const auto search = [&](const char* keyword) {
        const auto rows = cat->ListParts(s, keyword, false, 0, "", "", "", 0, "", 0, false, "", "", "USD", "en", "", 3);
        std::vector<Found> parts;
        EXPECT_TRUE(rows) << "keyword search '" << keyword << "': " << recorded(cat->Error());
        if (!rows) return parts;
        for (; !rows->Eof(); rows->MoveNext())
            parts.push_back({vb::UCase(vb::CStr(rows->Collect(Variant("SupplierPartNum")))),
                             vb::CLng(rows->Collect(Variant("SupplierID")))});
        EXPECT_EQ(cat->RecordCount(), static_cast<std::int32_t>(parts.size())) << "keyword search '" << keyword << "'";
        return parts;
    };
    const auto desks = search("desk");
    const auto desk = std::find_if(desks.begin(), desks.end(), [](const Found& f) { return f.partNum == "DESK-160"; });
    ASSERT_NE(desk, desks.end()) << "keyword search finds the desk";
    const auto papers = search("paper");
    ASSERT_FALSE(papers.empty()) << "keyword search finds paper";
    const std::int32_t otherSupplier = papers.front().supplier;
    ASSERT_NE(otherSupplier, desk->supplier) << "the paper comes from the other supplier";

    Variant reqId(0), line, form, custom = Variant::missing();
    std::int32_t made = -1;
    const auto req = [&] { return vb::CLng(reqId); };
    struct Step {
        const char* name;
        std::function<bool()> act;
        ReqState expected;
    };
    const std::vector<Step> road = {
        {"a catalogue line by the desk's part number",
         [&] { return demo->Req()->AddItemFastAdd(s, reqId, 0, "DESK-160", "OAK", "450", "EA", line, form, custom); },
         {-1, 1, "$112,500.00", 0, 0}},
        {"a special line the catalogue does not hold",
         [&] {
             const auto special = make<IRequisition>("KxReq03.Requisition");
             const auto item = special->Item();
             item->LetProperty("ReqID", reqId);
             item->LetProperty("SupplierPartNum", Variant(std::string()));
             item->LetProperty("SupplierID", Variant(otherSupplier));
             item->LetProperty("PartDesc", Variant(std::string("Ergonomic footrest, made to order")));
             item->LetProperty("UnitPrice", Variant(Currency{395000}));
             item->LetProperty("OrderQty", Variant(4));
             item->LetProperty("CurrencyCode", Variant(std::string("USD")));
             const bool added = special->AddItemSpecialRequest(s, "");
             EXPECT_TRUE(added) << special->Error()->Description();
             return added;
         },
         {-1, 2, "$112,658.00", 0, 0}},
        {"submission into approval", [&] { return demo->Req()->SubmitReq(s, req(), true, made, custom) && made == 0; },
         {2, 2, "$112,658.00", 0, 0}},
        {"the director before the manager is refused",
         [&] { return !director->WF()->Approve(director->Session(), req(), 2, "", custom); }, {2, 2, "$112,658.00", 0, 0}},
        {"the manager approves the first step",
         [&] { return manager->WF()->Approve(manager->Session(), req(), 1, "For the new floor", custom); },
         {2, 2, "$112,658.00", 0, 1}},
        {"the director approves the last step, which makes the orders",
         [&] { return director->WF()->Approve(director->Session(), req(), 2, "", custom); }, {6, 2, "$112,658.00", 2, 3}},
    };
    for (const Step& step : road) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act()) << step.name << ": " << recorded(demo->Req()->Error()) << " / "
                                << recorded(demo->WF()->Error());
        EXPECT_EQ(stateOf(demo, req()), step.expected) << step.name;
    }

    // The orders, one for each supplier, with their lines' totals.
    struct Order {
        std::int32_t id, supplier;
        std::string total;
        bool operator==(const Order& o) const { return supplier == o.supplier && total == o.total; }
    };
    std::vector<Order> orders;
    const auto poRows = make<IRequisition>("KxReq03.Requisition")->GetReqPOs(s, req());
    ASSERT_TRUE(poRows) << "the orders";
    for (; !poRows->Eof(); poRows->MoveNext())
        orders.push_back({vb::CLng(poRows->Collect(Variant("POID"))), vb::CLng(poRows->Collect(Variant("SupplierID"))),
                          vb::CStr(vb::CCur(poRows->Collect(Variant("TotalAmtDue"))))});
    ASSERT_EQ(orders.size(), 2u) << "the orders";
    const std::vector<Order> expectedOrders = {{0, desk->supplier, "112500"}, {0, otherSupplier, "158"}};
    EXPECT_TRUE(std::is_permutation(orders.begin(), orders.end(), expectedOrders.begin()))
        << "the orders: one for the desks, one for the special line";
    const std::int32_t deskOrder = orders[0].supplier == desk->supplier ? orders[0].id : orders[1].id;

    // The desk order sent, then received in two deliveries through the receiving page.
    const auto receive = [&](bool everything) {
        const auto rcv = demo->Rcv();
        const auto header = rcv->GetReceiptHdr(s, deskOrder, custom);
        const auto lines = rcv->GetReceiptItems(s, deskOrder, everything, custom);
        if (!header || !lines) return false;
        if (!everything) {
            lines->setCollect(Variant("UIDisplay_ReceivedQty"), Variant("1"));
            lines->setCollect(Variant("UIDisplay_PackingSlipQty"), Variant("1"));
            lines->Update();
        }
        return rcv->SubmitReceipt(s, header, lines, custom) > 0;
    };
    struct OrderState {
        std::int32_t status, receiveStatus, receipts;
        bool operator==(const OrderState&) const = default;
    };
    const auto orderState = [&] {
        const auto po = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
        EXPECT_TRUE(po->GetHeader(s, deskOrder, false)) << po->Error()->Description();
        const auto receipts = demo->Rcv()->GetReceiptHdrListRs(s, deskOrder, custom);
        return OrderState{vb::CLng(po->Header()->Property("POStatusID")),
                          vb::CLng(po->Header()->Property("ReceiveStatusID")), countOf(receipts)};
    };
    struct OrderStep {
        const char* name;
        std::function<bool()> act;
        OrderState expected;
    };
    const std::vector<OrderStep> delivery = {
        {"the desk order sent to its supplier",
         [&] { return make<IPurchaseOrder>("KxPO03.PurchaseOrder")->UpdatePOStatus(s, deskOrder, 2); }, {2, 1, 0}},
        {"one desk received", [&] { return receive(false); }, {2, 2, 1}},
        {"the rest received", [&] { return receive(true); }, {2, 3, 2}},
    };
    for (const OrderStep& step : delivery) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act()) << step.name << ": " << recorded(demo->Rcv()->Error());
        const OrderState got = orderState();
        EXPECT_EQ(got, step.expected) << step.name << ": status " << got.status << ", receive status "
                                      << got.receiveStatus << ", receipts " << got.receipts;
    }
}

KX_INSTANTIATE_ENGINE_TESTS(RoadTest);

}  // namespace
}  // namespace kx::test
