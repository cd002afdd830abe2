// A requisition along the road its users walk (Testing/Road/Road.h), on both engines: the demonstration
// user signs in, searches the catalogue by keyword and by commodity, puts a catalogue line, a favourite
// and a special line into a requisition, splits the desk's cost, attaches a file and fills a form on its
// line, and submits it into approval; the controller is added after the manager and the auditor reviews;
// the manager, the controller and the director approve it, each step's mails and the approval map are
// read back, the last approval turns it into orders of two suppliers, and the desk order is sent (not
// deleted once its dispatch began) and received in two deliveries. After each step its state is read back
// through the components, and a failure names the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/process/Process.h"
#include "Testing/ReportReferences.h"
#include "Testing/Road/Road.h"
#include "Testing/Road/RoadTesting.h"
#include "Testing/SmtpTestServer.h"

namespace kx::test {
namespace {

using road::ApprovalState;
using road::OrderState;
using road::ReqState;
using road::Texts;
namespace fs = std::filesystem;

// What the orders show after a step: each order through the components, the other order's
// reconciliation as its page lists it, the mails the suppliers' server took and the orders printed.
struct OrdersState {
    OrderState desk, other;
    Texts reconciliation;
    std::string mails, prints;
    bool operator==(const OrdersState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OrdersState& s) {
    out << "{desk " << s.desk << ", other " << s.other << ", reconciliation [";
    for (const auto& line : s.reconciliation) out << line << "; ";
    return out << "], mails [" << s.mails << "], prints [" << s.prints << "]}";
}

// A report file as the test reads it back: in the report folder or not, its extension, its first
// bytes, and which of the texts asked for it names.
struct ReportFile {
    bool inReportFolder;
    std::string extension, start;
    Texts named;
    bool operator==(const ReportFile&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ReportFile& f) {
    out << "{" << (f.inReportFolder ? "in" : "outside") << " the report folder, " << f.extension << ", starts "
        << f.start << ", names";
    for (const auto& text : f.named) out << " " << text;
    return out << "}";
}

class RoadTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        if (IsSkipped()) return;
        // The dispatcher keeps its log in a database of its own, as beside a tenant on PostgreSQL.
        dispatcher_.emplace(engine(), databaseTemplate());
        road_.emplace(db().connectionString(), root_, users_, dispatcher_->connectionString());
        // The dispatcher's SMTP profile names the supplier's mail server, a test server here.
        road::writeMailProfile(home(), smtp_.port());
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

    // Steps whose outcome one of the pages reads back as texts.
    struct Check {
        const char* name;
        std::function<bool()> act;
        std::function<Texts()> read;
        Texts expected;
    };
    void check(const std::vector<Check>& steps) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(step.act()) << step.name << ": " << road_->failures();
            EXPECT_EQ(step.read(), step.expected) << step.name;
        }
    }

    // The mails the suppliers' server took: recipient, subject and the attachments' names of each.
    std::string supplierMails() const {
        std::string all;
        for (const auto& mail : smtp_.mails()) {
            std::string line =
                (mail.recipients.empty() ? "" : mail.recipients.front()) + " | " + mimeHeader(mail.data, "Subject");
            for (const auto& part : mimeParts(mail.data)) {
                const std::string disposition = part.header("Content-Disposition");
                const auto name = disposition.find("filename=\"");
                if (disposition.starts_with("attachment") && name != std::string::npos)
                    line += " | " + disposition.substr(name + 10, disposition.find('"', name + 10) - name - 10);
            }
            all += (all.empty() ? "" : "; ") + line;
        }
        return all;
    }
    // The PDFs of the print folder, each by the line of its text that names the order.
    std::string prints() const {
        std::string all;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(home() / "print", ec)) {
            std::string text = textOf(entry.path()), line;
            for (std::istringstream in(text); std::getline(in, line);)
                if (line.find("Purchase order") != std::string::npos) break;
            all += (all.empty() ? "" : "; ") + line;
        }
        return all;
    }
    static std::string textOf(const fs::path& pdf) {
        return process::Process::run({"pdftotext", pdf.string(), "-"}).output;
    }

