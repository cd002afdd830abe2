#include <sys/stat.h>

#include "Platform/com/VbErrors.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::win {
using test::raisedError;
using test::TempHome;
namespace {

namespace fs = std::filesystem;

using InstallRootTest = TempHome;

TEST_F(InstallRootTest, FirstUseCreatesTheFolders) {
    fs::remove_all(root_);
    EXPECT_EQ(InstallRoot::path(), root_);
    EXPECT_EQ(InstallRoot::windowsDirectory(), root_ / "windows");
    EXPECT_EQ(InstallRoot::registryFile(), root_ / "registry.reg");
    for (const fs::path& dir :
         {InstallRoot::windowsDirectory(), InstallRoot::logDirectory(), InstallRoot::dataDirectory(),
          InstallRoot::reportDirectory(), InstallRoot::mailDirectory()}) {
        EXPECT_EQ(dir.parent_path(), root_) << dir;
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }
}

TEST_F(InstallRootTest, InitializeKeepsAnExistingRoot) {
    fs::remove_all(root_);
    InstallRoot::initialize();
    ASSERT_TRUE(fs::is_directory(root_ / "logs"));
    writeFile(root_ / "windows" / "KxINFO03.INI", "[DataSource]\n");
    InstallRoot::initialize();
    EXPECT_EQ(readFile(root_ / "windows" / "KxINFO03.INI"), "[DataSource]\n");
}

// The key folder is made with the others, owner-only, and no reader that takes a path opens a file in it:
// not the profile files (read or written, by path, through ".." or a link) nor a confined read whose
// roots include the whole installation.
TEST_F(InstallRootTest, TheKeyFolderIsClosedToThePathReaders) {
    fs::remove_all(root_);
    InstallRoot::initialize();
    const fs::path keys = InstallRoot::keyDirectory();
    EXPECT_EQ(keys, root_ / "keys");
    EXPECT_EQ(fs::status(keys).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    const fs::path key = keys / "cards.key";
    writeFile(key, "[PaymentCards]\nKey=00112233\n");
    fs::create_symlink(key, root_ / "windows" / "cards.ini");
    writeFile(root_ / "windows" / "other.ini", "[PaymentCards]\nKey=00112233\n");

    for (const fs::path& path : {key, root_ / "windows" / ".." / "keys" / "cards.key", root_ / "windows" / "cards.ini",
                                 keys / "missing.ini", keys}) {
        EXPECT_TRUE(InstallRoot::holdsKeys(path)) << path;
        EXPECT_EQ(raisedError([&] { ProfileFile(path.string()).getString("PaymentCards", "Key", "", 255); }),
                  vbErrPathFileAccess)
            << path;
        EXPECT_EQ(raisedError([&] { ProfileFile(path.string()).writeString("PaymentCards", "Key", "ff"); }),
                  vbErrPathFileAccess)
            << path;
    }
    EXPECT_EQ(raisedError([&] { ProfileFile("cards.ini").getString("PaymentCards", "Key", "", 255); }),
              vbErrPathFileAccess);
    EXPECT_EQ(readFile(key), "[PaymentCards]\nKey=00112233\n") << "nothing written";
    EXPECT_FALSE(fs::exists(keys / "missing.ini"));
    EXPECT_FALSE(InstallRoot::holdsKeys(root_ / "windows" / "other.ini"));
    EXPECT_FALSE(InstallRoot::holdsKeys(root_ / "keysake" / "x")) << "a name that only starts like the folder";
    EXPECT_EQ(ProfileFile("other.ini").getString("PaymentCards", "Key", "", 255), "00112233");

    EXPECT_EQ(Files::readConfined(key, {root_}).outcome, Files::Confined::Outside);
    EXPECT_EQ(Files::readConfined(root_ / "windows" / "cards.ini", {root_}).outcome, Files::Confined::Outside);
    EXPECT_EQ(Files::readConfined(root_ / "windows" / "other.ini", {root_}).outcome, Files::Confined::Read);
}

fs::perms permissionsOf(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

TEST_F(InstallRootTest, EverythingInTheRootIsItsOwnersOnly) {
    const mode_t saved = ::umask(022);
    fs::remove_all(root_);
    InstallRoot::initialize();
    ::umask(saved);
    for (const char* folder : {"", "windows", "logs", "data", "reports", "mail"})
        EXPECT_EQ(permissionsOf(root_ / folder), fs::perms::owner_all) << folder;

    // A root from before: readable by everyone, with a link to a file outside it.
    for (const char* folder : {"", "windows", "logs"}) fs::permissions(root_ / folder, fs::perms(0755));
    writeFile(root_ / "windows" / "KxINFO03.INI", "[DataSource]\n");
    writeFile(root_ / "registry.reg", "");
    fs::create_directories(root_ / "reports" / "old");
    writeFile(root_ / "reports" / "old" / "r.pdf", "");
    for (const char* file : {"windows/KxINFO03.INI", "registry.reg", "reports/old/r.pdf"})
        fs::permissions(root_ / file, fs::perms(0644));
    const fs::path outside = root_.parent_path() / (root_.filename().string() + "-outside");
    writeFile(outside, "");
    fs::permissions(outside, fs::perms(0644));
    fs::create_symlink(outside, root_ / "data" / "link");

    InstallRoot::restrictAccess();
    for (const char* folder : {"", "windows", "logs", "reports/old"})
        EXPECT_EQ(permissionsOf(root_ / folder), fs::perms::owner_all) << folder;
    for (const char* file : {"windows/KxINFO03.INI", "registry.reg", "reports/old/r.pdf"})
        EXPECT_EQ(permissionsOf(root_ / file), fs::perms::owner_read | fs::perms::owner_write) << file;
    EXPECT_EQ(permissionsOf(outside), fs::perms(0644)) << "a link is not followed";
    fs::remove(outside);
}

TEST_F(InstallRootTest, DefaultRootLiesInTheHomeFolder) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", root_.c_str(), 1);
    ::unsetenv("KX_HOME");
    const fs::path root = InstallRoot::path();
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(root, root_ / ".local" / "share" / "kx");
    EXPECT_TRUE(fs::is_directory(root / "windows"));
}

}  // namespace
}  // namespace kx::win
