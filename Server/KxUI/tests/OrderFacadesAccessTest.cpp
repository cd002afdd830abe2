// Who reaches an order through the order, receiving and reconciliation facades: every member that names
// an order or a receipt, for the order's purchaser, a peer whose privileges cover only their own orders,
// a user of another organization holding the order privileges there, a user without privileges and an
// approver ("bac"). The facades ask nothing themselves: the services' refusals reach Error (or stay
// silent where the pages rely on it), and a refused call writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/tests/AlternateParts.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

class OrderFacadesAccessTest : public ReconcileTest {
protected:
    void SetUp() override {
        ReconcileTest::SetUp();
        if (IsSkipped()) return;
        Privileges(db().connectionString()).grant(clerk_, root_, "pov", 0);
        std::int32_t req = 0;
        received_ = acmeOrder(demo_, req);
        sql("UPDATE PO SET POStatusID = 2 WHERE POID = ?", {Variant(received_)});
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'No Privileges', ?)", {Variant(root_)});
        auto abroad = signedIn(user("einkauf"), "EEEEEEEE-0000-0000-0000-0000000000E1");
        abroad->setBorgID(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'"));
        refused_ = {{"a peer at scope 0", signedIn(clerk_, "CCCCCCCC-0000-0000-0000-0000000000C1")},
                    {"another organization", abroad},
                    {"no privilege", signedIn(user("nobody"), "DDDDDDDD-0000-0000-0000-0000000000D1")},
                    {"an approver", signedIn(user("manager"), "BBBBBBBB-0000-0000-0000-0000000000B1")}};
    }
    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    // What a refused call must leave as it was.
    std::string state() {
        std::string s;
        for (const char* query : {"SELECT COUNT(*) FROM POItem WHERE POID = ?",
                                  "SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ? AND Deleted",
                                  "SELECT SUM(ShippedQty) FROM ReconcilePOItem WHERE POID = ?",
                                  "SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?"})
            s += value(query, {Variant(po_)}) + " ";
        return s + value("SELECT COUNT(*) FROM Receipt WHERE DocID = ?", {Variant(received_)});
    }

    struct User {
        const char* who;
        std::shared_ptr<IKxSession> session;
    };
    std::vector<User> refused_;
    std::int32_t received_ = 0;  // a sent order of the purchaser, open for receiving
};

