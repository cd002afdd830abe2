// The order-response reader: the records' substitutions for empty values, a document read into the
// records the intake receives, the documents it refuses (with the one event and nothing handed over),
// hostile documents and references, and a reader serving several documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Server/KxPOResDeserializer/POResponseHeader.h"
#include "Server/KxPOResDeserializer/POResponseItems.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Server/References/KxTraceLog.h"
#include "Server/References/KxUtility03.h"
#include "Testing/RecordingCollector.h"
#include "Testing/RecordingTrace.h"
#include "Testing/ScopedClass.h"
#include "Testing/ScopedHome.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;
using poresdeserializer::POResponseHeader;
using poresdeserializer::POResponseItems;

// Price, variance, error and note elements stand beside BaseItemDetail, so callers append them to
// base() within inner.
std::string line(const std::string& inner) { return "<OrderResponseDetail>" + inner + "</OrderResponseDetail>"; }

// more lands inside BaseItemDetail, where MaxBackOrderQuantity belongs. The arguments are pasted
// in as raw XML, so a caller escapes an ampersand itself.
std::string base(const std::string& num, const std::string& qty = "10", const std::string& more = "") {
    return "<BaseItemDetail><LineItemNum>" + num +
           "</LineItemNum><SupplierPartNum><PartNum><PartID>SG-9</PartID>"
           "<PartIDExt>L</PartIDExt></PartNum></SupplierPartNum><Quantity><Qty>" +
           qty + "</Qty><UnitOfMeasure><UOM>EA</UOM></UnitOfMeasure></Quantity>" + more + "</BaseItemDetail>";
}

// Has an account and a supplier reference but no buyer reference, which lets a test see how an
// absent one reads. Without a summary or an issue date the element is left out altogether, while
// the line list is there even when it has no lines.
std::string document(const std::string& lines, const std::string& summary = "", const std::string& issued = "") {
    return "<OrderResponse><OrderResponseHeader><ActionRequestOrNotification>AcceptedAsIs"
           "</ActionRequestOrNotification>" +
           issued +
           "<OrderReference><AccountCode><Reference><RefNum>ACC-1</RefNum><RefDate>2000-03-15</RefDate></Reference>"
           "</AccountCode><SupplierRefNum><Reference><RefNum>S-77</RefNum></Reference></SupplierRefNum>"
           "</OrderReference><SupplierNote>Two weeks</SupplierNote><OrderCurrency>EUR</OrderCurrency>"
           "</OrderResponseHeader>" +
           summary + "<ListOfOrderResponseDetail>" + lines + "</ListOfOrderResponseDetail></OrderResponse>";
}

// Goes through the dispatch table by name, as the intake and the processing do, so the substitutes
// for empty values show in the result.
Variant prop(const ObjectPtr& o, const char* name) { return getProperty(o, name); }

// Puts recorders in place of the trace and the intake, so a test can look at what the reader
// reported and what it handed over. The framework makes a new fixture for each test, and nothing
// recorded passes from one test to the next.
class POResDeserializerTest : public ::testing::Test {
protected:
    // The folder must exist before a test can write a response file into it.
    void SetUp() override { fs::create_directories(home_.path() / "responses"); }
    // Reads the document with a new reader (or the one given); the event written, "" for none.
    std::string read(const std::string& xml, std::shared_ptr<IPOResDeserializer> reader = nullptr) {
        if (!reader) reader = queryInterface<IPOResDeserializer>(createObject(kReader));
        // The recorders outlive a read, so the last event and the last lines are cleared first;
        // otherwise a refused document would seem to have handed over the lines of the one before.
        // The trace messages are not cleared, so a test that compares the whole list can read only
        // one document.
        trace_->events.clear();
        collector_->items = nullptr;
        reader->Deserialize(xml, "REF-1", "", "");
        // Gives only the last event; a test that needs to know there was exactly one counts them
        // itself.
        return trace_->events.empty() ? "" : trace_->events.back();
    }
    // Positions count from 1. The lines must have been handed over, since items is null after a
    // refused document.
    ObjectPtr lineOf(std::int32_t position) {
        return getProperty(collector_->items, "Item", {Variant(position)}).rawObject();
    }

