// The class path gains the archive folder, the product's archives and the list file's lines, each only
// when the stored value lacks it as a whole entry; the folder of a setup's command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/win/Files.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/ClassPath.h"
#include "Server/kxinstutil/InstallDirectory.h"
#include "Testing/TempHome.h"

namespace kx::instutil {
namespace {

const std::string kDir = "/opt/kx/java";
// The order is part of the expectation, because the results are compared as whole strings: the
// folder first, then the three archives.
const std::string kAll =
    kDir + ";" + kDir + "/KxOrdavia.jar;" + kDir + "/kxcomwrapper03.jar;" + kDir + "/kxadmin03.jar";

TEST(ClassPathTest, AddsWhatTheOldValueLacksAsAWholeEntry) {
    struct Case {
        std::string old;
        std::vector<std::string> lines;
        std::string expected;
        const char* why;
    };
    // In the third case a plain substring search would find "a.jar" inside "/x/ba.jar" and wrongly
    // skip the line. In the last one the archive already held keeps its place at the front and is
    // not added again, while the folder and the other two archives follow in their usual order.
    const Case cases[] = {
        {"/jre/lib", {"/x/a.jar"}, "/jre/lib;" + kAll + ";/x/a.jar", "folder, archives, then the lines"},
        {"/jre/lib;" + kAll, {"/x/a.jar", "/jre/lib"}, "/jre/lib;" + kAll + ";/x/a.jar", "only what is lacking"},
        {"/x/ba.jar;" + kAll, {"a.jar"}, "/x/ba.jar;" + kAll + ";a.jar", "a.jar is not ba.jar"},
        {";/jre/lib;", {"", "/y.jar"}, "/jre/lib;" + kAll + ";/y.jar", "semicolons trimmed, empty lines add nothing"},
        {kDir + "/kxadmin03.jar",
         {},
         kDir + "/kxadmin03.jar;" + kDir + ";" + kDir + "/KxOrdavia.jar;" + kDir + "/kxcomwrapper03.jar",
         "one archive held"},
    };
    for (const Case& c : cases) EXPECT_EQ(withProductArchives(c.old, c.lines, kDir), c.expected) << c.why;
}

// The tests need a root_ of their own, since the registry and the list are real files.
class StoredClassPathTest : public test::TempHome {};

TEST_F(StoredClassPathTest, ReadsTheListFileToItsLastLineAndLeavesAMissingValueAlone) {
    win::Registry registry(root_ / "registry.reg");
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Java VM";
    // The first line ends in CR LF, so a carriage return left on the entry would show in the
    // comparison below.
    writeFile(root_ / "list.txt", "/x/one.jar\r\n/x/two.jar");  // no line break after the last line
    SetClassPath(registry, (root_ / "list.txt").string(), kDir);
    // Has to be checked before the value is written below: the call may extend a class path but
    // not create one.
    EXPECT_FALSE(registry.read(key, "Classpath")) << "no class path: nothing is written";

    registry.write(key, "Classpath", win::RegValue::string("/jre/lib"));
    SetClassPath(registry, (root_ / "list.txt").string(), kDir);
    EXPECT_EQ(registry.read(key, "Classpath")->text, "/jre/lib;" + kAll + ";/x/one.jar;/x/two.jar");
    // The launcher's file holds the same entries in the same order, but joined by ":" and closed
    // by a line break. No entry here contains a semicolon, so replacing them all touches
    // separators only.
    std::string launcher = "/jre/lib;" + kAll + ";/x/one.jar;/x/two.jar\n";
    std::replace(launcher.begin(), launcher.end(), ';', ':');
    // value_or turns a missing file into a failed comparison instead of reading an empty optional.
    EXPECT_EQ(win::Files::readText(classPathFile()).value_or(""), launcher) << "the launcher's class-path file";
    // A list file that is not there adds no lines and raises nothing. The entries from the earlier
    // list stay, though no list names them now.
    SetClassPath(registry, (root_ / "missing.txt").string(), kDir);
    EXPECT_EQ(registry.read(key, "Classpath")->text, "/jre/lib;" + kAll + ";/x/one.jar;/x/two.jar")
        << "a second setup adds nothing";
}

// The first word is the program and is passed over; the folder is what stands before the last
// separator of the file after it. Quotes hold a path with blanks together, and an unquoted
// "C:\Program Files\Kx\file.exe" is still taken whole. Both kinds of slash count as separators.
TEST(InstallDirectoryTest, TheFolderOfTheFileAfterTheProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"setup /opt/kx/bin/kxinstutil.so", "/opt/kx/bin"},
        {"\"/opt/set up/setup\" \"/opt/kx 03/bin/file\"", "/opt/kx 03/bin"},
        {"/opt/setup \"/srv/my kx/file\"", "/srv/my kx"},
        {"setup C:\\Program Files\\Kx\\file.exe", "C:\\Program Files\\Kx"},
        {"setup", ""},
        {"setup file-without-folder", ""},
    };
    for (const auto& [line, folder] : cases) EXPECT_EQ(GetInstallDirectory(line), folder) << line;
}

}  // namespace
}  // namespace kx::instutil
