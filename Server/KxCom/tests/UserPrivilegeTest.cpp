// The privilege check on a three-level tree (5 -> 8, 9; 8 -> 11): every scope, read and write, held
// and not held, an undefined scope, and a security component that fails, with their event-log entries.
#include <gtest/gtest.h>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/win/EventLog.h"
#include "Server/References/KxCom03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Answers every question with a fixed scope, or fails; a fake for the scopes the table refuses.
class FixedScope : public FakeSecurity {
public:
    static inline std::int32_t scope = 0;
    static inline bool fails = false;
    void HasPrivilege(const std::string&, bool& held) override {
        if (fails) throw ComError(0x80004005, "SecurityService", "security database out of reach");
        held = true;
    }
    void GetPrivilegeScope(const std::string&, std::int32_t& value) override { value = scope; }
};

class UserPrivilegeTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        user_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName) VALUES (?, 'A')", {Variant(root_)});
        a_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'A'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName) VALUES (?, 'B')", {Variant(root_)});
        b_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'B'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName) VALUES (?, 'A1')", {Variant(a_)});
        a1_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'A1'");
        sql("INSERT INTO Borg (BorgName) VALUES ('Elsewhere')");
        elsewhere_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere'");
        mine_ = session();
        mine_->setUserID(user_);
        mine_->setBorgID(root_);
    }
    // The ids of the seeded children of the root, in the order the tree lists them.
    std::string seededChildren() {
        std::string list;
        auto rows = make<IBorg>("KxCom03.Borg");
        rows->setBorgID(root_);
        auto rs = rows->GetChildList(mine_);
        for (; rs && !rs->Eof(); rs->MoveNext()) list += ", " + vb::CStr(rs->Collect(Variant(0)));
        return list;
    }
    std::int32_t root_ = 0, user_ = 0, a_ = 0, b_ = 0, a1_ = 0, elsewhere_ = 0;
    std::shared_ptr<IKxSession> mine_;
};

TEST_P(UserPrivilegeTest, ReadAccessByScope) {
    const auto check = make<IUserPrivilege>("KxCom03.UserPrivilege");
    const std::string own = std::to_string(root_);
    const std::string tree = seededChildren();
    ASSERT_NE(tree.find(", " + std::to_string(a1_)), std::string::npos) << "the grandchild is in the tree";
    struct Case {
        std::int32_t scope;
        std::int32_t userFilter;
        std::string list;
    };
    for (const Case& c : {Case{0, user_, own}, Case{1, 0, own}, Case{2, 0, own + tree}, Case{3, 0, own + tree},
                          Case{4, 0, own + tree}}) {
        Privileges(db().connectionString()).grant(user_, root_, "req", c.scope);
        std::int32_t filter = -7;
        std::string list = "before";
        EXPECT_TRUE(check->ReadAccess(mine_, "req", filter, list)) << c.scope;
        EXPECT_TRUE(check->Success());
        EXPECT_EQ(filter, c.userFilter) << c.scope;
        EXPECT_EQ(list, c.list) << c.scope;
    }
    // A leaf organization's tree is the organization alone.
    const auto leaf = session();
    leaf->setUserID(user_);
    leaf->setBorgID(a1_);
    Privileges(db().connectionString()).grant(user_, a1_, "req", 2);
    std::int32_t leafFilter = -7;
    std::string leafList;
    EXPECT_TRUE(check->ReadAccess(leaf, "req", leafFilter, leafList)) << check->Error()->Description();
    EXPECT_EQ(leafList, std::to_string(a1_));
    EXPECT_TRUE(check->WriteAccess(leaf, "req", user_, a1_));
    EXPECT_FALSE(check->WriteAccess(leaf, "req", user_, root_));
    EXPECT_TRUE(check->Success());
    // Breadth first: both children before the grandchild.
    EXPECT_LT(tree.find(std::to_string(b_)), tree.find(std::to_string(a1_)));

    Privileges(db().connectionString()).revoke(user_, root_, "req");
    std::int32_t filter = -7;
    std::string list = "before";
    EXPECT_FALSE(check->ReadAccess(mine_, "req", filter, list));
    EXPECT_TRUE(check->Success()) << "not held is an answer, not a failure";
    EXPECT_EQ(filter, -7);
    EXPECT_EQ(list, "before");
}

