/*
 * Checks the trace object through its registered names and its interface, reading the results back
 * from the event log. Because the level belongs to the process and not to an object, it is set to
 * -1 first, then the registry value is written, and only then is the object created whose
 * constructor loads it. The cases cover which operations each level lets through, the source,
 * type, category and text of the entries, and the sharing of one level between objects.
 */
#include <cstdlib>
#include <optional>

#include "Platform/com/ClassRegistry.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/References/KxTraceLog.h"
#include "Testing/TempHome.h"

namespace kx::tracelog {
namespace {

using win::RegValue;

const std::string kPoKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\PO";

class KxPOTraceTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        // The level is the process's: start each case as a new process would, with none read.
        newTrace()->SetTraceLevel(-1);
    }
    // Goes through the class registry by name, so the registration is exercised along with the
    // class.
    static std::shared_ptr<IKxPOTrace> newTrace() {
        return queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    }
    static std::vector<win::EventLogEntry> entries() { return win::EventLog().entries(); }

    // The five trace operations, each with what it answered; the entries they wrote, by event id.
    static std::string traceAll(IKxPOTrace& trace) {
        // Each answer is one digit, 0 or 1, so five calls give a five-character string that a case
        // can state whole; the order of the calls fixes the meaning of each position.
        std::string answered;
        answered += std::to_string(trace.StartPOTrace(Cat_LocalPo, "4711"));
        answered += std::to_string(trace.POReachAt(Cat_LocalPo, "4711", "parse"));
        answered += std::to_string(trace.POSendSuccess(Cat_LocalPo, "4711"));
        answered += std::to_string(trace.POSendFail(Cat_LocalPo, "4711", "no supplier"));
        answered += std::to_string(trace.TraceMessage(Type_Information, Cat_PoResponse, "free text"));
        return answered;
    }
};

