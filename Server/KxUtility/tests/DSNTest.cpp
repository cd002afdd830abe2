// Module DSN over the real data source: the default connection string read from KxINFO03.INI once
// per thread, a failed read keeping nothing.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/win/ProfileFile.h"
#include "Server/KxUtility/DSN.h"
#include "Testing/TempHome.h"

namespace kx {
using namespace kx::utility;
namespace {

using DSNTest = test::TempHome;

// The cache is per thread, so each case runs on a thread of its own.
void onNewThread(const std::function<void()>& body) { std::thread(body).join(); }

void setDefault(const std::string& value) {
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", value);
}

TEST_F(DSNTest, KeptPerThreadOnceRead) {
    setDefault("   ");
    onNewThread([] {
        try {
            DSN::GetDSN(nullptr);
            ADD_FAILURE() << "a value of blanks must raise";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), -2147209693);
            EXPECT_EQ(e.source(), "DataSource::GetIniDsn ");
            EXPECT_EQ(e.description(), "Cannot find the datasource application value in KxINFO03.INI for ORDAVIA");
        }
        setDefault("Provider=SQLite;Data Source=first.db");
        EXPECT_EQ(DSN::GetDSN(nullptr), "Provider=SQLite;Data Source=first.db") << "a failure keeps nothing";
        setDefault("Provider=SQLite;Data Source=second.db");
        EXPECT_EQ(DSN::GetDSN(nullptr), "Provider=SQLite;Data Source=first.db") << "kept: not read again";
    });
    std::string seen[2];
    std::thread a([&] { seen[0] = DSN::GetDSN(nullptr); });
    std::thread b([&] { seen[1] = DSN::GetDSN(nullptr); });
    a.join();
    b.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, "Provider=SQLite;Data Source=second.db") << "every other thread reads for itself";
}

TEST_F(DSNTest, AMissingFileIsReportedAsSuch) {
    onNewThread([] {
        try {
            DSN::GetDSN(nullptr);
            ADD_FAILURE() << "no INI file must raise";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), -2147209694);
            EXPECT_EQ(e.description(), "Cannot find the file KxINFO03.INI");
        }
    });
}

}  // namespace
}  // namespace kx
