// The root object: the objects it owns and hands out (each made once, the facades never through the
// factory), the sign-in validator made on first read, and the release of a session's edit locks.
#include <gtest/gtest.h>

#include <list>
#include <optional>

#include "Server/KxReq/Requisition.h"
#include "Server/KxUI/UIAttach.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UICom.h"
#include "Server/KxUI/UILang.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/UIReport.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UISF.h"
#include "Server/KxUI/UISearch.h"
#include "Server/KxUI/UISession.h"
#include "Server/KxUI/UITools.h"
#include "Server/KxUI/UIUtility.h"
#include "Server/KxUI/UIWF.h"
#include "Testing/FacadeTesting.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/TestSession.h"

namespace kx::test {
namespace {

const std::string kMine = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kOther = "BBBBBBBB-0000-0000-0000-000000000002";

class UISessionTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    }
    std::shared_ptr<IKxSession> demoSession() {
        auto s = session();
        s->setUserID(demo_);
        s->setBorgID(root_);
        s->setSessionGUID(kMine);
        return s;
    }
    // Two requisitions and two orders locked by the demonstration user: one of each by this session,
    // one of each by another session of the same user.
    void lockSome() {
        for (const std::string& guid : {kMine, kOther}) {
            sql("INSERT INTO Req (BorgID, ReqName, ReqNum, RequisitionerID, SubmitterID, LockUserID, LockGUID) "
                "VALUES (?, 'Locked', ?, ?, ?, ?, ?)",
                {Variant(root_), Variant("R-" + guid), Variant(demo_), Variant(demo_), Variant(demo_), Variant(guid)});
            sql("INSERT INTO PO (BorgID, PONum, LockUserID, LockGUID) VALUES (?, ?, ?, ?)",
                {Variant(root_), Variant("P-" + guid), Variant(demo_), Variant(guid)});
        }
    }
    // "<requisitions> <orders>" this session still locks.
    std::string mineLocked() {
        return std::to_string(number("SELECT COUNT(*) FROM Req WHERE LockGUID = ?", {Variant(kMine)})) + " " +
               std::to_string(number("SELECT COUNT(*) FROM PO WHERE LockGUID = ?", {Variant(kMine)}));
    }
    std::int32_t othersLocked() {
        return number("SELECT COUNT(*) FROM Req WHERE LockGUID = ?", {Variant(kOther)}) +
               number("SELECT COUNT(*) FROM PO WHERE LockGUID = ?", {Variant(kOther)});
    }

    std::int32_t root_ = 0, demo_ = 0;
};

// Each area facade is made on its first read and then handed out again; a class registered in its
// place (as an installation's extension would be) never replaces it.
TEST_P(UISessionTest, EachFacadeIsMadeOnceAndNeverThroughTheFactory) {
    const auto root = facade<ui::UISession>("KxUI03.UISession");
    const std::string areas[] = {"Attach", "Cat", "Com",    "Lang", "PO",    "Rcv",     "ReconPO",
                                 "Report", "Req", "Search", "SF",   "Tools", "Utility", "WF"};
    const auto stranger = std::make_shared<TestSession>();
    std::list<ScopedClass> replaced;
    for (const std::string& area : areas)
        replaced.emplace_back("KxUI03.UI" + area, [stranger] { return ObjectPtr(stranger); });
    for (const std::string& area : areas) {
        SCOPED_TRACE(area);
        const ObjectPtr first = get(root, area).rawObject();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(get(root, area).rawObject(), first);
        EXPECT_EQ(std::dynamic_pointer_cast<TestSession>(first), nullptr);
        EXPECT_NE(get(first, "Error").rawObject(), nullptr);  // its own initialisation ran
    }
    EXPECT_EQ(typeid(*root->Req()), typeid(ui::UIReq));
    EXPECT_EQ(typeid(*root->WF()), typeid(ui::UIWF));
    EXPECT_EQ(typeid(*root->Cat()), typeid(ui::UICat));
}

