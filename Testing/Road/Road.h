// The road a requisition takes through the system, walked as its users walk it: each step is a member
// that acts as a page would (through the web facade where a page calls it) and answers whether it
// succeeded; what the components then answer about the requisition and its orders is read back through
// them, never by SQL. The road test checks each step against a table of expected states; the road
// benchmark times the same steps.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/com/Variant.h"
#include "Server/KxUI/UISession.h"

namespace kx::road {

// The users of the demonstration organization who walk the road, by their user ids.
struct Users {
    std::int32_t demo = 0, manager = 0, director = 0;
    std::int32_t controller = 0, auditor = 0;  // the ad hoc approver and the reviewer (0: not signed in)
};

// What the components answer about the requisition after a step.
struct ReqState {
    std::int32_t status;
    std::int32_t lines;
    std::string total;  // the whole total as the facade shows it
    std::int32_t orders;
    std::int32_t approvalLog;
    bool operator==(const ReqState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ReqState& s);

// What the components answer about an order after a step.
struct OrderState {
    std::int32_t status, receiveStatus, receipts;
    bool operator==(const OrderState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OrderState& s);

// --- The requisition up to its orders: what the approval pages and the mail out-box show after a step.
using Texts = std::vector<std::string>;
struct ApprovalState {
    ReqState req;
    Texts mails;      // the mails written since the last look, sorted, as Road::mails shows them
    Texts map;        // the approval map's boxes in order, as Road::map shows them
    Texts reviewers;  // the review list: "name: comments"
    bool operator==(const ApprovalState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ApprovalState& s);

// A part a catalogue search found.
struct Found {
    std::string partNum;  // upper case
    std::int32_t supplier = 0;
    std::int32_t partBase = 0;
};
struct Search {
    std::vector<Found> parts;
    std::int32_t recordCount = 0;  // what the catalogue page reports beside them
    bool ok = false;
};

// An order the last approval made, with its total.
struct Order {
    std::int32_t id = 0, supplier = 0;
    std::string total;
};

// The ad hoc approver ("controller") and the reviewer ("auditor") the road asks for: users of the
// organization who read, edit and approve its requisitions, entered as the administration (outside this
// system) enters users. Answers Users with their two ids filled.
Users withColleagues(const std::string& connectionString, std::int32_t root, Users users);
// The dispatcher's SMTP profile in the installation root `home`, naming the suppliers' mail server (a
// test server on `port`), owner-only as the installation keeps it.
void writeMailProfile(const std::filesystem::path& home, int port);

class Road {
public:
    // The dispatcher keeps its log in the database `dispatcherConnectionString` names (one holding the
    // `DispatchLog` table), or in the tenant's own, as `kx init` installs it, when that is empty.
    Road(std::string connectionString, std::int32_t root, Users users, std::string dispatcherConnectionString = "");

    // Each user's root object of the facade, signed in to the organization, as a page keeps it.
    const std::shared_ptr<ui::UISession>& demo() const { return demo_; }
    const std::shared_ptr<ui::UISession>& manager() const { return manager_; }
    const std::shared_ptr<ui::UISession>& director() const { return director_; }
    const std::shared_ptr<ui::UISession>& controller() const { return controller_; }
    const std::shared_ptr<ui::UISession>& auditor() const { return auditor_; }
    std::int32_t reqId() const;
    // The failures the facade classes recorded, for the message of a failed step.
    std::string failures() const;

    // The requisition, from the catalogue through approval into orders.
    Search searchKeyword(const char* keyword);
    bool addCatalogueLine(const char* partNum, const char* extension, const char* qty, const char* uom);
    bool addSpecialLine(std::int32_t supplier, const char* description, std::int64_t priceInTenThousandths,
                        std::int32_t qty);
    bool submit();
    bool approve(const std::shared_ptr<ui::UISession>& approver, std::int32_t step, const char* comment);
    ReqState reqState();
    std::vector<Order> orders();

