// What kx init writes: the default data source and the demonstration tenant, both on the embedded
// database, the web pages' pictures, and nothing that an installation already holds is replaced.
#include <gtest/gtest.h>

#include "Database/CardCipher.h"
#include "Outside/DsnLocator/DataSourceList.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Outside/Setup/InitialConfiguration.h"
#include "Outside/Setup/WebImages.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"
#include "Testing/TempHome.h"

namespace kx::setup {
namespace {

using InitialConfigurationTest = test::TempHome;

// The empty default makes a missing entry fail the comparisons below instead of passing unnoticed.
std::string defaultDataSource() { return win::ProfileFile("KxINFO03.INI").getString("DataSource", "ORDAVIA", "", 255); }

TEST_F(InitialConfigurationTest, ANewInstallationRunsOnItsEmbeddedDatabase) {
    const auto lines = InitialConfiguration::write();
    // Spelled out from the test's root, so the first check tests the path and provider themselves;
    // the later ones then compare each stored setting with the same text.
    const std::string embedded = "Provider=SQLite;Data Source=" + (root_ / "data" / "ordavia.db").string();
    EXPECT_EQ(InitialConfiguration::embeddedDatabase(), embedded);
    EXPECT_EQ(defaultDataSource(), embedded);
    EXPECT_EQ(security::TenantList::connectionString(InitialConfiguration::kDemonstrationTenant), embedded);
    EXPECT_EQ(dsnlocator::DataSourceList::connectionString("Dispatcher"), embedded) << "the dispatcher's data source";
    EXPECT_EQ(win::Registry().read("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia", "DispatcherDataSource")->text,
              "Dispatcher");
    // One line per setting; a fifth appears only when a card key was moved, and a new installation
    // has none.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.ends_with(": written")) << line;
        EXPECT_EQ(line.find("Provider="), std::string::npos) << "no connection string shown: " << line;
    }
    // The web pages' pictures: GIF files of the map's icon size (the spacer one pixel), under web/images.
    EXPECT_EQ(WebImages::folder(), root_ / "web" / "images");
    for (const auto& name : WebImages::names()) {
        const std::string gif = readFile(root_ / "web" / "images" / name);
        // 13 bytes are the six of the signature and the seven of the screen descriptor. The
        // assertion stops the test before bytes 6 and 7 are read from a shorter file.
        ASSERT_GE(gif.size(), 13u) << name;
        EXPECT_TRUE(gif.starts_with("GIF89a")) << name;
        // The GIF trailer byte 0x3B is the character ";".
        EXPECT_TRUE(gif.ends_with(";")) << name;
        // The width is stored low byte first: 15 is 0F 00, giving 15 | 0 << 8 = 15. The casts keep
        // a byte above 127 from turning negative.
        const int width = static_cast<unsigned char>(gif[6]) | static_cast<unsigned char>(gif[7]) << 8;
        EXPECT_EQ(width, name == "spacer.gif" ? 1 : 15) << name;
    }
}

// Each setting is seeded with a value that set-up itself would not write, so an overwrite shows in
// the checks that follow.
TEST_F(InitialConfigurationTest, WhatIsThereStays) {
    win::InstallRoot::initialize();
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", "Provider=SQLite;Data Source=/srv/mine.db");
    // A key set-up does not know, in the section it writes to: it shows that the neighbours of the
    // default key survive.
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ZELTRA", "keep me");
    // Id 1 is the demonstration tenant's own, so set-up meets an entry already holding the id it
    // wants to add.
    security::TenantList::addTenant(1, "Mine", "Provider=SQLite;Data Source=/srv/tenant.db");
    dsnlocator::DataSourceList::addUnlessSet("Dispatcher", "Provider=SQLite;Data Source=/srv/dispatch.db");
    // All pictures are laid down first, since a single missing one would make the pictures' line
    // say "written". One is then replaced to show that content is not compared or restored.
    WebImages::write();
    writeFile(WebImages::folder() / "icon_workflow_approved.gif", "the installation's own picture");

    for (const auto& line : InitialConfiguration::write()) EXPECT_TRUE(line.ends_with(": kept")) << line;
    EXPECT_EQ(readFile(WebImages::folder() / "icon_workflow_approved.gif"), "the installation's own picture");
    EXPECT_EQ(defaultDataSource(), "Provider=SQLite;Data Source=/srv/mine.db");
    EXPECT_EQ(win::ProfileFile("KxINFO03.INI").getString("DataSource", "ZELTRA", "", 255), "keep me");
    EXPECT_EQ(security::TenantList::connectionString(1), "Provider=SQLite;Data Source=/srv/tenant.db");
    EXPECT_EQ(dsnlocator::DataSourceList::connectionString("Dispatcher"),
              "Provider=SQLite;Data Source=/srv/dispatch.db");
}

// An older installation kept the card key in KxINFO03.INI; kx init moves it, value unchanged, to the key
// folder the cipher reads, and a key already there stays the one in use, the moved one kept beside it.
TEST_F(InitialConfigurationTest, AnOlderInstallationsCardKeyMovesToTheKeyFolder) {
    // Two different keys of equal length, so a mix-up between the key in use and the one set aside
    // is visible.
    const std::string key(64, 'a'), other(64, 'b');
    win::InstallRoot::initialize();
    win::ProfileFile ini("KxINFO03.INI");
    ini.writeString("PaymentCards", "Key", key);
    const auto lines = InitialConfiguration::write();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "KxINFO03.INI [PaymentCards] Key: moved to " + db::CardCipher::keyFile().string());
    EXPECT_EQ(readFile(db::CardCipher::keyFile()), key + "\n");
    // Only the owner may read or write the key file; the mask leaves the file type out of the
    // comparison.
    EXPECT_EQ(std::filesystem::status(db::CardCipher::keyFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Key was the section's only entry, so the section goes with it; DataSource is there because
    // the same run wrote the default data source.
    EXPECT_TRUE(ini.sectionNames() == std::vector<std::string>{"DataSource"}) << "the section is gone";
    EXPECT_EQ(db::CardCipher::open(db::CardCipher::seal("4111", "t:1:c"), "t:1:c"), "4111") << "the key works there";
    // The first run removed the INI entry, so the fifth line is absent from the second.
    EXPECT_EQ(InitialConfiguration::write().size(), 4u) << "nothing left to move";

    // The key file now exists with another value, so this key goes to the ".from-ini" file beside
    // it. The second entry, Other, keeps the section from being deleted when Key is removed.
    ini.writeString("PaymentCards", "Key", other);
    ini.writeString("PaymentCards", "Other", "stays");
    EXPECT_EQ(InitialConfiguration::write().back(),
              "KxINFO03.INI [PaymentCards] Key: moved to " + db::CardCipher::keyFile().string() +
                  ".from-ini; it differs from the key in use, " + db::CardCipher::keyFile().string() +
                  ", so cards sealed under it will not open until one key is chosen: see \"The card key set aside\" "
                  "in README.md");
    EXPECT_EQ(readFile(db::CardCipher::keyFile()), key + "\n") << "the key in use stays";
    EXPECT_EQ(readFile(db::CardCipher::keyFile().string() + ".from-ini"), other + "\n");
    EXPECT_EQ(ini.getString("PaymentCards", "Key", "", 255), "");
    EXPECT_EQ(ini.getString("PaymentCards", "Other", "", 255), "stays");
}

// Six processes run the whole set-up on one root at the same time, and each setting may be
// reported as written by just one of them.
TEST_F(InitialConfigurationTest, ConcurrentSetupsWriteEachSettingOnce) {
    win::InstallRoot::initialize();
    inProcesses(6, [&](int i) {
        const auto lines = InitialConfiguration::write();
        // Results cross the process boundary as empty marker files, because a counter in a child's
        // memory would not reach the parent. "written2.4" means that process 4 reported the third
        // line as written.
        for (std::size_t n = 0; n < lines.size(); ++n)
            if (lines[n].ends_with(": written"))
                writeFile(root_ / ("written" + std::to_string(n) + "." + std::to_string(i)), "");
    });
    std::size_t written[4] = {0, 0, 0, 0};
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        const std::string name = entry.path().filename().string();
        // Character 7 follows the seven letters of "written": for "written2.4" it is '2', and '2'
        // - '0' gives index 2. No card key is present, so the lines number four and the index
        // stays within the array.
        if (name.starts_with("written")) ++written[name[7] - '0'];
    }
    // A count of 0 would mean that no process claimed the setting, and 2 or more that several
    // believed they wrote it.
    EXPECT_EQ(written[0], 1u) << "the default data source";
    EXPECT_EQ(written[1], 1u) << "the demonstration tenant";
    EXPECT_EQ(written[2], 1u) << "the dispatcher's data source";
    EXPECT_EQ(written[3], 1u) << "the web pages' pictures";
    const std::string ini = readFile(root_ / "windows" / "KxINFO03.INI");
    // The whole file is compared, so a doubled section, a repeated key or a half-written line
    // would fail here even if the lookup still worked.
    EXPECT_EQ(ini, "[DataSource]\nORDAVIA=" + InitialConfiguration::embeddedDatabase() + "\n");
    EXPECT_EQ(security::TenantList::connectionString(InitialConfiguration::kDemonstrationTenant),
              InitialConfiguration::embeddedDatabase());
}

}  // namespace
}  // namespace kx::setup