// The session object comes through the factory, the security object straight from the class registry;
// both are made at initialisation and handed out as they are.
TEST_P(UISessionTest, OwnsTheSessionAndTheSecurityObject) {
    const auto mySession = std::make_shared<TestSession>("de", "DE");
    const auto security = std::make_shared<TestSession>();
    const auto s = ScopedClass::instance("KxUtility03.KxSession", mySession);
    const auto sec = ScopedClass::instance("KxSecurity03.SecurityService", security);
    const auto root = facade<ui::UISession>("KxUI03.UISession");
    EXPECT_EQ(root->Session(), mySession);
    EXPECT_EQ(std::dynamic_pointer_cast<TestSession>(get(root, "Security").rawObject()), security);
    EXPECT_EQ(std::dynamic_pointer_cast<TestSession>(get(root, "Session").rawObject()), mySession);
}

// Until the validator is installed the read fails with the creation's error and keeps nothing; a
// later read makes it, and then always hands out that one.
TEST_P(UISessionTest, LoginIsMadeOnItsFirstSuccessfulRead) {
    const auto root = facade<ui::UISession>("KxUI03.UISession");
    {
        const auto missing = unavailable("KxSecurity03.LoginValidator");
        EXPECT_EQ(raisedError([&] { get(root, "Login"); }), vbErrCannotCreateObject);
        EXPECT_EQ(raisedError([&] { get(root, "Login"); }), vbErrCannotCreateObject);
    }
    EXPECT_EQ(recorded(root->Error()), "0 at [] ");  // the properties record nothing
    const auto validator = std::make_shared<TestSession>();
    {
        const auto installed = ScopedClass::instance("KxSecurity03.LoginValidator", validator);
        EXPECT_EQ(std::dynamic_pointer_cast<TestSession>(get(root, "Login").rawObject()), validator);
    }
    EXPECT_EQ(std::dynamic_pointer_cast<TestSession>(get(root, "Login").rawObject()), validator);
}

// A requisition service whose lock release fails.
class FailingRequisition : public req::Requisition {
public:
    bool Reset(const std::shared_ptr<IKxSession>&, const Variant& = Variant::missing()) override {
        return run("Reset", []() -> bool { raiseError(vbObjectError + 11299, "Req_Upd_InUse_Off", "No release"); });
    }
};

TEST_P(UISessionTest, ReleasesTheRequisitionLocksThenTheOrderLocks) {
    struct Case {
        const char* what;
        bool poe;
        bool failingRequisition;
        bool result;
        const char* mineLeft;  // "<requisitions> <orders>"
        const char* number;
        const char* location;
    } cases[] = {
        {"with the order edit privilege", true, false, true, "0 0", "0", ""},
        {"without it: the requisitions are released, the orders kept", false, false, false, "0 1", "10639",
         "UISession::ReleaseReqPOLock PurchaseOrder::Reset"},
        {"a failing requisition release keeps every lock", true, true, false, "1 1", "11299",
         "UISession::ReleaseReqPOLock Requisition::Reset Req_Upd_InUse_Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM PO WHERE PONum LIKE 'P-%'");
        sql("DELETE FROM Req WHERE ReqName = 'Locked'");
        lockSome();
        if (c.poe) Privileges(db().connectionString()).grant(demo_, root_, "poe", 1);
        else Privileges(db().connectionString()).revoke(demo_, root_, "poe");
        std::optional<ScopedClass> failing;
        if (c.failingRequisition)
            failing.emplace("KxReq03.Requisition", [] { return ObjectPtr(std::make_shared<FailingRequisition>()); });

        const auto root = facade<ui::UISession>("KxUI03.UISession");
        EXPECT_EQ(vb::CBool(call(root, "ReleaseReqPOLock", {Variant(demoSession())})), c.result);
        EXPECT_EQ(mineLocked(), c.mineLeft);
        EXPECT_EQ(othersLocked(), 2);  // the other session's requisition and order
        const auto error = root->Error();
        EXPECT_EQ(std::to_string(error->Number() == 0 ? 0 : error->Number() - vbObjectError), c.number);
        EXPECT_TRUE(error->Location().starts_with(c.location)) << error->Location();
    }
}

KX_INSTANTIATE_ENGINE_TESTS(UISessionTest);

}  // namespace
}  // namespace kx::test