// What the level lets through: start, reach, success, failure, message (1 written, 0 not).
TEST_F(KxPOTraceTest, TheLevelInTheRegistryGatesTheTraceOperations) {
    struct Case {
        const char* name;
        std::optional<RegValue> level;
        const char* written;
        std::int16_t levelAfter;
    } cases[] = {
        {"missing", std::nullopt, "00010", 0},
        {"0", RegValue::number(0), "00010", 0},
        {"1", RegValue::number(1), "10110", 1},
        {"2", RegValue::number(2), "11111", 2},
        {"65535 is -1: nothing, and the next object reads again", RegValue::number(65535), "00000", -1},
        {"65537: the low 16 bits", RegValue::number(65537), "10110", 1},
        {"a text counts as missing", RegValue::string("2"), "00010", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object made here may load the value left by the previous case, so the reset has to
        // follow its construction. The object under test is made later, once the new value is in
        // place.
        newTrace()->SetTraceLevel(-1);
        win::Registry registry;
        registry.deleteValue(kPoKey, "Trace Level");
        if (c.level) registry.write(kPoKey, "Trace Level", *c.level);
        const std::size_t before = entries().size();
        const auto trace = newTrace();
        EXPECT_EQ(traceAll(*trace), c.written);
        const std::string written = c.written;
        // A string of 10110 stands for three new entries. The count has to be taken before the
        // LogEvent call below, which adds one of its own.
        EXPECT_EQ(entries().size() - before, static_cast<std::size_t>(std::count(written.begin(), written.end(), '1')));
        // The inherited operations are never gated.
        EXPECT_EQ(trace->LogEvent(Type_Information, Cat_Unknown, ID_String, "always", ""), 1);
        // A level below 0 is read again by the next object; any other stays.
        registry.write(kPoKey, "Trace Level", RegValue::number(2));
        // The registry now holds 2, but a level of 0 or 1 already loaded stays, so the message is
        // stopped. After -1 the new object loads 2 and the message is written.
        EXPECT_EQ(newTrace()->TraceMessage(Type_Information, Cat_Unknown, "") == 1,
                  c.levelAfter < 0 || c.levelAfter >= 2)
            << "level after: " << c.levelAfter;
    }
}

TEST_F(KxPOTraceTest, EntriesUnderTheTraceSource) {
    win::Registry().write(kPoKey, "Trace Level", RegValue::number(2));
    const auto trace = newTrace();
    struct Case {
        const char* locale;
        std::uint32_t id;
        int type, category;
        std::string text;
    } cases[] = {
        {"en_US.UTF-8", 513, 8, 2, "Start PO 4711 Processing"},
        {"en_US.UTF-8", 516, 4, 2, "PO 4711  Reach at parse"},
        {"en_GB.UTF-8", 516, 4, 2, "PO 4711  Reach at parse"},
        {"en_US.UTF-8", 514, 4, 2, "PO 4711 Processing Success"},
        {"en_US.UTF-8", 515, 1, 2, "PO 4711 Processing Error no supplier"},
        {"en_US.UTF-8", 257, 4, 5, "free text"},
        {"en_GB.UTF-8", 258, 1, 2, "Res::Read Error \r\nError Code=7"},
        {"en_GB.UTF-8", 259, 1, 2, "(Res::Read) Error Code=7 \r\nDescription: bad line"},
        {"en_US.UTF-8", 259, 1, 2, "Error in Res::Read \r\nError Code = 7 \r\nDescription: bad line"},
    };
    // The locale is set before the operation and before the entry is read, and it picks the
    // wording: 259 begins with "Error in Res::Read" under en_US and with "(Res::Read) Error" under
    // en_GB.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.id));
        ::setenv("LC_ALL", c.locale, 1);
        switch (c.id) {
            case 513: trace->StartPOTrace(Cat_LocalPo, "4711"); break;
            case 514: trace->POSendSuccess(Cat_LocalPo, "4711"); break;
            case 515: trace->POSendFail(Cat_LocalPo, "4711", "no supplier"); break;
            case 516: trace->POReachAt(Cat_LocalPo, "4711", "parse"); break;
            case 257: trace->TraceMessage(Type_Information, Cat_PoResponse, "free text"); break;
            case 258: trace->LogErrorCode(Cat_LocalPo, "Res::Read", 7); break;
            case 259: trace->LogErrorDescription(Cat_LocalPo, "Res::Read", 7, "bad line"); break;
        }
        // Each operation adds one entry at level 2, so the last one is the entry just written.
        const auto entry = entries().back();
        EXPECT_EQ(entry.source, "Kx PO Trace");
        EXPECT_EQ(entry.eventId, c.id);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.category, c.category);
        EXPECT_EQ(entry.text, c.text);
    }
}

TEST_F(KxPOTraceTest, OneLevelForEveryObjectOfTheProcess) {
    win::Registry().write(kPoKey, "Trace Level", RegValue::number(2));
    const auto first = newTrace();
    const ObjectPtr second = createObject("KxTraceLog.KxPOTrace.1");
    EXPECT_EQ(callMember(second, "TraceMessage", {Variant(4), Variant(5), Variant("heard")}).rawInt(), 1);
    first->SetTraceLevel(0);
    // Level 0 is not above the message's threshold of 1, though it was set through the other
    // object. The failure on the next line has threshold -1 and passes.
    EXPECT_EQ(callMember(second, "TraceMessage", {Variant(4), Variant(5), Variant("silenced")}).rawInt(), 0);
    EXPECT_EQ(callMember(second, "POSendFail", {Variant(2), Variant("1"), Variant("still written")}).rawInt(), 1);
    // Without a source the trace operations write nothing and answer 0; the inherited ones fail.
    EXPECT_THROW(first->ResetEventSource(""), ComError);
    // The level is still 0, which lets failures through, so this 0 comes from the write and not
    // from the gate.
    EXPECT_EQ(first->POSendFail(Cat_LocalPo, "1", "lost"), 0);
    EXPECT_THROW(first->LogEvent(Type_Error, Cat_Unknown, ID_String, "lost", ""), ComError);
}

}  // namespace
}  // namespace kx::tracelog