    static constexpr const char* kReader = "KxPOResDeserializer03.POResDeserializer";
    ScopedHome home_;
    std::shared_ptr<RecordingTrace> trace_ = std::make_shared<RecordingTrace>();
    std::shared_ptr<RecordingCollector> collector_ = std::make_shared<RecordingCollector>();
    // Members are built in the order declared, so the two registrations have to follow the
    // recorders they are given. They are also destroyed before them.
    ScopedClass traceClass_ = ScopedClass::instance("KxTraceLog.KxPOTrace", trace_);
    ScopedClass collectorClass_ = ScopedClass::instance("KxPOResAck03.POResCollector", collector_);
};

TEST(POResponseRecords, EmptyValuesReadAsEachPropertySays) {
    const auto header = std::make_shared<POResponseHeader>();
    EXPECT_TRUE(prop(header, "TaxAmount").isEmpty()) << "no substitution";
    // Checks the type because Empty would also convert to 0 and so pass a check of the value
    // alone.
    EXPECT_EQ(prop(header, "Status").vt(), vtI2);
    letProperty(header, "Status", Variant(""));
    EXPECT_EQ(vb::CLng(prop(header, "Status")), 0) << "the empty text reads 0, not ''";
    letProperty(header, "POIssueDate", Variant(""));
    // Text was written, but the empty text counts as unset, so a date property reads as an object
    // reference to nothing.
    EXPECT_TRUE(prop(header, "POIssueDate").isNothing());
    EXPECT_EQ(vb::CStr(prop(header, "OrderError")), "");
    letProperty(header, "CurrencyCode", Variant("EUR"));
    EXPECT_EQ(vb::CStr(prop(header, "currencycode")), "EUR") << "names without regard to case";

    const auto items = std::make_shared<POResponseItems>();
    // Neither line has a key; the second Add succeeds because an empty key is passed on as missing
    // and not as a duplicate.
    const ObjectPtr first = callMember(items, "Add").rawObject();
    const ObjectPtr second = callMember(items, "Add").rawObject();
    EXPECT_EQ(vb::CLng(prop(items, "Count")), 2);
    // Compares pointers: Item must give back the very record Add returned, or values filled in
    // afterwards would be lost to whoever reads the list.
    EXPECT_EQ(getProperty(items, "Item", {Variant(1)}).rawObject(), first);
    struct Case {
        const char* property;
        Variant written;  // Empty: never written
        std::string read;
    };
    // LineItemNum is read as Val reads text: "10" gives 10, while "A1" does not start with a digit
    // and gives 0. The price 12.5 was stored as a number and comes back untouched, because the
    // Zero rule acts only on an empty value.
    const Case cases[] = {
        {"UOMCode", Variant("  EA "), "EA"}, {"LineItemNum", Variant("10"), "10"},
        {"LineItemNum", Variant("A1"), "0"}, {"SuppplierNote", Variant(""), ""},
        {"SuppplierNote", Variant(), ""},    {"TaxAmount", Variant(), "0"},
        {"BackOrderQty", Variant(), "0"},    {"SupplierUnitPrice", Variant(12.5), "12.5"},
    };
    for (const Case& c : cases) {
        // A new record for each row, since the unset rows need a property that no earlier row has
        // written.
        const auto record = std::make_shared<poresdeserializer::POResponseItem>();
        if (!c.written.isEmpty()) letProperty(record, c.property, c.written);
        EXPECT_EQ(vb::CStr(prop(record, c.property)), c.read) << c.property;
    }
    // The type depends on the state: the unset number is the substitute, a 16-bit 0, while the
    // stored "10" becomes a Double 10. A caller therefore converts the value and does not rely on
    // its type.
    EXPECT_EQ(prop(first, "LineItemNum").vt(), vtI2);
    letProperty(second, "LineItemNum", Variant("10"));
    EXPECT_EQ(prop(second, "LineItemNum").vt(), vtR8);
    // Removal closes the gap, so the second line moves from position 2 to 1.
    callMember(items, "Remove", {Variant(1)});
    EXPECT_EQ(getProperty(items, "Item", {Variant(1)}).rawObject(), second);
}

