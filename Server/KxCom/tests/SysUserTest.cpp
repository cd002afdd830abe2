// The system user: the load by login id (an unknown login is message 10205), what loads leave alone,
// Clear, and the signed-in user's organizations.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxCom03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

class SysUserTest : public ProductTest {
protected:
    std::shared_ptr<ISysUser> user() { return make<ISysUser>("KxCom03.SysUser"); }
    // A session acting for a demonstration user (the buyer unless named).
    std::shared_ptr<IKxSession> buyer(const std::string& login = "buyer") {
        auto s = session();
        s->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)}));
        return s;
    }
};

TEST_P(SysUserTest, LoadByLoginID) {
    const auto u = user();
    u->LetProperty("LoginID", Variant(std::string("buyer")));
    u->LetProperty("LoginPassword", Variant(std::string("typed")));
    u->LetProperty("FromDate", Variant(Date{45000}));
    ASSERT_TRUE(u->GetDataByLoginID(buyer())) << u->Error()->Description();
    EXPECT_TRUE(u->Success());
    EXPECT_FALSE(u->IsDirty());
    EXPECT_EQ(vb::CStr(u->Property("Name")), "Demonstration Buyer");
    EXPECT_EQ(vb::CStr(u->Property("LanguageCode")), "en");
    EXPECT_EQ(vb::CStr(u->Property("LoginPassword")), "typed") << "no load writes it";
    EXPECT_EQ(vb::CDate(u->Property("FromDate")).value, 45000);

    // Unknown login: a failure with message 10205; the properties and the flag stay.
    u->LetProperty("LoginID", Variant(std::string("nobody")));
    EXPECT_FALSE(u->GetDataByLoginID(buyer()));
    EXPECT_FALSE(u->Success());
    EXPECT_EQ(u->Error()->Number(), static_cast<std::int32_t>(0x800427DD));
    EXPECT_EQ(u->Error()->Description(), "Unable to retrieve user data, LoginID: nobody.");
    EXPECT_EQ(u->Error()->Location(), "SysUser::GetDataByLoginID ");
    EXPECT_TRUE(u->IsDirty());
    EXPECT_EQ(vb::CStr(u->Property("Name")), "Demonstration Buyer");

    // A failing executor is passed on with its own location after the operation's.
    const auto lost = buyer();
    lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing" / "none.db").string());
    EXPECT_FALSE(u->GetDataByLoginID(lost));
    EXPECT_EQ(u->Error()->Location().rfind("SysUser::GetDataByLoginID ", 0), 0u);
    EXPECT_GT(u->Error()->Location().size(), std::string("SysUser::GetDataByLoginID ").size());
}

TEST_P(SysUserTest, ClearKeepsTheCodesAndTheFlags) {
    const auto u = user();
    u->LetProperty("SysUserID", Variant(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'")));
    ASSERT_TRUE(u->GetData(buyer("einkauf")));
    u->LetProperty("ToDate", Variant(Date{45001}));
    ASSERT_TRUE(u->IsDirty());
    EXPECT_TRUE(u->Clear());
    EXPECT_TRUE(u->IsDirty());
    EXPECT_TRUE(u->Success());
    EXPECT_EQ(vb::CStr(u->Property("LanguageCode")), "de");
    EXPECT_EQ(vb::CStr(u->Property("CountryCode")), "DE");
    EXPECT_EQ(vb::CStr(u->Property("Name")), "");
    EXPECT_EQ(vb::CDate(u->Property("ToDate")).value, 0);
    EXPECT_THROW(u->LetProperty("LanguageCode", Variant(std::string("fr"))), ComError) << "get only";
}

TEST_P(SysUserTest, TheSignedInUsersOrganizations) {
    const auto mine = session();
    mine->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'"));
    for (const std::int32_t held : {0, 12345}) {
        const auto u = user();
        u->LetProperty("SysUserID", Variant(held));
        const auto rows = u->GetUserBorgList(mine);
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(u->Success());
        EXPECT_EQ(vb::CStr(rows->Collect(Variant("BorgName"))), "Demonstration East");
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(SysUserTest);

}  // namespace kx::test
