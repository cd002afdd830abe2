// The edit lock between sessions: taking, confirming and dropping it, what another session, another
// session of the same user and an ended session meet, the privilege refusals before any database
// call, and two sessions asking for the same free requisition at once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidA2 = "AAAAAAAA-0000-0000-0000-000000000002";
const std::string kGuidD = "DDDDDDDD-0000-0000-0000-000000000001";

class EditLockTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('deputy', 'Deputy', ?)", {Variant(root_)});
        deputy_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'deputy'");
        for (const char* code : {"req", "ree"}) Privileges(db().connectionString()).grant(deputy_, root_, code, 1);
    }
    void endSession(const std::string& guid) {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        ASSERT_TRUE(data->SqlExecSp("UserSession_Del", {{Variant(guid)}}));
    }
    std::int32_t deputy_ = 0;
};

TEST_P(EditLockTest, TransitionsBetweenSessions) {
    const std::int32_t req = newReq(demo_, root_);
    const auto a = signedIn(demo_, kGuidA);
    const auto a2 = signedIn(demo_, kGuidA2);
    const auto d = signedIn(deputy_, kGuidD);
    const auto r = requisition();

    ASSERT_TRUE(r->ReqLock(a, req)) << failure(*r);
    EXPECT_TRUE(r->IsValidLock(a, req));
    EXPECT_TRUE(r->ReqLock(a, req)) << "the holder may ask again";

    EXPECT_FALSE(r->ReqLock(d, req));
    EXPECT_FALSE(r->Success());
    EXPECT_EQ(failure(*r), "11296 at [Requisition::ReqLock ]");
    EXPECT_FALSE(r->IsValidLock(d, req));
    EXPECT_EQ(failure(*r), "11294 at [Requisition::IsValidLock ]");
    EXPECT_TRUE(r->IsValidLock(a, req)) << "a refused session leaves the lock with its holder";

    // The same user from another session takes the lock over; the first session then finds it gone.
    EXPECT_TRUE(r->ReqLock(a2, req));
    EXPECT_FALSE(r->IsValidLock(a, req));

    EXPECT_TRUE(r->Reset(a2));
    EXPECT_FALSE(r->IsValidLock(a2, req));
    EXPECT_EQ(failure(*r), "11294 at [Requisition::IsValidLock ]");

    // A lock ends with its session: nobody clears it, it just stops counting.
    ASSERT_TRUE(r->ReqLock(d, req));
    EXPECT_FALSE(r->ReqLock(a, req));
    endSession(kGuidD);
    EXPECT_TRUE(r->ReqLock(a, req)) << failure(*r);

    // A session object that was never signed in cannot hold a lock.
    EXPECT_FALSE(r->ReqLock(sessionOf(deputy_, "EEEEEEEE-0000-0000-0000-000000000001"), newReq(demo_, root_)));
    EXPECT_EQ(failure(*r), "11296 at [Requisition::ReqLock ]");
}

TEST_P(EditLockTest, ResetFreesEveryLockOfTheSessionOnly) {
    const std::int32_t first = newReq(demo_, root_), second = newReq(demo_, root_), third = newReq(demo_, root_);
    const auto a = signedIn(demo_, kGuidA);
    const auto d = signedIn(deputy_, kGuidD);
    const auto r = requisition();
    ASSERT_TRUE(r->ReqLock(a, first));
    ASSERT_TRUE(r->ReqLock(a, second));
    ASSERT_TRUE(r->ReqLock(d, third));

    EXPECT_TRUE(r->Reset(a));
    EXPECT_TRUE(r->ReqLock(d, first));
    EXPECT_TRUE(r->ReqLock(d, second));
    EXPECT_TRUE(r->IsValidLock(d, third)) << "another session's lock stays";
    EXPECT_TRUE(r->Reset(a)) << "a session that holds nothing";
    EXPECT_TRUE(r->Success());
}

TEST_P(EditLockTest, PrivilegeAndScopeAreAskedBeforeTheDatabase) {
    const std::int32_t demosReq = newReq(demo_, root_);
    const std::int32_t clerksReq = newReq(clerk_, root_);
    const auto clerk = signedIn(clerk_, kGuidD);
    const auto r = requisition();

    // The clerk holds "req" for their own requisitions only.
    EXPECT_FALSE(r->ReqLock(clerk, demosReq));
    EXPECT_EQ(failure(*r), "11295 at [Requisition::ReqLock ]");
    EXPECT_FALSE(r->IsValidLock(clerk, demosReq));
    EXPECT_EQ(failure(*r), "11293 at [Requisition::IsValidLock ]");
    EXPECT_EQ(number("SELECT LockUserID FROM Req WHERE ReqID = ?", {Variant(demosReq)}), 0);
    EXPECT_TRUE(r->ReqLock(clerk, clerksReq)) << failure(*r);

    // The lock keeps every other session out, so a reader of the requisition does not take it.
    const auto deputy = signedIn(deputy_, kGuidA);
    Privileges(db().connectionString()).revoke(deputy_, root_, "ree");
    EXPECT_FALSE(r->ReqLock(deputy, demosReq));
    EXPECT_EQ(failure(*r), "11319 at [Requisition::ReqLock ]");
    EXPECT_EQ(number("SELECT LockUserID FROM Req WHERE ReqID = ?", {Variant(demosReq)}), 0);

    Privileges(db().connectionString()).revoke(clerk_, root_, "req");
    EXPECT_FALSE(r->IsValidLock(clerk, clerksReq));
    EXPECT_EQ(failure(*r), "11293 at [Requisition::IsValidLock ]");
    EXPECT_TRUE(r->Reset(clerk)) << "dropping one's locks asks nothing";
}

// Two sessions of two users ask for the same free requisitions at the same moment: exactly one of
// them gets each.
TEST_P(EditLockTest, TwoSessionsAtOnceGetOneLock) {
    constexpr int kRequisitions = 12;
    std::vector<std::int32_t> reqs;
    for (int i = 0; i < kRequisitions; ++i) reqs.push_back(newReq(demo_, root_));
    const auto a = signedIn(demo_, kGuidA);
    const auto d = signedIn(deputy_, kGuidD);
    std::array<std::atomic<int>, kRequisitions> granted{};
    std::atomic<int> ready{0};
    auto contender = [&](std::shared_ptr<IKxSession> s) {
        const auto r = requisition();
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kRequisitions; ++i) {
            if (r->ReqLock(s, reqs[i])) ++granted[i];
            else EXPECT_EQ(failure(*r), "11296 at [Requisition::ReqLock ]");
        }
    };
    std::thread first(contender, a), second(contender, d);
    first.join();
    second.join();
    for (int i = 0; i < kRequisitions; ++i) EXPECT_EQ(granted[i], 1) << "requisition " << i;
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(EditLockTest);

}  // namespace kx::test
