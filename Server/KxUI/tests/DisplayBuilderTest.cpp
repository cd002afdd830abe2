// The display recordsets every row-returning facade method builds: the configuration read per call,
// the page window, dates in the user's zone and locale, the copy of a business recordset's fields,
// and addresses laid out for the user's locale.
#include <gtest/gtest.h>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUI/UIUtil.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/TestSession.h"

namespace kx::test {
namespace {

using ui::DisplayBuilder;

// A session in a time zone and locale of the test's choosing, on the test's database.
class ZoneSession : public TestSession {
public:
    // Language and country are fixed to "en" and "US"; only zone and locale vary. Locale 1033 is
    // US English, and the date test formats its expected texts with the same number.
    ZoneSession(std::string connection, std::int32_t zone, std::int32_t locale = 1033)
        : TestSession("en", "US", std::move(connection)), zone_(zone), locale_(locale) {}
    std::int32_t UserTimeZoneID() const override { return zone_; }
    std::int32_t LocaleID() const override { return locale_; }

private:
    std::int32_t zone_, locale_;
};

// A business list: "ID" 1..n and a "CreateDate" one day apart from 2026-01-01 10:00.
std::shared_ptr<ado::Recordset> businessRows(std::int32_t n) {
    // Built purely in memory: fields are appended while the recordset is closed, and Open is
    // called without a source or connection. Fields can't be appended once it is open.
    auto rs = std::make_shared<ado::Recordset>();
    rs->Fields()->Append("ID", ado::adInteger, 0, ado::adFldUnspecified);
    rs->Fields()->Append("CreateDate", ado::adDate, 0, ado::adFldUnspecified);
    rs->setCursorLocation(ado::adUseClient);
    rs->Open(Variant::missing(), Variant::missing(), ado::adOpenStatic, ado::adLockOptimistic);
    for (std::int32_t i = 1; i <= n; ++i) {
        rs->AddNew();
        rs->setCollect(Variant("ID"), Variant(i));
        // Row i lies i - 1 days after 1 January 2026, so row 1 is that day itself and row 45 is 14
        // February. DateSerial gives midnight.
        rs->setCollect(Variant("CreateDate"), Variant(vb::DateAdd("d", i - 1, vb::DateSerial(2026, 1, 1))));
        rs->Update();
    }
    // Adding rows leaves the last one current, so the list is rewound for its reader. MoveFirst
    // raises an error on an empty recordset, hence the check.
    if (n > 0) rs->MoveFirst();
    return rs;
}

// Keeps the object factory for as long as the test runs, because builders are constructed from the
// object it points to.
class DisplayBuilderTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        factory_ = objectFactory();
    }
    // Each call makes a new builder with its own session, so nothing one builder has read carries
    // over to the next. Zone 15 is the zone whose dates need no conversion.
    DisplayBuilder builder(std::int32_t zone = 15) {
        return DisplayBuilder(*factory_, std::make_shared<ZoneSession>(db().connectionString(), zone), Variant());
    }
    // Leaves exactly the wanted setting: the old row goes first, and a null value stops there so
    // that the builder's default applies. Other values are stored as text, even those that are not
    // numbers.
    void configure(const std::string& section, const std::string& name, const char* value) {
        sql("DELETE FROM AppIni WHERE AppName = 'Ordavia' AND Section = ? AND Name = ?",
            {Variant(section), Variant(name)});
        if (value)
            sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', ?, ?, ?)",
                {Variant(section), Variant(name), Variant(value)});
    }
    std::shared_ptr<ICFactory> factory_;
};

