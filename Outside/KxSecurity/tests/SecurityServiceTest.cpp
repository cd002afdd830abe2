// The security stand-in's tenant list: connection strings by tenant id, a list readable by its
// owner only, and no connection string in any error text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/win/ProfileFile.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::security {
namespace {

using SecurityServiceTest = test::TempHome;

constexpr const char* kSecret = "Provider=PostgreSQL;Host=db;Database=t7;User ID=kx;Password=Sesame7";

std::string errorTextOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ComError& e) {
        return e.source() + " " + e.description();
    }
    return "";
}

TEST_F(SecurityServiceTest, AnswersTheListedTenantsByProgID) {
    const auto service = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    EXPECT_EQ(test::raisedError([&] { service->GetEBOConnectionString(1); }), 5) << "no list yet";

    EXPECT_TRUE(TenantList::addTenant(7, "Seventh", kSecret));
    EXPECT_TRUE(TenantList::addTenant(1, "First", "Provider=SQLite;Data Source=one.db"));
    EXPECT_EQ(service->GetEBOConnectionString(7), kSecret);
    EXPECT_EQ(vb::CStr(callMember(service, "GetEBOConnectionString", {Variant(1)})),
              "Provider=SQLite;Data Source=one.db");

    const std::string unknown = errorTextOf([&] { service->GetEBOConnectionString(0); });
    EXPECT_NE(unknown.find("tenant 0"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("Sesame7"), std::string::npos) << "no connection string in an error";
    EXPECT_EQ(unknown.find("one.db"), std::string::npos) << "no connection string in an error";
}

TEST_F(SecurityServiceTest, TheListIsTheOwnersAloneAndKeepsWhatItHolds) {
    EXPECT_TRUE(TenantList::addTenant(7, "Seventh", kSecret));
    struct stat info {};
    ASSERT_EQ(::stat(TenantList::file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    EXPECT_FALSE(TenantList::addTenant(7, "Other", "Provider=SQLite;Data Source=other.db")) << "kept, not replaced";
    EXPECT_EQ(TenantList::connectionString(7), kSecret);
    EXPECT_TRUE(TenantList::addTenant(8, "Eighth", "Provider=SQLite;Data Source=eight.db"));
    ASSERT_EQ(::stat(TenantList::file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "a later write keeps the mode";
}

TEST_F(SecurityServiceTest, TheHostDatabaseIsTheListsHostElseTheDefaultDataSource) {
    const auto service = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    const std::string none = errorTextOf([&] { service->GetHostConnectionString(); });
    EXPECT_NE(none.find("no host database"), std::string::npos) << none;

    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", "Provider=SQLite;Data Source=own.db");
    EXPECT_TRUE(TenantList::addTenant(7, "Seventh", kSecret));
    EXPECT_EQ(vb::CStr(callMember(service, "GetHostConnectionString", {})), "Provider=SQLite;Data Source=own.db")
        << "a tenant's database is no host database";

    win::ProfileFile(TenantList::file().string()).writeString("Host", "ConnectionString", kSecret);
    EXPECT_EQ(service->GetHostConnectionString(), kSecret);
}

}  // namespace
}  // namespace kx::security