TEST_F(POResDeserializerTest, ADocumentBecomesTheRecordsTheIntakeReceives) {
    // The first line fills nearly every element and the second leaves most out, so values and
    // substitutes are seen side by side. The price " 12 .5" has blanks before and inside it and
    // must read 12.5, and the extra attribute x must not disturb the currency. In the second line
    // the unit "Other" means that the real one, Pallet, stands in UOMOther. The line break and
    // blanks between the two must not count as a line.
    const std::string lines =
        line(base("1", "10", "<MaxBackOrderQuantity><Quantity><Qty>2</Qty></Quantity></MaxBackOrderQuantity>") +
             "<BuyerExpectedUnitPrice><Price><UnitPrice>5</UnitPrice></Price></BuyerExpectedUnitPrice>"
             "<SupplierExpectedUnitPrice><Price><UnitPrice Currency=\"EUR\" x=\"1\"> 12 .5</UnitPrice></Price>"
             "</SupplierExpectedUnitPrice><VarianceQuantity><OrderedQtyDifference>-2</OrderedQtyDifference>"
             "</VarianceQuantity><PriceErrorInfo><ErrorInfo><CompletionCode>23</CompletionCode></ErrorInfo>"
             "</PriceErrorInfo><SupplierNote>new price</SupplierNote>") +
        "\n  " +
        line(
            "<BaseItemDetail><LineItemNum>2</LineItemNum><Quantity><Qty>1</Qty><UnitOfMeasure><UOM>Other</UOM>"
            "<UOMOther>Pallet</UOMOther></UnitOfMeasure></Quantity></BaseItemDetail>"
            "<SupplierExpectedUnitPrice><Price><UnitPrice>3</UnitPrice></Price></SupplierExpectedUnitPrice>");
    // A completion code of 0 is still handed over, as "0"; that keeps it apart from a response
    // without a summary, whose OrderError reads "".
    const std::string summary =
        "<OrderResponseSummary><OrderResponseErrorInfo><ErrorInfo><CompletionCode>0</CompletionCode></ErrorInfo>"
        "</OrderResponseErrorInfo></OrderResponseSummary>";
    EXPECT_EQ(read(document(lines, summary, "<POIssuedDate>20000315T10:30:00</POIssuedDate>")), "");
    EXPECT_EQ(collector_->refId, "REF-1");
    const ObjectPtr h = collector_->header;
    // Stops the test when no header arrived, as the checks below would all read from a null
    // object.
    ASSERT_TRUE(h);
    // Status has the Zero rule, yet the supplier's word comes through as text, because only an
    // empty value is replaced.
    EXPECT_EQ(vb::CStr(prop(h, "Status")), "AcceptedAsIs");
    EXPECT_EQ(vb::CStr(prop(h, "POIssueDate")), "2000/03/15 10:30:00");
    EXPECT_EQ(vb::CStr(prop(h, "AccountNumber")), "ACC-1");
    EXPECT_EQ(vb::CStr(prop(h, "AccountDate")), "2000-03-15") << "a reference date is not reformatted";
    EXPECT_EQ(vb::CStr(prop(h, "SupplierReferenceNumber")), "S-77");
    EXPECT_EQ(vb::CStr(prop(h, "BuyerReferenceNumber")), "") << "an absent reference";
    EXPECT_EQ(vb::CStr(prop(h, "SupplierNote")), "Two weeks");
    EXPECT_EQ(vb::CStr(prop(h, "CurrencyCode")), "EUR");
    EXPECT_EQ(vb::CStr(prop(h, "OrderError")), "0");

    ASSERT_EQ(vb::CLng(prop(collector_->items, "Count")), 2) << "white space between lines is no line";
    struct Expected {
        const char* property;
        std::string first, second;
    };
    // Where the second line has no element, an amount reads "0" and a text reads "", each by its
    // rule in the line's property table.
    const Expected expected[] = {
        {"LineItemNum", "1", "2"},
        {"SupplierPartNum", "SG-9", ""},
        {"SupplierPartExt", "L", ""},
        {"OrderQty", "10", "1"},
        {"BackOrderQty", "2", "0"},
        {"UOMCode", "EA", "Pallet"},
        {"BuyerUnitPrice", "5", "0"},
        {"SupplierUnitPrice", "12.5", "3"},
        {"SupplierUnitPriceCurrency", "EUR", ""},
        {"VarianceQty", "-2", "0"},
        {"PriceError", "23", ""},
        {"AvailabilityError", "", ""},
        {"SuppplierNote", "new price", ""},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(vb::CStr(prop(lineOf(1), e.property)), e.first) << e.property;
        EXPECT_EQ(vb::CStr(prop(lineOf(2), e.property)), e.second) << e.property;
    }
    // Texts and order are compared exactly, spelling included, so a changed trace message in the
    // reader needs the same change here. The load message is expected twice for one document.
    const std::vector<std::string> traced = {"Begin Executing Parser", "Loaded the Document from xml sucessfully",
                                             "Loaded the Document from xml sucessfully",
                                             "Data for all trasfered from Document to POResponse Object",
                                             "Exiting the deserailizer module"};
    EXPECT_EQ(trace_->messages, traced);
}

