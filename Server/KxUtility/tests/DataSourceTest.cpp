// The INI data sources: the Windows directory, the application table of "KxINFO03.INI" with
// messages 11810 to 11813, the platform reader's limits, and the database name on each engine.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Testing/ProductTesting.h"
#include "Testing/TempHome.h"

namespace kx::test {
namespace {

using DataSourceTest = test::TempHome;

std::shared_ptr<IDataSource> dataSource() { return make<IDataSource>("KxUtility03.DataSource"); }

void writeIni(const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << text;
}

TEST_F(DataSourceTest, TheWindowsDirectoryEndsInASeparator) {
    const auto source = dataSource();
    EXPECT_EQ(source->GetWindowsDir(), (root_ / "windows").string() + "/");
    EXPECT_EQ(source->DLLName(), "Velmora Utility 03");
}

TEST_F(DataSourceTest, ApplicationsReadTheirKeysOfKxINFO03) {
    const auto source = dataSource();
    const std::string windows = source->GetWindowsDir();
    EXPECT_EQ(source->GetIniDsn(nullptr, "ORDAVIA"), "");
    EXPECT_EQ(source->Error()->Number(), static_cast<std::int32_t>(0x80042E22));
    EXPECT_EQ(source->Error()->Description(), "Cannot find the file KxINFO03.INI");
    EXPECT_EQ(source->Error()->Location(), "DataSource::GetIniDsn ");

    writeIni(windows + "kxinfo03.ini",
             "[DataSource]\nORDAVIA=Provider=SQLite;Data Source=o.db\nKxADMIN=admin\nZELTRA=zeltra\n"
             "AdminHostConnectionString=host  \nBLANK=   \n");
    const struct {
        const char* application;
        const char* expected;
    } cases[] = {
        {"ordavia", "Provider=SQLite;Data Source=o.db"},
        {"KxAdmin", "admin"},
        {"zeltra", "zeltra"},
        {"AdminHost", "host"},
        {"BLANK", ""},
        {"Elsewhere", ""},
    };
    for (const auto& c : cases) {
        const auto fresh = dataSource();
        EXPECT_EQ(fresh->GetIniDsn(nullptr, c.application), c.expected) << c.application;
        if (*c.expected) continue;
        EXPECT_EQ(fresh->Error()->Number(), static_cast<std::int32_t>(0x80042E23)) << c.application;
        EXPECT_EQ(fresh->Error()->Description(),
                  std::string("Cannot find the datasource application value in KxINFO03.INI for ") + c.application);
    }
}

TEST_F(DataSourceTest, OtherFilesOfTheWindowsDirectory) {
    const auto source = dataSource();
    const std::string windows = source->GetWindowsDir();
    writeIni(windows + "Dispatch03.ini", "[KxService]\nEBOList=1,2\nBlank=   \n");
    writeIni((root_ / "elsewhere" / "Dispatch03.ini").string(), "[KxService]\nEBOList=9\n");

    EXPECT_EQ(source->GetIniInfo(nullptr, "DISPATCH03.INI", "kxservice", "eboList"), "1,2");
    EXPECT_EQ(source->GetIniInfo(nullptr, "Dispatch03.ini", "KxService", "Blank"), "") << "blanks are no error";
    EXPECT_EQ(source->GetIniInfo(nullptr, "Dispatch03.ini", "KxService", "Missing"), "");
    EXPECT_EQ(source->Error()->Number(), 0) << "nothing reported yet";

    const std::string elsewhere = (root_ / "elsewhere/Dispatch03.ini").string();
    for (const std::string& file :
         {std::string("Missing.ini"), std::string("../elsewhere/Dispatch03.ini"), elsewhere}) {
        EXPECT_EQ(source->GetIniInfo(nullptr, file, "KxService", "EBOList"), "") << file;
        EXPECT_EQ(source->Error()->Number(), static_cast<std::int32_t>(0x80042E25)) << file;
        EXPECT_EQ(source->Error()->Description(), "Cannot find the initialization file: " + file);
        EXPECT_EQ(source->Error()->Location(), "DataSource:GetIniInfo ");
    }
    // ReadIniFile reads any file, as the platform reader does, and keeps to its 254 characters.
    EXPECT_EQ(source->ReadIniFile(elsewhere, "KxService", "EBOList"), "9");
    writeIni(windows + "Long.ini", "[S]\nK=" + std::string(300, 'x') + "\n");
    EXPECT_EQ(source->ReadIniFile("Long.ini", "S", "K"), std::string(254, 'x'));
}

// The installation's keys are no INI data, whatever path names them: a file of the key folder written in
// INI form, reached by its path, through ".." and through a link in the Windows directory, reads as empty.
TEST_F(DataSourceTest, TheKeyFolderAnswersNoReader) {
    const auto source = dataSource();
    const std::string windows = source->GetWindowsDir();
    const std::filesystem::path key = win::InstallRoot::keyDirectory() / "cards.key";
    writeIni(key.string(), "[PaymentCards]\nKey=00112233\n");
    std::filesystem::create_symlink(key, windows + "cards.ini");
    for (const std::string& file : {key.string(), windows + "../keys/cards.key", windows + "cards.ini"})
        EXPECT_EQ(source->ReadIniFile(file, "PaymentCards", "Key"), "") << file;
    EXPECT_EQ(source->GetIniInfo(nullptr, "cards.ini", "PaymentCards", "Key"), "");
    EXPECT_EQ(source->GetIniInfo(nullptr, "../keys/cards.key", "PaymentCards", "Key"), "");
    EXPECT_EQ(source->Error()->Number(), static_cast<std::int32_t>(0x80042E25)) << "a path is no file of the folder";
    // The same text elsewhere reads as it is: the key folder is what is closed, not the section.
    writeIni(windows + "Copy.ini", "[PaymentCards]\nKey=00112233\n");
    EXPECT_EQ(source->ReadIniFile("Copy.ini", "PaymentCards", "Key"), "00112233");
}

// The default connection string is kept per thread, so each check runs on a thread of its own.
class DataSourceName : public ProductTest {};

TEST_P(DataSourceName, TheDatabaseNameInEachEnginesForm) {
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", db().connectionString());
    std::string answer;
    std::thread([&] {
        const auto source = dataSource();
        answer = source->GetConnectionString(nullptr);
        EXPECT_EQ(source->Error()->Number(), 0) << source->Error()->Description();
    }).join();
    // Each test's PostgreSQL database is a copy of the product template, with a name of its own.
    const std::string expected = engine() == test::Engine::SQLite
                                     ? "test.db"
                                     : vb::CStr(db().connect()->session().scalar("SELECT current_database()"));
    EXPECT_EQ(answer, db().connectionString() + ";DATABASE=" + expected);

    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", "Provider=SQLite;Data Source=/no/such.db");
    std::thread([&] {
        const auto source = dataSource();
        answer = source->GetConnectionString(nullptr);
        EXPECT_TRUE(source->Error()->Location().starts_with("DataSource:GetConnectionString "))
            << source->Error()->Location();
    }).join();
    EXPECT_EQ(answer, "");
}

KX_INSTANTIATE_ENGINE_TESTS(DataSourceName);

}  // namespace
}  // namespace kx::test