TEST_P(OrderFacadesAccessTest, EveryMemberAsksWithTheOrdersOwner) {
    FakeLocalisation fake;  // plain numbers, so the page's entries read the same for everyone
    const auto rcv = facade<ui::UIRcv>("KxUI03.UIRcv");
    const auto recon = facade<ui::UIReconPO>("KxUI03.UIReconPO");
    Variant custom;
    // The purchaser's receipt and new-receipt templates, for the members that take them.
    const auto header = rcv->GetReceiptHdr(demo, received_, custom);
    const auto lines = rcv->GetReceiptItems(demo, received_, true, custom);
    ASSERT_TRUE(header && lines) << recorded(rcv->Error());
    header->setCollect(Variant("UIDisplay_CartonCnt"), Variant("1"));
    header->Update();
    const std::int32_t receipt = rcv->SubmitReceipt(demo, header, lines, custom);
    ASSERT_GT(receipt, 0) << recorded(rcv->Error());
    const Variant alternates(ObjectPtr(alternateParts(1, acme_)));

    struct Member {
        const char* name;
        ui::FacadeFrame* facadeObject;
        std::int32_t error;  // the refusal in Error: a message number, a run-time error, or 0 for none recorded
        const char* location;
        std::function<bool(const std::shared_ptr<IKxSession>&)> call;  // true when it answered
    };
    const std::int32_t msg = vbObjectError;
    Variant linesList("1"), shipped("1"), backOrdered("0");
    // Reads first, the purchaser's writes after them, acceptance last.
    const Member members[] = {
        {"UIRcv.GetPOItemsRs", rcv.get(), msg + 10806, "UIRcv::GetPOItemsRs POReceipt::GetDocItemsList",
         [&](const auto& s) { return rcv->GetPOItemsRs(s, received_, custom) != nullptr; }},
        {"UIRcv.GetReceiptHdr", rcv.get(), msg + 10809, "UIRcv::GetReceiptHdr POReceipt::GetReceiptHdr",
         [&](const auto& s) { return rcv->GetReceiptHdr(s, received_, custom) != nullptr; }},
        {"UIRcv.GetReceiptHdrListRs", rcv.get(), msg + 10813, "UIRcv::GetReceiptHdrListRs POReceipt::GetReceiptHdrList",
         [&](const auto& s) { return rcv->GetReceiptHdrListRs(s, received_, custom) != nullptr; }},
        {"UIRcv.GetReceiptItemListRs", rcv.get(), msg + 10819,
         "UIRcv::GetReceiptItemListRs POReceipt::GetReceiptItemsList",
         [&](const auto& s) { return rcv->GetReceiptItemListRs(s, receipt, custom) != nullptr; }},
        {"UIRcv.GetReceiptItems", rcv.get(), msg + 10815, "UIRcv::GetReceiptItems POReceipt::GetReceiptItems",
         [&](const auto& s) { return rcv->GetReceiptItems(s, received_, true, custom) != nullptr; }},
        {"UIRcv.SubmitReceipt", rcv.get(), msg + 10820, "UIRcv::SubmitReceipt POReceipt::SubmitReceipt",
         [&](const auto& s) { return rcv->SubmitReceipt(s, header, lines, custom) > 0; }},
        {"UIReconPO.GetRecPOHeader", recon.get(), msg + 10922, "UIReconPO::GetRecPOHeader ReconcileItems:GetHeader",
         [&](const auto& s) { return recon->GetRecPOHeader(s, po_, custom) != nullptr; }},
        {"UIReconPO.GetItemsRs", recon.get(), msg + 10924, "UIReq::GetItemsRs ReconcileOrder::GetItemsRs",
         [&](const auto& s) { return recon->GetItemsRs(s, po_, 0, custom) != nullptr; }},
        {"UIReconPO.UpdateItemsQtys", recon.get(), msg + 10910,
         "UIReq::UpdateItemsQtys ReconcileOrder::UpdateItemsQtys",
         [&](const auto& s) { return recon->UpdateItemsQtys(s, po_, linesList, shipped, backOrdered, custom); }},
        // The order line's taxable flag cannot be read without the order's read privilege.
        {"UIReconPO.AddAltItem", recon.get(), vbErrObjectNotSet, "UIReconPO::AddAltItem",
         [&](const auto& s) { return recon->AddAltItem(s, po_, 1, 1, alternates, custom); }},
        // Without the lines there is no first one to mark.
        {"UIReconPO.DeleteItem", recon.get(), 9, "UIReconPO::DeleteItem",
         [&](const auto& s) { return recon->DeleteItem(s, po_, 3, custom); }},
        // Silent: a refused read of the lines is False with Error as it was.
        {"UIReconPO.DeleteItems", recon.get(), 0, "",
         [&](const auto& s) { return recon->DeleteItems(s, po_, custom); }},
        {"UIReconPO.SubmitRecPO", recon.get(), msg + 10919, "UIReconPO::SubmitRecPO ReconcileOrder:Accept",
         [&](const auto& s) { return recon->SubmitRecPO(s, po_, custom); }},
    };
    for (const Member& m : members) {
        const std::string before = state();
        for (const User& u : refused_) {
            SCOPED_TRACE(std::string(m.name) + ", " + u.who);
            m.facadeObject->Error()->setNumber(1);
            EXPECT_FALSE(m.call(u.session));
            EXPECT_EQ(state(), before) << "nothing written";
            const auto error = m.facadeObject->Error();
            if (!m.error) {
                EXPECT_EQ(error->Number(), 1) << "Error as it was";
                continue;
            }
            EXPECT_EQ(error->Number(), m.error) << recorded(error);
            EXPECT_TRUE(error->Location().starts_with(m.location)) << recorded(error);
        }
        SCOPED_TRACE(std::string(m.name) + ", the purchaser");
        EXPECT_TRUE(m.call(demo)) << recorded(m.facadeObject->Error());
    }
    EXPECT_EQ(value("SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "3")
        << "the purchaser's acceptance";
}

// The two order lists show each user the orders the privilege covers: the purchaser's organization's,
// nothing for the peer (who has none of their own), another organization's own orders only; a user
// without the privilege, and an approver, are refused.
TEST_P(OrderFacadesAccessTest, TheListsShowWhatThePrivilegeCovers) {
    FakeLocalisation fake;
    struct List {
        const char* progId;
        const char* member;
        std::int32_t none, refused;  // the messages
    } lists[] = {{"KxUI03.UIPO", "GetPOListPage", 10607, 10647}, {"KxUI03.UIRcv", "GetReceiveListPage", 10802, 10801}};
    const auto ours = [&](ado::Recordset& rs) {
        std::int32_t found = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) found += vb::CLng(rs.Collect(Variant("POID"))) == received_;
        return found;
    };
    for (const List& l : lists) {
        struct Case {
            const char* who;
            std::shared_ptr<IKxSession> session;
            std::int32_t message;  // 0: a page
            std::int32_t oursShown;
        } cases[] = {
            {"the purchaser", demo, 0, 1},
            {refused_[0].who, refused_[0].session, l.none, 0},
            // The European buyer receives nothing ("pov" is not his) but sees his organization's orders.
            {refused_[1].who, refused_[1].session, std::string(l.member) == "GetPOListPage" ? 0 : l.refused, 0},
            {refused_[2].who, refused_[2].session, l.refused, 0},
            {refused_[3].who, refused_[3].session, l.refused, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.member) + ", " + c.who);
            const auto ui = createObject(l.progId);
            const Variant page = call(ui, l.member,
                                      {Variant(ObjectPtr(c.session)), Variant(""), Variant(""), Variant(""),
                                       Variant(""), Variant(""), Variant(0)});
            const auto error = queryInterface<IKxError>(get(ui, "Error").rawObject());
            if (c.message) {
                EXPECT_TRUE(page.isNothing());
                EXPECT_EQ(error->Number(), vbObjectError + c.message) << recorded(error);
                continue;
            }
            ASSERT_TRUE(page.isObject()) << recorded(error);
            EXPECT_EQ(ours(*queryInterface<ado::Recordset>(page.rawObject())), c.oursShown);
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(OrderFacadesAccessTest);

}  // namespace
}  // namespace kx::test