TEST_F(POResDeserializerTest, IssueDatesSummariesAndEmptyLists) {
    struct Case {
        const char* issued;
        std::string date;
    };
    // The expected dates follow from cutting the text at fixed positions: characters 1 to 4, 5 to
    // 6 and 7 to 8 make the date, 10 to 11, 13 to 14 and 16 to 17 the time, and the separators are
    // added whatever was found. For 2000-03-15 that gives 2000, -0 and 3-, skips the 1 in ninth
    // place and takes the 5 as the hour. A missing date leaves only the separators.
    const Case dates[] = {{"<POIssuedDate>20000315T10:30:00</POIssuedDate>", "2000/03/15 10:30:00"},
                          {"<POIssuedDate>20000315</POIssuedDate>", "2000/03/15 ::"},
                          {"<POIssuedDate>2000-03-15</POIssuedDate>", "2000/-0/3- 5::"},
                          {"", "// ::"}};
    for (const Case& c : dates) {
        // Must stop on a refusal: read() has set items to null, and the count below would be asked
        // of nothing.
        ASSERT_EQ(read(document("", "", c.issued)), "") << c.issued;
        EXPECT_EQ(vb::CStr(prop(collector_->header, "POIssueDate")), c.date) << c.issued;
        // An empty list is accepted and handed over with no lines, whereas a response that lacks
        // the list element is refused.
        EXPECT_EQ(vb::CLng(prop(collector_->items, "Count")), 0) << "an empty list hands over no line";
        EXPECT_EQ(vb::CStr(prop(collector_->header, "OrderError")), "") << "no summary";
    }
}