    // --- The requisition up to its orders (RoadRequisition.cpp): the catalogue by commodity, the
    // favourites, a cost split, a line's attachment and smart-form values, an ad hoc approver and a
    // reviewer in the chain, the workflow mails and the approval map.
    // The parts of the commodity reached by the descriptions along the tree, as the search page lists them.
    Search searchCommodity(const Texts& path);
    bool addFavourite(std::int32_t partBase);
    Texts favourites();  // "part base id: price" of the favourites page
    bool addFavouriteLine(std::int32_t partBase, const char* qty);
    // The line's cost over the cost centres the page lists, by their descriptions: {description, percent}.
    bool splitCost(std::int32_t line, const std::vector<std::pair<std::string, std::string>>& shares);
    Texts costSplit(std::int32_t line);  // "cost centre id: percent"
    // A file uploaded into the attachment folder and recorded on the line; read back as
    // "name (purpose) to supplier: file's text".
    bool attach(std::int32_t line, const std::string& name, const std::string& content, const std::string& purpose);
    Texts attachments(std::int32_t line);
    bool saveFormValues(std::int32_t line, const Texts& names, const Texts& values);
    Texts formValues(std::int32_t line);  // "name=value"
    // What an order line carries from the requisition line it was made from, read as the line's own.
    Texts orderCostSplit(std::int32_t poId, std::int32_t line);
    Texts orderAttachments(std::int32_t poId, std::int32_t line);
    Texts orderFormValues(std::int32_t poId, std::int32_t line);
    // The approver search of the approval page: the id of the one user it finds by login.
    std::int32_t findApprover(const char* login);
    bool addApproverAfter(std::int32_t step, std::int32_t approver);
    bool addReviewer(std::int32_t reviewer);
    bool comment(const std::shared_ptr<ui::UISession>& who, const char* text);
    // The message number of the approval page's last refusal.
    static std::int32_t refusal(const std::shared_ptr<ui::UISession>& who);
    Texts reviewers();
    // The mails taken out of the out-box: "addressee: subject: the body's first sentence".
    Texts mails();
    // The map's boxes in order: "step approver: state" or "reviewer: Reviewer", with " (comments)" where
    // the box shows comments.
    Texts map();
    ApprovalState approvalState();

    // An order, from dispatch to its receipts: the dispatcher's Sent status after it sent the order.
    bool sendOrder(std::int32_t poId);
    // The buyer deletes the order on the order page and through the order itself: "deleted", or each door's
    // refusal, "refused: 10661 on the page, 10661 by the order".
    std::string deleteOrder(std::int32_t poId);
    bool receive(std::int32_t poId, bool everything);
    OrderState orderState(std::int32_t poId);

    // ---- The orders after they are made: dispatch, the supplier's response, reconciliation, reports, ERP
    // (Testing/Road/RoadOrders.cpp)
    std::string orderNumber(std::int32_t poId);
    // The dispatcher mails the order to its supplier: the order marked dispatched and logged (dispatch), then
    // rendered as a page with the installation's order style sheet, attached to a mail sent through the dispatch
    // library's SMTP profile.
    bool mailOrder(std::int32_t poId, const std::string& supplierAddress);
    // The dispatcher prints the order on the default printer, marked and logged first: the PDF written, empty
    // when none was.
    std::string printOrder(std::int32_t poId);
    // The supplier answers a dispatched order ("Changed"), each line named confirmed at the price the
    // order holds moved by the percentage given; the reader takes the document with the dispatch
    // reference the dispatcher logged, as the service receiving responses hands it over.
    bool respond(std::int32_t poId, const std::vector<std::pair<std::int32_t, int>>& linePercentages);
    // The reconciliation page's lines: "line: actual price for unit price, price error"; none without one.
    Texts reconciliation(std::int32_t poId);
    // The buyer accepts the reconciliation on its page.
    bool acceptReconciliation(std::int32_t poId);
    // A report file written through the report page, as PDF, or as RTF for a user reading in Japanese:
    // its path, empty when none was written. The summary is the orders by organization, over the
    // defaults the page applies.
    enum class Report { Requisition, Order, Receipts, Summary };
    std::string report(Report kind, std::int32_t poId, bool rtf);
    // The ERP gateway reads the order through the ERP library's data objects: the header as "number,
    // supplier id, total due", then each line as "line: supplier part number, quantity at unit price,
    // actual price".
    Texts erpOrder(std::int32_t poId);

private:
    std::shared_ptr<ui::UISession> signIn(std::int32_t user);
    Search listParts(const std::string& keyword, std::int32_t commodity);
    std::shared_ptr<IKxSession> session() const { return demo_->Session(); }
    std::string orderDocument(std::int32_t poId);
    bool dispatch(std::int32_t poId);

    std::string connectionString_, dispatcherConnectionString_;
    std::int32_t root_;
    std::shared_ptr<ui::UISession> demo_, manager_, director_, controller_, auditor_;
    Variant reqId_{0};
    std::string lastFailure_;
};

}  // namespace kx::road