// Pure arithmetic without a database, hence a plain TEST. With 45 rows and 20 to a page there are
// three pages: page 2 starts at (2 - 1) * 20 + 1 = 21 and ends at 40, and page 3 ends at 45
// instead of 60.
TEST(PageWindow, PageZeroIsTheFirstAndPagesOutsideAreTheLast) {
    struct Case {
        std::int32_t total, page;
        // In the order first record, last record, page. For no rows the window is 1 to 0 on page
        // 1, so last - first + 1 still gives the right count of 0.
        ui::PageWindow expected;
    } cases[] = {
        {45, 0, {1, 20, 1}},   {45, 1, {1, 20, 1}},   {45, 2, {21, 40, 2}}, {45, 3, {41, 45, 3}}, {45, 4, {41, 45, 3}},
        {45, 99, {41, 45, 3}}, {45, -1, {41, 45, 3}}, {40, 3, {21, 40, 2}}, {40, 2, {21, 40, 2}}, {20, 2, {1, 20, 1}},
        {20, -1, {1, 20, 1}},  {5, 0, {1, 5, 1}},     {5, 1, {1, 5, 1}},    {5, 7, {1, 5, 1}},    {0, 0, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        // The cases around 40 rows guard the exact multiple: 40 rows fill two pages, so asking for
        // page 3 gives page 2 again and not an empty third page. A negative page counts as outside
        // and gives the last.
        const auto w = ui::ComputePageWindow(c.total, 20, c.page);
        // Joined into one text so that a mismatch prints all three values of the window together.
        EXPECT_EQ(std::to_string(w.startRecord) + "-" + std::to_string(w.endRecord) + " page " +
                      std::to_string(w.currentPage),
                  std::to_string(c.expected.startRecord) + "-" + std::to_string(c.expected.endRecord) + " page " +
                      std::to_string(c.expected.currentPage))
            << c.total << " rows, page " << c.page;
    }
}

TEST_P(DisplayBuilderTest, ConfigurationIsReadOnEveryCall) {
    struct Case {
        const char* section;
        const char* name;
        const char* value;      // nullptr: no row
        // The fractional "1.4" is accepted and read as 1, and the out-of-range date format 3 falls
        // back to 2. A page size of zero or less is refused instead of replaced by the default.
        std::int32_t expected;  // -1: the read fails
        std::int32_t error = 0;
    } cases[] = {
        {"UI", "DateFormat", nullptr, 2},
        {"UI", "DateFormat", "1", 1},
        {"UI", "DateFormat", "1.4", 1},
        {"UI", "DateFormat", "3", 2},
        {"UI", "DateFormat", "x", -1, vbErrTypeMismatch},
        {"Paging", "Page Size", nullptr, 20},
        {"Paging", "Page Size", "25", 25},
        {"Paging", "Page Size", "0", -1, vbErrInvalidCall},
        {"Paging", "Page Size", "-5", -1, vbErrInvalidCall},
        {"Paging", "Page Size", "x", -1, vbErrTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + (c.value ? c.value : "(none)"));
        // The setting is written before the builder is made, and each case gets its own builder,
        // so a read can't answer with the value of an earlier case.
        configure(c.section, c.name, c.value);
        auto b = builder();
        // Stays -1 when the read raises, because the assignment in the lambda is then never
        // reached. That is why the failing cases expect -1.
        std::int32_t got = -1;
        const auto read = [&] { got = std::string(c.section) == "UI" ? b.ReadDateFormatCode() : b.ReadPageSize(); };
        EXPECT_EQ(raisedError(read), c.error);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(DisplayBuilderTest, APageCarriesItsRowsAndTheFivePagingValues) {
    struct Case {
        std::int32_t rows, page;
        std::vector<std::int32_t> ids;  // first and last id returned
        // In the order page size, current page, total rows, first record, last record, which is
        // the order the names are read in below.
        std::vector<std::int32_t> paging;
    } cases[] = {
        {45, 0, {1, 20}, {20, 1, 45, 1, 20}},    {45, 2, {21, 40}, {20, 2, 45, 21, 40}},
        {45, 99, {41, 45}, {20, 3, 45, 41, 45}}, {40, 3, {21, 40}, {20, 2, 40, 21, 40}},
        {5, 7, {1, 5}, {20, 1, 5, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, page " + std::to_string(c.page));
        auto b = builder();
        const auto business = businessRows(c.rows);
        // A computed column is a name, a type, a size and a function that gets a row and returns
        // the value. The function holds the builder and the loop's variables by reference, so it
        // must not be used after this pass of the loop.
        const std::vector<DisplayBuilder::Column> columns = {
            {"UIDisplay_CreateDate", ado::adVarWChar, 100,
             [&](ado::Recordset& row) { return Variant(b.FormatDisplayDate(row.Collect(Variant("CreateDate")), 2)); }}};
        const auto page = b.page(*business, columns, c.page);
        // The two business fields, the one computed column and the five paging values.
        ASSERT_EQ(page->Fields()->Count(), 2 + 1 + 5);
        // Positions follow that order: ID is 0, CreateDate 1, the computed column 2, and the
        // paging values take 3 to 7, with the end record last.
        EXPECT_EQ(page->Fields()->Item(Variant(2))->Name(), "UIDisplay_CreateDate");
        EXPECT_EQ(page->Fields()->Item(Variant(7))->Name(), "UIDisplay_EndRecord");
        // For 45 rows and page 99 the ids run from 41 to 45, so 45 - 41 + 1 = 5 rows are expected.
        EXPECT_EQ(page->RecordCount(), c.ids[1] - c.ids[0] + 1);
        // Read without moving first: the page must come back standing on its first row.
        EXPECT_EQ(vb::CLng(page->Collect(Variant("ID"))), c.ids[0]);
        std::vector<std::int32_t> paging;
        // The paging values are ordinary fields of the rows, so they are read from the current
        // row, here the first of the page.
        for (const char* name : {"UIDisplay_PageSize", "UIDisplay_CurrentPage", "UIDisplay_TotalRecords",
                                 "UIDisplay_StartRecord", "UIDisplay_EndRecord"})
            paging.push_back(vb::CLng(page->Collect(Variant(name))));
        EXPECT_EQ(paging, c.paging);
        page->MoveLast();
        EXPECT_EQ(vb::CLng(page->Collect(Variant("ID"))), c.ids[1]);
        EXPECT_NE(vb::CStr(page->Collect(Variant("UIDisplay_CreateDate"))), "");
    }
    // No business rows: an open display recordset with every column and no row.
    auto b = builder();
    // No computed columns are passed, so the fields are 2 + 0 + 5 = 7. Asking for page 3 of an
    // empty list is no error.
    const auto empty = b.page(*businessRows(0), {}, 3);
    EXPECT_EQ(empty->State(), ado::adStateOpen);
    EXPECT_EQ(empty->Fields()->Count(), 7);
    // Both being true at once is how a recordset shows that it has no rows.
    EXPECT_TRUE(empty->Bof() && empty->Eof());
}

TEST_P(DisplayBuilderTest, DatesAreTheUsersCalendarDate) {
    // 23 * 60 + 30 = 1410 minutes after midnight, so 23:30 on 14 July. A shift of half an hour or
    // more forward changes the date.
    const auto late = Variant(vb::DateAdd("n", 23 * 60 + 30, vb::DateSerial(2026, 7, 14)));
    {
        // The braces end the fake's life before the second half, which needs the real formatter.
        FakeLocalisation fake;  // zone n is n - 15 hours from universal time
        EXPECT_EQ(builder(15).FormatDisplayDate(late, 2), "2026-07-14");
        // Has to stand before the zone 17 calls, since the fake keeps a list of all calls made so
        // far and a conversion would add to it.
        EXPECT_EQ(fake.calls(), std::vector<std::string>{"FormatDate"});   // a zone-15 user: no conversion
        EXPECT_EQ(builder(17).FormatDisplayDate(late, 2), "2026-07-15");   // two hours ahead: the next day
        EXPECT_EQ(builder(17).FormatDisplayDate(Variant::null(), 2), "");  // a draft's missing date
        // Only a null gives an empty text. A value that is no date raises a type mismatch instead
        // of showing as blank.
        EXPECT_EQ(raisedError([&] { builder(17).FormatDisplayDate(Variant("soon"), 2); }), vbErrTypeMismatch);
    }
    // The real component across Berlin's change to summer time: 22:30 universal time is 23:30 the day
    // before the change and 00:30 the next day after it.
    const auto dates = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
    // 22 * 60 + 30 = 1350 minutes after midnight, so 22:30 universal time on the given day of
    // March 2026.
    const auto at = [](int day) { return Variant(vb::DateAdd("n", 22 * 60 + 30, vb::DateSerial(2026, 3, day))); };
    // On the 28th Berlin is one hour ahead: 22:30 becomes 23:30 and the date stays. The expected
    // text comes from the same formatter, given the plain date, so no locale's spelling is written
    // into the test.
    EXPECT_EQ(builder(17).FormatDisplayDate(at(28), 1), dates->FormatDate(1033, 1, vb::DateSerial(2026, 3, 28)));
    // On the 29th the offset has become two hours: 22:30 becomes 00:30 on the 30th. Using the
    // winter offset would give 23:30 on the 29th and fail here.
    EXPECT_EQ(builder(17).FormatDisplayDate(at(29), 1), dates->FormatDate(1033, 1, vb::DateSerial(2026, 3, 30)));
}

TEST_P(DisplayBuilderTest, NowIsReadOnceAndAFailedReadFails) {
    // Set before the builder's first read, because the time the builder gets then is the one it
    // keeps.
    ScopedClock clock(vb::DateSerial(2026, 5, 4));
    auto b = builder();
    EXPECT_EQ(vb::formatIso(b.UniversalTime()).substr(0, 10), "2026-05-04");
    clock.set(vb::DateSerial(2027, 1, 1));
    // The clock now says 2027, yet the same builder repeats its first answer. All the values one
    // builder works out therefore share a single "now".
    EXPECT_EQ(vb::formatIso(b.UniversalTime()).substr(0, 10), "2026-05-04");

    // Constructing the builder on an unusable connection raises nothing. The error comes only when
    // the time is asked for, which is why only that call is wrapped.
    DisplayBuilder broken(*factory_, std::make_shared<ZoneSession>("Provider=Nowhere", 15), Variant());
    EXPECT_NE(raisedError([&] { broken.UniversalTime(); }), 0);
}

TEST(CloneRecordsetStructure, CopiesEveryFieldsDefinitionAndNoRow) {
    auto source = std::make_shared<ado::Recordset>();
    struct Def {
        const char* name;
        std::int32_t type, size;
        std::uint8_t precision, scale;
    } defs[] = {
        {"Id", ado::adInteger, 0, 10, 0},     {"Amount", ado::adNumeric, 0, 19, 4},
        {"Price", ado::adCurrency, 0, 19, 4}, {"Created", ado::adDate, 0, 0, 0},
        {"Name", ado::adVarWChar, 35, 0, 0},  {"Notes", ado::adLongVarWChar, 1073741823, 0, 0},
        {"Flag", ado::adBoolean, 0, 0, 0},    {"Ratio", ado::adDouble, 0, 15, 0},
    };
    // Append takes name, type, size and attributes but no precision or scale, so these two are set
    // on the field afterwards, while the recordset is still closed.
    for (const Def& d : defs) {
        source->Fields()->Append(d.name, d.type, d.size, ado::adFldUnspecified);
        const auto f = source->Fields()->Item(Variant(d.name));
        f->setPrecision(d.precision);
        f->setNumericScale(d.scale);
    }
    source->Open();
    // Gives the source a row, so that the clone's emptiness at the end shows that rows are left
    // behind and not merely that there were none.
    source->AddNew();
    source->setCollect(Variant("Name"), Variant("a row"));
    source->Update();

    const auto clone = ui::UIUtil::CloneRecordsetStructure(*source);
    // The clone comes back closed, so the caller can still append fields of its own before opening
    // it.
    EXPECT_EQ(clone->State(), ado::adStateClosed);
    ASSERT_EQ(clone->Fields()->Count(), source->Fields()->Count());
    // Fields are paired by position and not by name, so a clone with the right fields in another
    // order fails too.
    for (std::int32_t i = 0; i < source->Fields()->Count(); ++i) {
        const auto s = source->Fields()->Item(Variant(i));
        const auto c = clone->Fields()->Item(Variant(i));
        SCOPED_TRACE(s->Name());
        EXPECT_EQ(c->Name(), s->Name());
        EXPECT_EQ(c->Type(), s->Type());
        EXPECT_EQ(c->DefinedSize(), s->DefinedSize());
        EXPECT_EQ(c->Attributes(), s->Attributes());
        EXPECT_EQ(c->Precision(), s->Precision());
        EXPECT_EQ(c->NumericScale(), s->NumericScale());
    }
    // Opening proves that the copied definitions are usable, and only an open recordset can be
    // asked for its rows.
    clone->Open();
    EXPECT_TRUE(clone->Bof() && clone->Eof());

    // A source without fields gives a clone without fields.
    EXPECT_EQ(ui::UIUtil::CloneRecordsetStructure(*std::make_shared<ado::Recordset>())->Fields()->Count(), 0);
}

TEST(FormatAddress, KeepsTheLinesThatAreNotBlank) {
    ScopedHome home;
    FakeLocalisation fake;  // lays out the non-empty parts in order
    // Lines 0, 2 and 4 hold text, 1 and 3 only blanks.
    EXPECT_EQ(ui::UIUtil::FormatAddress(1033, "  1 Main St ", "   ", "Floor 2", " ", "", "Springfield", "", "", ""),
              "1 Main St\r\nFloor 2\r\nSpringfield\r\n");
    // When every part is blank the result is empty, without even a line break.
    EXPECT_EQ(ui::UIUtil::FormatAddress(1033, " ", "", "", "", "", "", "", "", ""), "");
    // From here the fake raises this error, to show what the caller gets when the layout component
    // fails.
    fake.failWith(5, "no layout");
    try {
        ui::UIUtil::FormatAddress(1033, "x", "", "", "", "", "", "", "", "");
        // Reached only if nothing was thrown. Without it the test would pass when the error is
        // swallowed.
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        // Number and description arrive as the fake gave them, while the source names
        // FormatAddress, the method the caller used.
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.source(), "UIUtil::FormatAddress");
        EXPECT_EQ(e.description(), "no layout");
    }
}

// Applies to the cases written with TEST_P. The plain TEST cases for page window, clone and
// address need no engine and run once.
KX_INSTANTIATE_ENGINE_TESTS(DisplayBuilderTest);

}  // namespace
}  // namespace kx::test