// Each refused document writes one event (type 4, category 5, id 257) and hands nothing over.
TEST_F(POResDeserializerTest, RefusedDocuments) {
    fs::create_directories(home_.path() / "outside");
    // The file really exists, so the external entity that names it is refused although there is
    // something to read.
    const fs::path canary = home_.path() / "outside" / "canary.txt";
    std::ofstream(canary) << "secret";
    std::ofstream(home_.path() / "responses" / "good.xml") << document(line(base("1")));
    // Holds the same document as good.xml, so only its folder can be the reason for refusing it.
    std::ofstream(home_.path() / "outside" / "bad.xml") << document(line(base("1")));
    // Each turn wraps what is there in one more element. The result is well formed, so its depth
    // is all that can refuse it.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep = "<a>" + deep + "</a>";
    // One more than the 32,767 lines allowed. The elements have no BaseItemDetail either, so the
    // event expected for them shows that the count is checked before any line is read.
    std::string many;
    for (int i = 0; i < 32768; ++i) many += "<x/>";
    // Type, category and id come first, then the message. The blank at the end belongs to it: the
    // check of the oversized document compares the whole event.
    const std::string cannotLoad = "4/5/257 Could not load POResponse xml sucessfully ";
    struct Case {
        const char* what;
        std::string xml;
        std::string event;  // its start
    };
    const Case cases[] = {
        {"a price with a thousands separator",
         document(line(
             base("1") +
             "<SupplierExpectedUnitPrice><Price><UnitPrice>1,234.50</UnitPrice></Price></SupplierExpectedUnitPrice>")),
         "4/5/257 Line 1: the supplier's price '1,234.50' is not a number."},
        {"a quantity that is no number", document(line(base("1", "abc"))),
         "4/5/257 Line 1: the quantity 'abc' is not a number."},
        {"a hexadecimal quantity", document(line(base("1", "&amp;H1F"))),
         "4/5/257 Line 1: the quantity '&H1F' is not a number."},
        {"a negative quantity", document(line(base("1", "-5"))), "4/5/257 Line 1: the quantity '-5' is negative."},
        {"a negative supplier's price",
         document(
             line(base("1") +
                  "<SupplierExpectedUnitPrice><Price><UnitPrice>-1</UnitPrice></Price></SupplierExpectedUnitPrice>")),
         "4/5/257 Line 1: the supplier's price '-1' is negative."},
        {"a negative buyer's price",
         document(line(base("1") +
                       "<BuyerExpectedUnitPrice><Price><UnitPrice>-0.01</UnitPrice></Price></BuyerExpectedUnitPrice>")),
         "4/5/257 Line 1: the buyer's price '-0.01' is negative."},
        {"a negative back order",
         document(
             line(base("1", "10", "<MaxBackOrderQuantity><Quantity><Qty>-3</Qty></Quantity></MaxBackOrderQuantity>"))),
         "4/5/257 Line 1: the back-order quantity '-3' is negative."},
        {"a comment among the lines", document(line(base("1")) + "<!-- note -->"),
         "4/5/257 Line 2 has no BaseItemDetail."},
        {"no header", "<OrderResponse><ListOfOrderResponseDetail/></OrderResponse>",
         "4/5/257 The response has no OrderResponseHeader."},
        {"no order reference", "<R><OrderResponseHeader/><ListOfOrderResponseDetail/></R>",
         "4/5/257 The response has no OrderReference."},
        {"no line list", "<R><OrderResponseHeader><OrderReference/></OrderResponseHeader></R>",
         "4/5/257 The response has no ListOfOrderResponseDetail."},
        {"more than 32767 lines", document(many), "4/5/257 The response has more than 32767 lines."},
        {"a DOCTYPE", "<!DOCTYPE r [<!ENTITY e \"x\">]>" + document(""), cannotLoad},
        {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + canary.string() + "\">]><r>&e;</r>",
         cannotLoad},
        {"nested entities", "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>", cannotLoad},
        {"10,000 levels deep", deep, cannotLoad},
        {"bytes that are no UTF-8", "<r>\xff\xfe</r>", cannotLoad},
        {"a leading blank", " " + document(""), cannotLoad},
        {"nothing", "", cannotLoad},
        {"a file outside the intake folder", (home_.path() / "outside" / "bad.xml").string(), cannotLoad},
        {"a way out of the intake folder", (home_.path() / "responses" / ".." / "outside" / "bad.xml").string(),
         cannotLoad},
        {"a canary file", canary.string(), cannotLoad},
        {"a URL", "http://127.0.0.1:9/response.xml", cannotLoad},
    };
    for (const Case& c : cases) {
        // Cuts the event to the length of the expected text, so a row may give only its start.
        EXPECT_EQ(read(c.xml).substr(0, c.event.size()), c.event) << c.what;
        EXPECT_EQ(collector_->items, nullptr) << c.what << ": nothing handed over";
        EXPECT_EQ(trace_->events.size(), 1u) << c.what;
    }
    // Shows that paths are read at all; without it the refusals of files elsewhere would prove
    // little.
    EXPECT_EQ(read((home_.path() / "responses" / "good.xml").string()), "") << "a file of the intake folder";
    EXPECT_NE(collector_->items, nullptr);

    // A document larger than the installation allows ([XML] MaxDocumentBytes).
    fs::create_directories(home_.path() / "windows");
    // Set only now, because with this limit in force from the start the longer documents above
    // would be refused for their size and not for the fault each one is there to show.
    std::ofstream(home_.path() / "windows" / "KxINFO03.INI") << "[XML]\nMaxDocumentBytes=1024\n";
    const std::string large = document(line(base("1")) + line(base("2")) + line(base("3")));
    // Keeps the test honest if the helpers change: a document of 1024 bytes or less would not
    // reach the limit.
    ASSERT_GT(large.size(), 1024u);
    EXPECT_EQ(read(large), cannotLoad);
    EXPECT_EQ(collector_->items, nullptr);
}

