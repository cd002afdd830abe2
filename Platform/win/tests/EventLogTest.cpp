#include <fstream>

#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/InstallRoot.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::win {
using test::TempHome;
namespace {

namespace fs = std::filesystem;

using EventLogTest = TempHome;

// An entry's line breaks are real line ends, the entry going on after a tab; every other control
// character stays an escape, so a line that starts with a tab can only be an entry's next line.
TEST_F(EventLogTest, EntriesAndTheirLines) {
    const EventLog log;
    EXPECT_EQ(log.file(), InstallRoot::logDirectory() / "Application.log");
    log.report(EventLog::Error, "Kx Component", 258, "Error in Req::Save \r\nError Code = 5", 2);
    log.report(EventLog::Information, "Kx PO Trace", 257, "tab\there, back\\slash, \\n literal");
    log.report(0, "KxUtility03", 0, "");
    log.report(EventLog::Warning, "src", 3, "lone\nfeed, lone\rreturn, \r\r\n\r\n", 1, {0xAB});

    const std::string text = readFile(log.file());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_NE(text.find("\terror\tKx Component\t258\t2\tError in Req::Save \n\tError Code = 5\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tlone\\nfeed, lone\\rreturn, \\r\n\t\n\t\tAB\n"), std::string::npos) << text;

    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, EventLog::Error);
    EXPECT_EQ(entries[0].source, "Kx Component");
    EXPECT_EQ(entries[0].eventId, 258u);
    EXPECT_EQ(entries[0].category, 2);
    EXPECT_EQ(entries[0].text, "Error in Req::Save \r\nError Code = 5");
    EXPECT_EQ(entries[1].text, "tab\there, back\\slash, \\n literal");
    EXPECT_EQ(entries[2].type, 0);
    EXPECT_EQ(entries[2].text, "");
    EXPECT_EQ(entries[3].text, "lone\nfeed, lone\rreturn, \r\r\n\r\n");
    EXPECT_EQ(entries[3].data, std::vector<std::uint8_t>{0xAB});
    EXPECT_EQ(entries[0].time.size(), 19u);  // YYYY-MM-DD HH:MM:SS
}

TEST(EventLog, TypeNames) {
    const struct {
        int type;
        const char* name;
    } cases[] = {{1, "error"},         {2, "warning"},        {4, "information"}, {0, "success"},
                 {8, "audit success"}, {16, "audit failure"}, {7, "7"},           {-1, "-1"}};
    for (const auto& c : cases) EXPECT_EQ(EventLog::typeName(c.type), c.name) << c.type;
}

TEST_F(EventLogTest, LogsByNameAndRefusesPaths) {
    EventLog("System").report(EventLog::Warning, "src", 1, "w");
    EXPECT_EQ(EventLog("System").entries().size(), 1u);
    EXPECT_TRUE(EventLog().entries().empty());
    for (const char* bad : {"", "../Application", "logs/x", "a\\b", ".."})
        EXPECT_EQ(test::raisedError([&] { EventLog{bad}; }), 5) << bad;
}

TEST_F(EventLogTest, SyslogCopyWhenConfigured) {
    ::setenv("KX_SYSLOG", "1", 1);
    EventLog().report(EventLog::Error, "kxwin_tests", 1, "syslog copy\nsecond line");
    ::unsetenv("KX_SYSLOG");
    EXPECT_EQ(EventLog().entries().size(), 1u);
}

TEST_F(EventLogTest, ConcurrentProcessesKeepEntriesWhole) {
    constexpr int kProcesses = 4, kEntries = 200;
    const std::string longText(3000, 'x');
    inProcesses(kProcesses, [&](int p) {
        const EventLog log;
        for (int i = 0; i < kEntries; ++i)
            log.report(EventLog::Information, "p" + std::to_string(p), static_cast<std::uint32_t>(i), longText);
    });
    const auto entries = EventLog().entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kProcesses * kEntries));
    for (const EventLogEntry& e : entries) ASSERT_EQ(e.text, longText);
}

TEST_F(EventLogTest, AnEntryGoesInWholeOrNotAtAll) {
    const EventLog log;
    log.report(EventLog::Information, "src", 1, "before");
    const auto size = fs::file_size(log.file());
    // The disk fills half-way through the next entry: it is refused and leaves no part behind.
    const int status = underFileSizeLimit(size + 20, true, [&] {
        try {
            log.report(EventLog::Error, "src", 2, std::string(200, 'y'));
        } catch (const ComError& e) {
            if (e.number() == vbErrPathFileAccess) ::_exit(3);
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the short write is reported";
    EXPECT_EQ(fs::file_size(log.file()), size);

    // An entry torn by a crash mid-write: the next one starts a line of its own, and reading goes past it.
    std::ofstream(log.file(), std::ios::app) << "2026-01-01 10:00:00\terror\tsr";
    log.report(EventLog::Information, "src", 4, "after");
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "before");
    EXPECT_EQ(entries[1].text, "after");
    EXPECT_EQ(entries[1].eventId, 4u);
}

TEST_F(EventLogTest, ControlCharactersAreWrittenAsEscapes) {
    const std::string text = std::string("bell\a esc\x1B[31m nul") + '\0' + "end \x7F \\x41 caf\xC3\xA9";
    const EventLog log;
    log.report(EventLog::Warning, std::string("src\x1B", 4), 1, text);
    const std::string raw = readFile(log.file());
    EXPECT_EQ(std::count_if(
                  raw.begin(), raw.end(),
                  [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }),
              0)
        << raw;
    EXPECT_NE(raw.find("bell\\x07 esc\\x1B[31m nul\\x00end \\x7F \\\\x41 caf\xC3\xA9"), std::string::npos) << raw;
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, text);
    EXPECT_EQ(entries[0].source, std::string("src\x1B", 4));
    EXPECT_EQ(fs::status(log.file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(EventLogTest, RawDataTravelsAsHexAfterTheText) {
    const EventLog log;
    log.report(EventLog::Error, "Kx Component", 258, "Error in X", 2, {0xFB, 0xFF, 0xFF, 0xFF});
    log.report(EventLog::Information, "Kx Component", 257, "no data", 1);
    EXPECT_NE(readFile(log.file()).find("\tError in X\tFBFFFFFF\n"), std::string::npos);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "Error in X");
    EXPECT_EQ(entries[0].data, (std::vector<std::uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(entries[1].data.empty());
}

}  // namespace
}  // namespace kx::win
