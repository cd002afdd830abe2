/*
 * Exercises the event log component from its creation by name to the entries it leaves in the log.
 * The cases call it through its interface or, as a script would, by member name, then read the log
 * back and compare source, type, category, text and raw data. They tell three outcomes apart: 1
 * for a written entry, 0 for a log that cannot be written, and a raised kxStatusFail for a missing
 * source or unusable strings. The log is expected to be empty when a case starts, since some look
 * at its first entry or at its being empty.
 */
#include <cstdlib>
#include <filesystem>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/win/EventLog.h"
#include "Server/KxRegLog/MessageTable.h"
#include "Server/References/KxRegLog.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::reglog {
namespace {

using test::raisedError;

// The locale the log's reader has, for one case.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale) {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer getenv returned. LC_ALL is also the first variable readerLanguage looks at, so
        // setting it overrides whatever LC_MESSAGES or LANG hold.
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        ::setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocale() {
        // An LC_ALL that was unset before is removed again rather than left empty; the optional
        // keeps those two states apart.
        if (saved_) ::setenv("LC_ALL", saved_->c_str(), 1);
        else ::unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> saved_;
};

class KxEventLogTest : public test::TempHome {
protected:
    std::shared_ptr<IKxEventLog> newLog() { return queryInterface<IKxEventLog>(createObject("KxRegLog.KxEventLog")); }
    // Reads the log anew on each call, so a result taken before a write does not show that write.
    static std::vector<win::EventLogEntry> entries() { return win::EventLog().entries(); }
};

Variant arrayOf(const VariantList& items) { return Variant(SafeArray::ofVariants(items)); }

TEST_F(KxEventLogTest, ErrorEntriesInBothLanguages) {
    struct Case {
        const char* locale;
        std::int32_t code;
        bool description;
        std::string text;
    } cases[] = {
        {"en_US.UTF-8", -5, false, "Error in Req::Save \r\nError Code = -5"},
        {"en_GB.UTF-8", -5, false, "Req::Save Error \r\nError Code=-5"},
        {"en_US.UTF-8", 5, true, "Error in Req::Save \r\nError Code = 5 \r\nDescription: no row"},
        {"en_GB.UTF-8", 5, true, "(Req::Save) Error Code=5 \r\nDescription: no row"},
    };
    // One object serves all four cases while the locale changes between them, so the language has
    // to be chosen at each write, not when the object is created.
    const auto log = newLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        const ScopedLocale locale(c.locale);
        const std::int32_t status = c.description ? log->LogErrorDescription(Cat_LocalPo, "Req::Save", c.code, "no row")
                                                  : log->LogErrorCode(Cat_LocalPo, "Req::Save", c.code);
        EXPECT_EQ(status, 1);
        const auto entry = entries().back();
        EXPECT_EQ(entry.source, "Kx Component");
        EXPECT_EQ(entry.type, win::EventLog::Error);
        // The call without a description uses message 258 with two places, the one with a
        // description message 259 with three.
        EXPECT_EQ(entry.eventId, c.description ? 259u : 258u);
        EXPECT_EQ(entry.category, 2);
        EXPECT_EQ(entry.text, c.text);
        // The error code is also stored as four bytes, lowest first. Converting to unsigned
        // beforehand gives the shifts a plain bit pattern for negative codes too.
        const auto u = static_cast<std::uint32_t>(c.code);
        EXPECT_EQ(entry.data, (std::vector<std::uint8_t>{std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                                         std::uint8_t(u >> 24)}));
    }
    // The first case's -5 is 0xFFFFFFFB, hence FB first. Spelling the bytes out checks the order
    // independently of the shifts above.
    EXPECT_EQ(entries()[0].data, (std::vector<std::uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
    // The two languages' names for category 5 differ by a single capital letter, so a mixed-up
    // language shows here as well.
    EXPECT_EQ(componentMessages().categoryName(5, MessageLanguage::UnitedStates), "PO response service");
    EXPECT_EQ(componentMessages().categoryName(4, MessageLanguage::UnitedKingdom), "Price etc Service");
}

// Only plain string elements are insertion strings; what is not a one-dimensional array fails and writes
// nothing.
TEST_F(KxEventLogTest, ReportEventTakesTheStringsOfAnArray) {
    Variant twoDimensions(SafeArray(vtVariant, {{0, 2}, {0, 2}}));
    std::string referenced = "by reference";
    Variant referencedString(referenced);
    // The number in the middle is skipped without leaving a gap: "third" fills %2, not %3.
    Variant arrayOfThree = arrayOf({Variant("first"), Variant(42), Variant("third")});
    struct Case {
        const char* name;
        Variant msgs;
        std::int32_t raised;
        std::string text;
    } cases[] = {
        {"string, number, string", arrayOfThree, 0, "Error in first \r\nError Code = third"},
        {"the same array by reference", Variant::byRef(arrayOfThree), 0, "Error in first \r\nError Code = third"},
        {"a string by reference takes no place",
         arrayOf({Variant::byRef(referencedString), Variant("a"), Variant("b")}), 0, "Error in a \r\nError Code = b"},
        {"empty array", Variant(SafeArray(vtVariant, {{0, 0}})), 0, "Error in %1 \r\nError Code = %2"},
        {"a plain string", Variant("text"), kxStatusFail, ""},
        {"two dimensions", twoDimensions, kxStatusFail, ""},
    };
    const auto log = newLog();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken per case because entries of earlier cases stay in the log.
        const std::size_t before = entries().size();
        EXPECT_EQ(raisedError([&] { log->ReportEvent(Type_Error, Cat_Unknown, ID_ErrorCode, c.msgs, ""); }), c.raised);
        const auto after = entries();
        ASSERT_EQ(after.size(), before + (c.raised ? 0 : 1));
        // After a raised error the last entry, if there is one, belongs to an earlier case, so its
        // text says nothing about this one.
        if (!c.raised) {
            EXPECT_EQ(after.back().text, c.text);
        }
    }
}

TEST_F(KxEventLogTest, WithoutASourceNothingIsWrittenUntilAResetSucceeds) {
    const auto log = newLog();
    for (const char* bad : {"", "Kx\\Component", "Kx\nComponent"})
        EXPECT_EQ(raisedError([&] { log->ResetEventSource(bad); }), kxStatusFail) << bad;
    // A new log starts with the source "Kx Component"; the failed resets above have taken it away,
    // and writes are refused rather than made under the old name.
    EXPECT_EQ(raisedError([&] { log->LogEvent(Type_Information, Cat_Unknown, ID_String, "lost", ""); }), kxStatusFail);
    EXPECT_EQ(raisedError([&] { log->LogErrorCode(Cat_Unknown, "X", 1); }), kxStatusFail);
    EXPECT_TRUE(entries().empty());

    // The same object recovers: a valid name is enough, without creating a new log.
    EXPECT_EQ(log->ResetEventSource("Kx Dispatch"), 0);
    EXPECT_EQ(log->LogEvent(Type_Warnning, Cat_MarketPo, ID_String, "kept", "raw"), 1);
    const auto entry = entries().back();
    EXPECT_EQ(entry.source, "Kx Dispatch");
    EXPECT_EQ(entry.type, win::EventLog::Warning);
    EXPECT_EQ(entry.category, 3);
    EXPECT_EQ(entry.text, "kept");
    // The raw data is the string's three bytes, with no terminator added.
    EXPECT_EQ(entry.data, (std::vector<std::uint8_t>{'r', 'a', 'w'}));
}

// A log the entry cannot go into answers the success status 0, as the platform's refused write does.
TEST_F(KxEventLogTest, ALogThatCannotBeWrittenAnswersZero) {
    std::filesystem::create_directories(root_ / "logs" / "Application.log");  // a folder where the file would be
    const auto log = newLog();
    // An unwritable log is reported by the return value, whereas a missing source raises an error;
    // a caller has to handle both.
    EXPECT_EQ(log->LogEvent(Type_Error, Cat_Unknown, ID_String, "nowhere", ""), 0);
    EXPECT_EQ(log->LogErrorDescription(Cat_LocalPo, "X", 1, "nowhere"), 0);
}

TEST_F(KxEventLogTest, ScriptsCallItByName) {
    const ObjectPtr log = createObject("KxRegLog.KxEventLog.1");
    // Scripts pass bare numbers: 257 is the message whose whole text is "%1", so the string comes
    // out unchanged in either language.
    EXPECT_EQ(callMember(log, "LogEvent", {Variant(4), Variant(5), Variant(257), Variant("from a script"), Variant("")})
                  .rawInt(),
              1);
    EXPECT_EQ(entries().back().text, "from a script");
    // A plain string in place of the array fails by name just as it does through the interface.
    EXPECT_EQ(raisedError([&] {
                  callMember(log, "ReportEvent", {Variant(1), Variant(1), Variant(257), Variant("x"), Variant("")});
              }),
              kxStatusFail);
}

}  // namespace
}  // namespace kx::reglog
