// The road a requisition takes through the system, walked as its users walk it: each step is a member
// that acts as a page would (through the web facade where a page calls it) and answers whether it
// succeeded; what the components then answer about the requisition and its orders is read back through
// them, never by SQL. The road test checks each step against a table of expected states; the road
// benchmark times the same steps.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/com/Variant.h"
#include "Server/KxUI/UISession.h"

namespace kx::road {

// The users of the demonstration organization who walk the road, by their user ids.
struct Users {
    std::int32_t demo = 0, manager = 0, director = 0;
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

// A part a catalogue search found.
struct Found {
    std::string partNum;  // upper case
    std::int32_t supplier = 0;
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

class Road {
public:
    Road(std::string connectionString, std::int32_t root, Users users);

    // Each user's root object of the facade, signed in to the organization, as a page keeps it.
    const std::shared_ptr<ui::UISession>& demo() const { return demo_; }
    const std::shared_ptr<ui::UISession>& manager() const { return manager_; }
    const std::shared_ptr<ui::UISession>& director() const { return director_; }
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

    // An order, from dispatch to its receipts.
    bool sendOrder(std::int32_t poId);
    bool receive(std::int32_t poId, bool everything);
    OrderState orderState(std::int32_t poId);

private:
    std::shared_ptr<ui::UISession> signIn(std::int32_t user);
    std::shared_ptr<IKxSession> session() const { return demo_->Session(); }

    std::string connectionString_;
    std::int32_t root_;
    std::shared_ptr<ui::UISession> demo_, manager_, director_;
    Variant reqId_{0};
    std::string lastFailure_;
};

}  // namespace kx::road