// A price is a number only when all of it is a decimal number (blanks aside), an exponent allowed: a
// supplier's document is data, so Val's hexadecimal and octal forms are refused.
TEST_F(POResDeserializerTest, PricesAreWhollyNumbersOrRefused) {
    // The ampersand is the one character in the texts below that XML does not take as it stands.
    // Escaped here, it reaches the reader as itself, and the event can be compared with the
    // unescaped text.
    const auto priced = [](const std::string& price) {
        std::string escaped;
        for (char c : price) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
        return document(line(base("1") + "<SupplierExpectedUnitPrice><Price><UnitPrice>" + escaped +
                             "</UnitPrice></Price></SupplierExpectedUnitPrice>"));
    };
    // Blanks, tabs and line ends are dropped inside the number too: " 1 . 5 E 1 " becomes 1.5E1,
    // which is 15, and "+.5e1" is 0.5 times 10, so 5. "-0" does not count as negative. "1E-400" is
    // too small for a double and reads 0, while a value too large for one is refused.
    const struct Accepted {
        const char* text;
        double value;
    } accepted[] = {{"5.", 5},     {".5", 0.5},   {"+1.25", 1.25},     {"\t1 0\n", 10}, {"", 0},
                    {"007", 7},    {"-0", 0},     {"1.25E1", 12.5},    {"+.5e1", 5},    {"1e-1", 0.1},
                    {"1E3", 1000}, {"2E+2", 200}, {" 1 . 5 E 1 ", 15}, {"1E-400", 0}};
    for (const Accepted& c : accepted) {
        ASSERT_EQ(read(priced(c.text)), "") << c.text;
        // Allows for the last binary digits, since a value such as 0.1 has no exact double.
        EXPECT_DOUBLE_EQ(vb::CDbl(prop(lineOf(1), "SupplierUnitPrice")), c.value) << c.text;
    }
    // Val would take some of these in part or whole, "1.2.3" as 1.2, "&H1F" as 31 and "&o17" as
    // 15, so they show that the reader does not settle for what Val can make of a text. Others,
    // such as "." and "1e+", lack a digit where a number needs one.
    for (const char* refused : {".",  "-",  "+",    "1e",   "1e+", "e5",    "&H",    "&O8",  "&X1", "1.2.3", "++1",
                                "1-", "$5", "&H1F", "&o17", "1D2", "1E2.5", "1E+-1", "1EE1", ".E1", "1E2E3", "E"}) {
        // The whole event is compared, so the text must be quoted just as the supplier wrote it.
        EXPECT_EQ(read(priced(refused)),
                  std::string("4/5/257 Line 1: the supplier's price '") + refused + "' is not a number.")
            << refused;
        EXPECT_EQ(collector_->items, nullptr) << refused;
    }
    // This one is a number, -20, so it passes the check of its form and is refused for its sign,
    // with the other message.
    EXPECT_EQ(read(priced("-2E+1")), "4/5/257 Line 1: the supplier's price '-2E+1' is negative.");
}

