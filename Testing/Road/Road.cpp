#include "Testing/Road/Road.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/UIAttach.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UISF.h"
#include "Server/KxUI/UIWF.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxReq03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ProductTesting.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::road {

using test::make;
using test::recorded;

namespace {

// The rows of an answer; an empty one comes as Nothing.
std::int32_t countOf(const std::shared_ptr<ado::Recordset>& rows) { return rows ? test::rowsOf(*rows) : 0; }

}  // namespace

void writeMailProfile(const std::filesystem::path& home, int port) {
    const std::filesystem::path profiles = home / "mail" / "profiles.ini";
    std::filesystem::create_directories(profiles.parent_path());
    std::ofstream(profiles) << "[POManager]\nServer=127.0.0.1\nPort=" << port
                            << "\nTLS=none\nMailbox=Purchasing <po@buyer.example>\nTimeout=5\n";
    std::filesystem::permissions(profiles, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::ostream& operator<<(std::ostream& out, const ReqState& s) {
    return out << "{status " << s.status << ", lines " << s.lines << ", total " << s.total << ", orders " << s.orders
               << ", approval log " << s.approvalLog << "}";
}

std::ostream& operator<<(std::ostream& out, const OrderState& s) {
    return out << "{status " << s.status << ", receive status " << s.receiveStatus << ", receipts " << s.receipts
               << "}";
}

Road::Road(std::string connectionString, std::int32_t root, Users users, std::string dispatcherConnectionString)
    : connectionString_(std::move(connectionString)),
      dispatcherConnectionString_(dispatcherConnectionString.empty() ? connectionString_
                                                                     : std::move(dispatcherConnectionString)),
      root_(root) {
    demo_ = signIn(users.demo);
    manager_ = signIn(users.manager);
    director_ = signIn(users.director);
    if (users.controller) controller_ = signIn(users.controller);
    if (users.auditor) auditor_ = signIn(users.auditor);
}

std::shared_ptr<ui::UISession> Road::signIn(std::int32_t user) {
    auto page = test::facade<ui::UISession>("KxUI03.UISession");
    const auto s = page->Session();
    s->setConnectionString(connectionString_);
    if (!s->EstablishNewSession(user, 1) || !s->GetCurrentSession(s->SessionGUID(), 1, root_))
        throw std::runtime_error("user " + std::to_string(user) + " cannot sign in: " + s->Error()->Description());
    return page;
}

std::int32_t Road::reqId() const { return vb::CLng(reqId_); }

std::string Road::failures() const {
    std::string text = lastFailure_;
    for (const auto& page : {demo_, manager_, director_, controller_, auditor_})
        if (page)
            text += " / req " + recorded(page->Req()->Error()) + " / wf " + recorded(page->WF()->Error()) + " / rcv " +
                    recorded(page->Rcv()->Error()) + " / attach " + recorded(page->Attach()->Error()) + " / sf " +
                    recorded(page->SF()->Error());
    return text;
}

Search Road::searchKeyword(const char* keyword) { return listParts(keyword, 0); }

// The search page's part list: by keyword, or by commodity with its subtree.
Search Road::listParts(const std::string& keyword, std::int32_t commodity) {
    const auto cat = demo_->Cat();
    Search found;
    const auto rows = cat->ListParts(session(), keyword, false, 0, "", "", "", 0, "", commodity, commodity != 0, "", "",
                                     "USD", "en", "", 3);
    if (!rows) return found;
    for (; !rows->Eof(); rows->MoveNext())
        found.parts.push_back({vb::UCase(vb::CStr(rows->Collect(Variant("SupplierPartNum")))),
                               vb::CLng(rows->Collect(Variant("SupplierID"))),
                               vb::CLng(rows->Collect(Variant("PartBaseID")))});
    found.recordCount = cat->RecordCount();
    found.ok = true;
    return found;
}

bool Road::addCatalogueLine(const char* partNum, const char* extension, const char* qty, const char* uom) {
    Variant line, form, custom = Variant::missing();
    return demo_->Req()->AddItemFastAdd(session(), reqId_, 0, partNum, extension, qty, uom, line, form, custom);
}

// The special request page: the price and quantity as the user types them.
bool Road::addSpecialLine(std::int32_t supplier, const char* description, std::int64_t priceInTenThousandths,
                          std::int32_t qty) {
    const std::string price = std::to_string(priceInTenThousandths / 10000) + "." +
                              std::to_string(10000 + priceInTenThousandths % 10000).substr(1);
    Variant line, form, custom = Variant::missing();
    return demo_->Req()->AddItemSpecialRequest(session(), reqId_, supplier, "", "", "", std::to_string(qty), "EA", 0,
                                               "", 0, "", Variant(price), "USD", description, line, form, custom);
}

// Submitted into approval: no order is made yet.
bool Road::submit() {
    std::int32_t made = -1;
    Variant custom = Variant::missing();
    return demo_->Req()->SubmitReq(session(), reqId(), true, made, custom) && made == 0;
}

bool Road::approve(const std::shared_ptr<ui::UISession>& approver, std::int32_t step, const char* comment) {
    Variant custom = Variant::missing();
    return approver->WF()->Approve(approver->Session(), reqId(), step, comment, custom);
}

ReqState Road::reqState() {
    const auto s = session();
    Variant status, lines, editable, sub, tax, total, custom = Variant::missing();
    if (!demo_->Req()->GetReqStatus(s, reqId(), status, lines, editable, custom) ||
        !demo_->Req()->GetReqTotals(s, reqId(), sub, tax, total, custom))
        return {-99, -1, recorded(demo_->Req()->Error()), -1, -1};
    const auto req = make<IRequisition>("KxReq03.Requisition");
    return {vb::CLng(status), vb::CLng(lines), vb::CStr(total), countOf(req->GetReqPOs(s, reqId())),
            countOf(req->GetReqLog(s, reqId(), "Approval"))};
}

std::vector<Order> Road::orders() {
    std::vector<Order> found;
    const auto rows = make<IRequisition>("KxReq03.Requisition")->GetReqPOs(session(), reqId());
    if (!rows) return found;
    for (; !rows->Eof(); rows->MoveNext())
        found.push_back({vb::CLng(rows->Collect(Variant("POID"))), vb::CLng(rows->Collect(Variant("SupplierID"))),
                         vb::CStr(vb::CCur(rows->Collect(Variant("TotalAmtDue"))))});
    return found;
}

bool Road::sendOrder(std::int32_t poId) {
    return make<IPurchaseOrder>("KxPO03.PurchaseOrder")->UpdatePOStatus(session(), poId, 2);
}

std::string Road::deleteOrder(std::int32_t poId) {
    Variant custom = Variant::missing();
    const auto page = demo_->PO();
    if (page->DeletePO(session(), poId, custom)) return "deleted";
    const auto order = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    if (order->Delete(session(), poId)) return "deleted";
    const auto number = [](const IKxError& e) { return std::to_string(e.Number() - vbObjectError); };
    return "refused: " + number(*page->Error()) + " on the page, " + number(*order->Error()) + " by the order";
}

// A delivery through the receiving page: one piece of the first line, or everything still open.
bool Road::receive(std::int32_t poId, bool everything) {
    const auto rcv = demo_->Rcv();
    const auto s = session();
    Variant custom = Variant::missing();
    const auto header = rcv->GetReceiptHdr(s, poId, custom);
    const auto lines = rcv->GetReceiptItems(s, poId, everything, custom);
    if (!header || !lines) return false;
    if (!everything) {
        lines->setCollect(Variant("UIDisplay_ReceivedQty"), Variant("1"));
        lines->setCollect(Variant("UIDisplay_PackingSlipQty"), Variant("1"));
        lines->Update();
    }
    return rcv->SubmitReceipt(s, header, lines, custom) > 0;
}

OrderState Road::orderState(std::int32_t poId) {
    const auto po = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    Variant custom = Variant::missing();
    if (!po->GetHeader(session(), poId, false)) return {-99, -1, -1};
    const auto receipts = demo_->Rcv()->GetReceiptHdrListRs(session(), poId, custom);
    return {vb::CLng(po->Header()->Property("POStatusID")), vb::CLng(po->Header()->Property("ReceiveStatusID")),
            countOf(receipts)};
}

}  // namespace kx::road