    SmtpTestServer smtp_;
    std::optional<TestDatabase> dispatcher_;
    std::optional<road::Road> road_;
};

TEST_P(RoadTest, ARequisitionFromTheCatalogueThroughApprovalIntoOrders) {
    road::Road& r = *road_;

    // The catalogue searched as the search page asks it, by keyword and by the commodity tree: the desk,
    // and the paper and notebooks of the other supplier, whom the special line names.
    struct Search {
        const char* name;
        std::function<road::Search()> act;
        Texts expected;  // part numbers, sorted
    };
    const std::vector<Search> searches = {
        {"keyword search for desks", [&] { return r.searchKeyword("desk"); }, {"DESK-160"}},
        {"keyword search for paper", [&] { return r.searchKeyword("paper"); }, {"A4-500"}},
        {"the desk's commodity, office furniture",
         [&] {
             return r.searchCommodity({"All commodities", "Office", "Office furniture"});
         },
         {"CHAIR-10", "DESK-160"}},
        {"the commodity of paper and stationery",
         [&] {
             return r.searchCommodity({"All commodities", "Office", "Paper"});
         },
         {"A4-500", "NOTE_A5"}},
        {"the office commodity with the commodities below it",
         [&] {
             return r.searchCommodity({"All commodities", "Office"});
         },
         {"A4-500", "CHAIR-10", "DESK-160", "NOTE_A5"}},
    };
    std::map<std::string, road::Found> found;
    for (const auto& search : searches) {
        SCOPED_TRACE(search.name);
        const road::Search result = search.act();
        EXPECT_TRUE(result.ok) << search.name << ": " << r.failures();
        EXPECT_EQ(result.recordCount, static_cast<std::int32_t>(result.parts.size())) << search.name;
        Texts parts;
        for (const auto& part : result.parts) {
            parts.push_back(part.partNum);
            found[part.partNum] = part;
        }
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, search.expected) << search.name;
    }
    ASSERT_TRUE(found.count("DESK-160") && found.count("NOTE_A5")) << "the searches find the desk and the notebook";
    const road::Found desk = found["DESK-160"], notebook = found["NOTE_A5"];
    const std::int32_t otherSupplier = notebook.supplier;
    ASSERT_NE(otherSupplier, desk.supplier) << "the notebook comes from the other supplier";

    // The lines: the desk by its part number, the notebook through the favourites, a special line; the
    // desk's cost split, its floor plan attached and its form filled on the line's pages.
    walk<ReqState>({{"a catalogue line by the desk's part number",
                     [&] { return r.addCatalogueLine("DESK-160", "OAK", "450", "EA"); },
                     {-1, 1, "$112,500.00", 0, 0}}},
                   [&] { return r.reqState(); });
    check({{"the notebook added to the favourites",
            [&] { return r.addFavourite(notebook.partBase); },
            [&] { return r.favourites(); },
            {"1002: $132.00", "1004: $3.00"}}});
    walk<ReqState>(
        {
            {"a line from the favourites",
             [&] { return r.addFavouriteLine(notebook.partBase, "10"); },
             {-1, 2, "$112,530.00", 0, 0}},
            {"a special line the catalogue does not hold",
             [&] { return r.addSpecialLine(otherSupplier, "Ergonomic footrest, made to order", 395000, 4); },
             {-1, 3, "$112,688.00", 0, 0}},
        },
        [&] { return r.reqState(); });
    check({
        {"the desk's cost split over administration and engineering",
         [&] {
             return r.splitCost(1, {{"Administration", "60"}, {"Engineering", "40"}});
         },
         [&] { return r.costSplit(1); },
         {"1001: 60", "1002: 40"}},
        {"the floor plan attached to the desk's line",
         [&] { return r.attach(1, "floor-plan.txt", "Desks along the windows, 12th floor", "Floor plan"); },
         [&] { return r.attachments(1); },
         {"floor-plan.txt (Floor plan) to supplier: Desks along the windows, 12th floor"}},
        {"the desk's form filled",
         [&] {
             return r.saveFormValues(1, {"Finish", "Assembly"}, {"Oiled", "On site"});
         },
         [&] { return r.formValues(1); },
         {"Finish=Oiled", "Assembly=On site"}},
    });
    if (HasFatalFailure()) return;

    // Into approval: the manager, then the director; the controller added after the manager, the auditor
    // as a reviewer. Each step's mails come out of the out-box, the map shows the chain's boxes and the
    // review list its reviewers.
    const std::string waiting = "requires your attention", total = "$112,688.00";
    const auto mailTo = [](const char* who, const char* sentence) {
        return std::string(who) + "@example.com: Zentavo Email Notification: " + sentence;
    };
    const std::string toApprove = "You have a requisition in your approval inbox that " + waiting + ".";
    const Texts twoSteps = {"1 Demonstration Manager: Pending", "2 Demonstration Director: Waiting"};
    const Texts threeSteps = {"1 Demonstration Manager: Pending", "3 Demonstration Controller: Waiting",
                              "2 Demonstration Director: Waiting", "Demonstration Auditor: Reviewer"};
    // A step decided out of its turn is refused as not pending (12157).
    walk<ApprovalState>(
        {
            {"submission into approval",
             [&] { return r.submit(); },
             {{2, 3, total, 0, 0}, {mailTo("manager", toApprove.c_str())}, twoSteps, {}}},
            {"the controller found and added after the manager",
             [&] { return r.addApproverAfter(1, r.findApprover("controller")); },
             {{2, 3, total, 0, 0}, {}, Texts(threeSteps.begin(), threeSteps.end() - 1), {}}},
            {"the auditor added as a reviewer",
             [&] { return r.addReviewer(users_.auditor); },
             {{2, 3, total, 0, 0},
              {mailTo("auditor", "You have a requisition in your review inbox.")},
              threeSteps,
              {"Demonstration Auditor: "}}},
            {"the director before the manager is refused",
             [&] { return !r.approve(r.director(), 2, "") && r.refusal(r.director()) == 12157; },
             {{2, 3, total, 0, 0}, {}, threeSteps, {"Demonstration Auditor: "}}},
            {"the controller before the manager is refused",
             [&] { return !r.approve(r.controller(), 3, "") && r.refusal(r.controller()) == 12157; },
             {{2, 3, total, 0, 0}, {}, threeSteps, {"Demonstration Auditor: "}}},
            {"the manager approves the first step",
             [&] { return r.approve(r.manager(), 1, "For the new floor"); },
             {{2, 3, total, 0, 1},
              {mailTo("controller", toApprove.c_str())},
              {"1 Demonstration Manager: Approved (comments)", "3 Demonstration Controller: Pending",
               "2 Demonstration Director: Waiting", "Demonstration Auditor: Reviewer"},
              {"Demonstration Auditor: "}}},
            {"the auditor comments",
             [&] { return r.comment(r.auditor(), "Within the floor's budget"); },
             {{2, 3, total, 0, 2},
              {},
              {"1 Demonstration Manager: Approved (comments)", "3 Demonstration Controller: Pending",
               "2 Demonstration Director: Waiting", "Demonstration Auditor: Reviewer (comments)"},
              {"Demonstration Auditor: Comments: Within the floor's budget"}}},
            {"the controller approves in their place",
             [&] { return r.approve(r.controller(), 3, ""); },
             {{2, 3, total, 0, 3},
              {mailTo("director", toApprove.c_str())},
              {"1 Demonstration Manager: Approved (comments)", "3 Demonstration Controller: Approved",
               "2 Demonstration Director: Pending", "Demonstration Auditor: Reviewer (comments)"},
              {"Demonstration Auditor: Comments: Within the floor's budget"}}},
            {"the director approves the last step, which makes the orders",
             [&] { return r.approve(r.director(), 2, ""); },
             {{6, 3, total, 2, 5},
              {mailTo("demo",
                      "Your requisition has completed the approval process and a Purchase Order has been "
                      "created.")},
              {"1 Demonstration Manager: Approved (comments)", "3 Demonstration Controller: Approved",
               "2 Demonstration Director: Approved", "Demonstration Auditor: Reviewer (comments)"},
              {"Demonstration Auditor: Comments: Within the floor's budget"}}},
        },
        [&] { return r.approvalState(); });
    if (HasFatalFailure()) return;

    // What the desk's line carried goes with it onto the line of its order: the floor plan, the form's
    // values and the cost split, each read as the order line's own.
    const auto made = r.orders();
    const auto deskMade =
        std::find_if(made.begin(), made.end(), [&](const road::Order& o) { return o.supplier == desk.supplier; });
    ASSERT_NE(deskMade, made.end()) << "an order for the desk";
    struct Carried {
        const char* name;
        std::function<Texts()> read;
        Texts expected;
    };
    for (const Carried& c : std::vector<Carried>{
             {"the floor plan on the desk order's line",
              [&] { return r.orderAttachments(deskMade->id, 1); },
              {"floor-plan.txt (Floor plan) to supplier: Desks along the windows, 12th floor"}},
             {"the form's values on the desk order's line",
              [&] { return r.orderFormValues(deskMade->id, 1); },
              {"Finish=Oiled", "Assembly=On site"}},
             {"the cost split of the desk order's line",
              [&] { return r.orderCostSplit(deskMade->id, 1); },
              {"1001: 60", "1002: 40"}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected) << c.name << ": " << r.failures();
    }

    // The orders, one for each supplier, with their lines' totals.
    const auto orders = r.orders();
    ASSERT_EQ(orders.size(), 2u) << "the orders";
    const auto same = [](const road::Order& a, const road::Order& b) {
        return a.supplier == b.supplier && a.total == b.total;
    };
    const std::vector<road::Order> expectedOrders = {{0, desk.supplier, "112500"}, {0, otherSupplier, "188"}};
    EXPECT_TRUE(std::is_permutation(orders.begin(), orders.end(), expectedOrders.begin(), same))
        << "the orders: one for the desks, one for the special line";
    const std::int32_t deskOrder = orders[0].supplier == desk.supplier ? orders[0].id : orders[1].id;
    const std::int32_t otherOrder = orders[0].supplier == desk.supplier ? orders[1].id : orders[0].id;
    const std::string deskNumber = r.orderNumber(deskOrder), otherNumber = r.orderNumber(otherOrder);

    // The orders' life: the desk order mailed to its supplier and the other printed, each then marked
    // sent by the dispatcher. The dispatcher marks an order dispatched before it leaves, so the desk order,
    // mailed and still New (its Sent status not yet written, as after a crash), is not deleted by its buyer,
    // though the dispatcher's log lies in another database than the order. The other supplier answers with
    // a new price on one line, within the organization's tolerance of five percent (the order is sent
    // again), then on the other line too, beyond it (the buyer adjusts). The desk order is received in two
    // deliveries through the receiving page, and the buyer accepts the other order's reconciliation on its
    // page, once.
    const OrderState sent{2, 1, 0}, received{2, 3, 2};
    const std::string mailed = "orders@desks.example | Purchase order " + deskNumber + " | " + deskNumber + ".htm";
    const std::string printed = "Purchase order " + otherNumber;
    const Texts oneChanged = {"1: $3.06 for $3.00, price error 23", "2: $39.50 for $39.50, price error 0"};
    const Texts twoChanged = {"1: $3.06 for $3.00, price error 23", "2: $47.40 for $39.50, price error 23"};
    // The buyer's acceptance carries the supplier's prices into the order's lines.
    const Texts accepted = {"1: $3.06 for $3.06, price error 23", "2: $47.40 for $47.40, price error 23"};
    walk<OrdersState>(
        {
            {"the desk order mailed to its supplier, its Sent status not yet written: not deleted",
             [&] {
                 if (!r.mailOrder(deskOrder, "orders@desks.example")) return false;
                 EXPECT_EQ(r.deleteOrder(deskOrder), "refused: 10661 on the page, 10661 by the order");
                 return true;
             },
             {{1, 1, 0}, {1, 1, 0}, {}, mailed, ""}},
            {"the desk order marked sent", [&] { return r.sendOrder(deskOrder); }, {sent, {1, 1, 0}, {}, mailed, ""}},
            {"the other order printed",
             [&] { return !r.printOrder(otherOrder).empty() && r.sendOrder(otherOrder); },
             {sent, sent, {}, mailed, printed}},
            {"a new price within the tolerance: the order is sent again",
             [&] {
                 return r.respond(otherOrder, {{1, 2}});
             },
             {sent, {65, 1, 0}, oneChanged, mailed, printed}},
            {"a new price beyond the tolerance: the buyer adjusts",
             [&] {
                 return r.respond(otherOrder, {{1, 2}, {2, 20}});
             },
             {sent, {66, 1, 0}, twoChanged, mailed, printed}},
            {"one desk received",
             [&] { return r.receive(deskOrder, false); },
             {{2, 2, 1}, {66, 1, 0}, twoChanged, mailed, printed}},
            {"the rest received",
             [&] { return r.receive(deskOrder, true); },
             {received, {66, 1, 0}, twoChanged, mailed, printed}},
            {"the reconciliation accepted",
             [&] { return r.acceptReconciliation(otherOrder); },
             {received, {67, 1, 0}, accepted, mailed, printed}},
            {"accepted again is refused",
             [&] { return !r.acceptReconciliation(otherOrder); },
             {received, {67, 1, 0}, accepted, mailed, printed}},
        },
        [&] {
            return OrdersState{r.orderState(deskOrder), r.orderState(otherOrder), r.reconciliation(otherOrder),
                               supplierMails(), prints()};
        });

    // The reports through the report page, each as PDF and as RTF (for a user reading in Japanese): the
    // file written in the report folder, its kind by its name and its first bytes, and the documents
    // and parts its text names.
    using Kind = road::Road::Report;
    struct ReportCase {
        const char* name;
        Kind kind;
        Texts names;
    };
    const std::vector<ReportCase> reports = {
        {"the requisition report", Kind::Requisition, {"DESK-160", "NOTE_A5"}},
        {"the desk order's report", Kind::Order, {deskNumber, "DESK-160"}},
        {"the desk order's receipts report", Kind::Receipts, {deskNumber, "DESK-160"}},
        {"the summary of orders by organization", Kind::Summary, {deskNumber, otherNumber}},
    };
    for (const auto& c : reports) {
        for (const bool rtf : {false, true}) {
            const std::string name = std::string(c.name) + (rtf ? " in RTF" : " in PDF");
            SCOPED_TRACE(name);
            const fs::path path = r.report(c.kind, deskOrder, rtf);
            ASSERT_FALSE(path.empty()) << name << ": " << r.failures();
            const std::string bytes = readFile(path), text = rtf ? bytes : textOf(path);
            Texts named;
            for (const auto& wanted : c.names)
                if (text.find(wanted) != std::string::npos) named.push_back(wanted);
            EXPECT_EQ((ReportFile{path.parent_path() == home() / "reports", path.extension().string(),
                                  bytes.substr(0, 5), named}),
                      (ReportFile{true, rtf ? ".rtf" : ".pdf", rtf ? "{\\rtf" : "%PDF-", c.names}))
                << name;
        }
    }

    // The ERP gateway reads both orders through the ERP library's data objects: the header's number,
    // supplier and total, and the lines with the prices the reconciliation accepted.
    const auto header = [](const std::string& number, std::int32_t supplier, const char* total) {
        return number + ", supplier " + std::to_string(supplier) + ", total " + total;
    };
    check({
        {"the ERP reads the desk order",
         [] { return true; },
         [&] { return r.erpOrder(deskOrder); },
         {header(deskNumber, desk.supplier, "112500"), "1: DESK-160, 450 at 250, actual 250"}},
        {"the ERP reads the other order",
         [] { return true; },
         [&] { return r.erpOrder(otherOrder); },
         {header(otherNumber, otherSupplier, "220.2"), "1: NOTE_A5, 10 at 3.06, actual 3.06",
          "2: , 4 at 47.4, actual 47.4"}},
    });
}

KX_INSTANTIATE_ENGINE_TESTS(RoadTest);

}  // namespace
}  // namespace kx::test
