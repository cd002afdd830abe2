// Order lists by the privilege's scope, the orders of a requisition, the edit lock between sessions
// (taken by a locking read, confirmed, dropped, freed by signing out, one winner of two at once), and
// the copy of an order into a new requisition.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Server/KxPO/POAccess.h"
#include "Testing/OrderTesting.h"

namespace kx::test {
namespace {

const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidA2 = "AAAAAAAA-0000-0000-0000-000000000002";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";
const std::string kGuidD = "DDDDDDDD-0000-0000-0000-000000000001";

class ListsLockCopyTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('deputy', 'Deputy', ?)", {Variant(root_)});
        deputy_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'deputy'");
        for (const char* code : {"pop", "poe"}) Privileges(db().connectionString()).grant(deputy_, root_, code, 1);
    }
    std::int32_t converted(std::int32_t user) {
        const std::int32_t req = twoSupplierReq(user);
        std::int32_t orders = 0;
        EXPECT_TRUE(convert(req, orders));
        return req;
    }
    std::int32_t rowsOf(const std::shared_ptr<ado::Recordset>& rows) {
        std::int32_t n = 0;
        for (; rows && !rows->Eof(); rows->MoveNext()) ++n;
        return n;
    }
    std::int32_t deputy_ = 0;
};

TEST_P(ListsLockCopyTest, ListsFollowThePrivilegesScope) {
    const std::int32_t demosReq = converted(demo_);
    converted(clerk_);
    const auto po = purchaseOrder();
    const auto demo = signedIn(demo_, kGuidA);
    const auto clerk = signedIn(clerk_, kGuidC);

    EXPECT_EQ(rowsOf(po->GetList(demo)), 4) << failure(*po);
    EXPECT_EQ(rowsOf(po->GetList(clerk)), 2) << "scope 0: the clerk's own orders";
    EXPECT_EQ(rowsOf(po->GetList(demo, Variant("O'Brien"), Variant(), "", Variant("PONum DESC"))), 2);
    EXPECT_EQ(po->GetList(demo, Variant(), Variant(), "no such number"), nullptr);
    EXPECT_EQ(failure(*po), "10607 at [PurchaseOrder::GetList ]");
    EXPECT_EQ(rowsOf(po->GetPOsByRequisition(demo, demosReq)), 2) << failure(*po);

    // An organization list longer than 2048 characters goes whole: the last id still counts.
    std::string borgs;
    while (borgs.size() < 3000) borgs += "999999, ";
    po::POAccess data;
    EXPECT_EQ(data.GetList(demo, 0, "", "", "", "", "", borgs + std::to_string(root_)) != nullptr, true)
        << failure(data);
}

TEST_P(ListsLockCopyTest, EditLockBetweenSessions) {
    const std::int32_t req = converted(demo_);
    const std::int32_t order = orderOf(req, acme_);
    const auto a = signedIn(demo_, kGuidA);
    const auto a2 = signedIn(demo_, kGuidA2);
    const auto d = signedIn(deputy_, kGuidD);
    const auto po = purchaseOrder();
    const auto readOnly = [&](const std::shared_ptr<IKxSession>& s, bool lock) {
        EXPECT_TRUE(po->GetHeader(s, order, lock)) << failure(*po);
        return vb::CBool(po->Header()->Property("ReadOnly"));
    };

    EXPECT_FALSE(po->IsValidLock(a, order));
    EXPECT_EQ(failure(*po), "10650 at [PurchaseOrder::IsValidLock ]");
    EXPECT_FALSE(readOnly(a, true));
    EXPECT_TRUE(po->IsValidLock(a, order)) << failure(*po);
    EXPECT_TRUE(readOnly(d, true)) << "another user's session reads it read-only";
    EXPECT_TRUE(readOnly(d, false));
    EXPECT_FALSE(po->IsValidLock(d, order));
    EXPECT_EQ(vb::CLng(po->Header()->Property("LockUserID")), demo_);

    EXPECT_FALSE(readOnly(a2, true)) << "the same user takes the lock over";
    EXPECT_FALSE(po->IsValidLock(a, order));
    ASSERT_TRUE(po->Reset(a2)) << failure(*po);

    // The lock keeps every editor out, so the deputy reading with "pop" alone gets the order without it.
    Privileges(db().connectionString()).revoke(deputy_, root_, "poe");
    EXPECT_FALSE(readOnly(d, true));
    EXPECT_EQ(number("SELECT LockUserID FROM PO WHERE POID = ?", {Variant(order)}), 0);
    EXPECT_FALSE(readOnly(a, true)) << "the owner still takes it";
    ASSERT_TRUE(po->Reset(a)) << failure(*po);
    Privileges(db().connectionString()).grant(deputy_, root_, "poe", 1);
    EXPECT_FALSE(readOnly(d, true));

    // Signing out frees the session's locks.
    sql("DELETE FROM UserSession WHERE SessionGUID = ?", {Variant(kGuidD)});
    EXPECT_FALSE(readOnly(a, true));
}