// A quantity or price beyond what its column holds (a quantity 15 whole digits, a price Currency) is
// refused by the reader; the largest each holds passes. A variance that would make the line's back order
// (the variance negated) or its quantity in stock (quantity plus variance) negative is refused too.
TEST_F(POResDeserializerTest, AmountsBeyondTheirColumnsAndVariancesBeyondTheirLineAreRefused) {
    const auto lineWith = [](const std::string& qty, const std::string& variance, const std::string& price,
                             const std::string& backOrder = "0") {
        return document(line(
            base("7", qty,
                 "<MaxBackOrderQuantity><Quantity><Qty>" + backOrder + "</Qty></Quantity></MaxBackOrderQuantity>") +
            "<BuyerExpectedUnitPrice><Price><UnitPrice>" + price +
            "</UnitPrice></Price></BuyerExpectedUnitPrice><SupplierExpectedUnitPrice><Price><UnitPrice>" + price +
            "</UnitPrice></Price></SupplierExpectedUnitPrice><VarianceQuantity><OrderedQtyDifference>" + variance +
            "</OrderedQtyDifference></VarianceQuantity>"));
    };
    struct Case {
        const char* what;
        std::string xml;
        std::string event;  // "" when read
    };
    // Has more digits than a quantity may have and is above the Currency limit too, so it serves
    // for quantity, back order and price.
    const std::string twenty = "12345678901234567890";
    // Currency ends at 922337203685477.5807, so a price ending in .5 passes and one in .6 does
    // not. Doubles just below 1E15 lie 0.125 apart, so 999999999999999.9999 becomes 1E15 itself.
    // With a quantity of 4, a variance of -4 leaves 0 in stock and passes; with 1 and -10 the
    // stock would be -9. A variance of 5 would make the back order -5. An empty quantity counts as
    // 0, so even -0.0001 is too much.
    const Case cases[] = {
        {"the largest quantity and price", lineWith("999999999999999", "-999999999999999", "922337203685477.5"), ""},
        {"a variance taking the whole quantity", lineWith("4", "-4", "1"), ""},
        {"no variance", lineWith("4", "", "1"), ""},
        {"a 20-digit quantity", lineWith(twenty, "0", "1"),
         "4/5/257 Line 1: the quantity '" + twenty + "' is too large."},
        {"a quantity of 1E15", lineWith("1E15", "0", "1"), "4/5/257 Line 1: the quantity '1E15' is too large."},
        {"a quantity the column holds but a double rounds up to 1E15", lineWith("999999999999999.9999", "0", "1"),
         "4/5/257 Line 1: the quantity '999999999999999.9999' is too large."},
        {"a quantity below 1E15 that its column rounds to 1E15", lineWith("999999999999999.9", "0", "1"),
         "4/5/257 Line 1: the quantity '999999999999999.9' is too large."},
        {"a back order its column rounds to 1E15", lineWith("4", "0", "1", "999999999999999.6"),
         "4/5/257 Line 1: the back-order quantity '999999999999999.6' is too large."},
        {"the largest quantity with a fraction the column keeps", lineWith("99999999999999.9", "0", "1"), ""},
        {"a quantity beyond a double", lineWith("1E400", "0", "1"),
         "4/5/257 Line 1: the quantity '1E400' is too large."},
        {"a 20-digit back order", lineWith("4", "0", "1", twenty),
         "4/5/257 Line 1: the back-order quantity '" + twenty + "' is too large."},
        {"a 20-digit price", lineWith("4", "0", twenty),
         "4/5/257 Line 1: the supplier's price '" + twenty + "' is too large."},
        {"a price just beyond Currency", lineWith("4", "0", "922337203685477.6"),
         "4/5/257 Line 1: the supplier's price '922337203685477.6' is too large."},
        {"a positive variance", lineWith("4", "5", "1"),
         "4/5/257 Line 1: the variance '5' would make the back order negative."},
        {"a positive variance in an exponent", lineWith("4", "1E-4", "1"),
         "4/5/257 Line 1: the variance '1E-4' would make the back order negative."},
        {"a variance beyond the quantity", lineWith("1", "-10", "1"),
         "4/5/257 Line 1: the variance '-10' would make the in-stock quantity negative."},
        {"a variance with no quantity", lineWith("", "-0.0001", "1"),
         "4/5/257 Line 1: the variance '-0.0001' would make the in-stock quantity negative."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.xml), c.event) << c.what;
        // Items must be null exactly when an event is expected, which also catches a document that
        // is reported and still handed over.
        EXPECT_EQ(collector_->items == nullptr, !c.event.empty()) << c.what << ": handed over only when read";
    }
}

TEST_F(POResDeserializerTest, OneReaderManyDocumentsAndTheIntakesError) {
    // The same reader serves all the reads below, so anything it kept from one document would show
    // in the next.
    const auto reader = queryInterface<IPOResDeserializer>(createObject(kReader));
    // The comment node is a line without BaseItemDetail; this leaves a recorded fault behind for
    // the next call to clear.
    EXPECT_NE(read(document(line(base("1")) + "<!-- note -->"), reader), "");
    EXPECT_EQ(read(document(line(base("1"))), reader), "") << "an earlier fault does not fail the next document";
    EXPECT_EQ(vb::CLng(prop(collector_->items, "Count")), 1);

    // The intake reports a failure in its error record instead of raising it. This number is
    // negative as a 32-bit integer, so a check for a number above 0 would miss it. read() does not
    // reset the record, so this part comes last.
    collector_->error->setNumber(static_cast<std::int32_t>(0x80040001));
    collector_->error->setDescription("d");
    collector_->error->setLocation("x");
    // The event is put together from the intake's description and location, not from a text of the
    // reader's own.
    EXPECT_EQ(read(document(line(base("1"))), reader), "4/5/257 d Location :x");
    // The closing message is traced after a failure as well, so it is still the last one.
    EXPECT_EQ(trace_->messages.back(), "Exiting the deserailizer module");
}

}  // namespace
}  // namespace kx::test