TEST_P(UserPrivilegeTest, WriteAccessByScope) {
    const auto check = make<IUserPrivilege>("KxCom03.UserPrivilege");
    struct Case {
        std::int32_t scope;
        std::int32_t docUser;
        std::int32_t docBorg;
        bool allowed;
    };
    const std::int32_t other = user_ + 1000;
    for (const Case& c : {Case{0, user_, root_, true}, Case{0, other, root_, false}, Case{0, user_, a_, false},
                          Case{1, other, root_, true}, Case{1, user_, a_, false}, Case{2, other, a1_, true},
                          Case{3, other, b_, true}, Case{4, other, elsewhere_, false}, Case{2, user_, root_, true}}) {
        Privileges(db().connectionString()).grant(user_, root_, "poe", c.scope);
        EXPECT_EQ(check->WriteAccess(mine_, "poe", c.docUser, c.docBorg), c.allowed)
            << "scope " << c.scope << " doc " << c.docUser << "/" << c.docBorg;
        EXPECT_TRUE(check->Success());
    }
    Privileges(db().connectionString()).revoke(user_, root_, "poe");
    EXPECT_FALSE(check->WriteAccess(mine_, "poe", user_, root_));
    EXPECT_TRUE(check->Success());
}

TEST_P(UserPrivilegeTest, UndefinedScopesAndFailuresAreFailuresInTheEventLog) {
    const auto fake = ScopedClass::of<FixedScope>("KxSecurity03.SecurityService");
    const auto check = make<IUserPrivilege>("KxCom03.UserPrivilege");
    FixedScope::fails = false;
    for (const std::int32_t scope : {5, -1}) {
        FixedScope::scope = scope;
        std::int32_t filter = 0;
        std::string list;
        EXPECT_FALSE(check->ReadAccess(mine_, "req", filter, list));
        EXPECT_FALSE(check->Success());
        EXPECT_EQ(check->Error()->Number(), static_cast<std::int32_t>(0x800427DA));
        EXPECT_EQ(check->Error()->Description(), "User scope is undefined.");
        EXPECT_EQ(check->Error()->Location(), "UserPrivilege::ReadAccess ");
        EXPECT_FALSE(check->WriteAccess(mine_, "poe", user_, root_));
        EXPECT_EQ(check->Error()->Number(), static_cast<std::int32_t>(0x800427DB));
        EXPECT_EQ(check->Error()->Location(), "UserPrivilege::WriteAccess ");
    }
    FixedScope::fails = true;
    std::int32_t filter = 0;
    std::string list;
    EXPECT_FALSE(check->ReadAccess(mine_, "req", filter, list));
    EXPECT_FALSE(check->Success());
    EXPECT_EQ(check->Error()->Description(), "security database out of reach");
    EXPECT_EQ(check->Error()->Location(), "UserPrivilege::ReadAccess SecurityService");
    FixedScope::fails = false;

    const auto entries = win::EventLog().entries();
    ASSERT_EQ(entries.size(), 5u);
    // NTLog dates each entry; the check's text follows.
    EXPECT_TRUE(entries[0].text.ends_with(" UserPrivilege::ReadAccess  :: User scope is undefined."))
        << entries[0].text;
    EXPECT_TRUE(entries[1].text.ends_with(" UserPrivilege::WriteAccess  :: User scope is undefined."));
    EXPECT_TRUE(
        entries[4].text.ends_with(" UserPrivilege::ReadAccess SecurityService :: security database out of reach"))
        << entries[4].text;
}

// A child list that cannot be read fails the check; it never narrows the scope to the own organization.
TEST_P(UserPrivilegeTest, AFailingChildListFailsTheCheck) {
    Privileges(db().connectionString()).grant(user_, root_, "bac", 2);
    const auto check = make<IUserPrivilege>("KxCom03.UserPrivilege");
    const auto previous = ado::ProcedureCatalog::instance().find("Borg_Sel_Children");
    ado::ProcedureCatalog::instance().add(
        {"Borg_Sel_Children", [](ado::ProcedureCall& call) { call.raise("tree unavailable"); }});
    std::int32_t filter = -7;
    std::string list;
    const bool allowed = check->ReadAccess(mine_, "bac", filter, list);
    const bool written = check->WriteAccess(mine_, "bac", user_, a_);
    ado::ProcedureCatalog::instance().add(*previous);
    EXPECT_FALSE(allowed);
    EXPECT_FALSE(written);
    EXPECT_FALSE(check->Success());
    EXPECT_NE(check->Error()->Description().find("tree unavailable"), std::string::npos);
    EXPECT_EQ(check->Error()->Location().rfind("UserPrivilege::WriteAccess Borg::GetChildList", 0), 0u)
        << check->Error()->Location();
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(UserPrivilegeTest);

}  // namespace kx::test