// A session GUID signs its holder in, so the header hands the lock holder's GUID only to the holding session
// itself, asking with it; every other reader sees whose lock it is and nothing more.
TEST_P(ListsLockCopyTest, TheLockGuidIsShownToItsOwnSessionOnly) {
    const std::int32_t order = orderOf(converted(demo_), acme_);
    const auto a = signedIn(demo_, kGuidA);
    const auto a2 = signedIn(demo_, kGuidA2);
    const auto d = signedIn(deputy_, kGuidD);
    const auto po = purchaseOrder();
    ASSERT_TRUE(po->GetHeader(a, order, true)) << failure(*po);
    const struct Case {
        const char* name;
        std::shared_ptr<IKxSession> session;
        bool lock;
        std::string guid;
    } cases[] = {
        {"another user's session, reading", d, false, ""},
        {"another user's session, asking for the lock", d, true, ""},
        {"the holder's own session, reading only", a, false, ""},
        {"the holder's own session, asking for the lock", a, true, kGuidA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(po->GetHeader(c.session, order, c.lock)) << failure(*po);
        EXPECT_EQ(vb::CStr(po->Header()->Property("LockGUID")), c.guid);
        EXPECT_EQ(vb::CLng(po->Header()->Property("LockUserID")), demo_);
    }
    // The same user's other session takes the lock over and sees its own GUID, not the first one's.
    ASSERT_TRUE(po->GetHeader(a2, order, true)) << failure(*po);
    EXPECT_EQ(vb::CStr(po->Header()->Property("LockGUID")), kGuidA2);
}

// Two sessions of two users ask for the same free orders at the same moment: exactly one of them
// gets each.
TEST_P(ListsLockCopyTest, TwoSessionsAtOnceGetOneLock) {
    constexpr int kOrders = 6;
    std::vector<std::int32_t> orders;
    for (int i = 0; i < kOrders / 2; ++i) {
        const std::int32_t req = converted(demo_);
        orders.push_back(orderOf(req, acme_));
        orders.push_back(orderOf(req, bolt_));
    }
    const auto a = signedIn(demo_, kGuidA);
    const auto d = signedIn(deputy_, kGuidD);
    std::array<std::atomic<int>, kOrders> granted{};
    std::atomic<int> ready{0};
    auto contender = [&](std::shared_ptr<IKxSession> s) {
        const auto po = purchaseOrder();
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kOrders; ++i) {
            ASSERT_TRUE(po->GetHeader(s, orders[i], true)) << failure(*po);
            if (!vb::CBool(po->Header()->Property("ReadOnly"))) ++granted[i];
        }
    };
    std::thread first(contender, a), second(contender, d);
    first.join();
    second.join();
    for (int i = 0; i < kOrders; ++i) EXPECT_EQ(granted[i], 1) << "order " << i;
}

TEST_P(ListsLockCopyTest, CopiesAnOrderIntoARequisition) {
    const std::int32_t req = newReq(demo_, root_);
    supplierLine(req, 1, acme_, "2", "4.5");
    supplierLine(req, 2, acme_, "1", "9", "0", true);
    std::int32_t orders = 0;
    ASSERT_TRUE(convert(req, orders));
    const std::int32_t order = orderOf(req, acme_);
    const auto demo = signedIn(demo_, kGuidA);
    const auto po = purchaseOrder();

    std::int32_t newReqId = 0, total = 0, copied = 0;
    ASSERT_TRUE(po->Copy(demo, order, std::string(60, 'n'), newReqId, total, copied)) << failure(*po);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(copied, 2) << "the user may make special requests";
    EXPECT_EQ(number("SELECT LENGTH(ReqName) FROM Req WHERE ReqID = ?", {Variant(newReqId)}), 50);
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND SupplierID = ?", {Variant(newReqId), Variant(acme_)}),
        2);

    Privileges(db().connectionString()).revoke(demo_, root_, "res");
    ASSERT_TRUE(po->Copy(demo, order, "Again", newReqId, total, copied)) << failure(*po);
    EXPECT_EQ(copied, 1) << "without the special-request privilege its lines stay behind";

    EXPECT_FALSE(po->Copy(demo, 99999, "None", newReqId, total, copied));
    EXPECT_FALSE(po->Success());
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ListsLockCopyTest);

}  // namespace kx::test
