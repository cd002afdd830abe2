// The order, receiving and reconciliation facades' frame and their two paged order lists: initialisation
// logged also without an error object, the error kept across calls, the page window, the configured page
// size and date format, and the display values of each row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIRcv.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

// The three classes make nothing but their error object; without it the failure is logged all the same,
// under the class's own location (UIReconPO's is the approval facade's).
TEST(OrderFacadesFrame, AnInitialisationFailureIsLoggedAlsoWithoutAnErrorObject) {
    // Each row pairs the class to create with the location its log entry must carry. The third row
    // differs in class name: UIReconPO is expected to log under UIWF.
    struct Case {
        const char* progId;
        const char* location;
    } cases[] = {{"KxUI03.UIRcv", "UIRcv::Class_Initialize"},
                 {"KxUI03.UIPO", "UIPO::Class_Initialize"},
                 {"KxUI03.UIReconPO", "UIWF::Class_Initialize"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        ScopedHome home;
        // Declared outside the block below so that the object outlives the scope in which the
        // error class is missing.
        ObjectPtr object;
        {
            // The guard covers only the creation. Everything after the block runs with the error
            // class available again, so an Error that is still Nothing shows that the object does
            // not make it later.
            const auto noErrors = unavailable("KxUtility03.KxError");
            object = createObject(c.progId);
        }
        EXPECT_TRUE(get(object, "Error").isNothing());
        const auto entries = eventLog();
        // Exactly one entry is expected for each class, so entries of the previous class must not
        // be visible here. ASSERT rather than EXPECT, because the next lines index entries[0].
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, win::EventLog::Error);
        EXPECT_TRUE(entries[0].text.ends_with("     " + std::string(c.location) + " test :: not installed"))
            << entries[0].text;
        // Later failures are lost, and the member still answers its failure value.
        if (std::string(c.progId) != "KxUI03.UIReconPO") {
            // The call passes no session, so it has to fail, and with Error being Nothing there is
            // nowhere to record that. UIReconPO is skipped because the choice of member name here
            // covers only the other two classes.
            EXPECT_TRUE(call(object, std::string(c.progId) == "KxUI03.UIPO" ? "GetPOListPage" : "GetReceiveListPage",
                             {Variant(ObjectPtr()), Variant(""), Variant(""), Variant(""), Variant(""), Variant(""),
                              Variant(0)})
                            .isNothing());
        }
        // Counts only entries that name the class's location, so the failed call above may not
        // have added a second one under it.
        std::size_t facadeEntries = 0;
        for (const auto& entry : eventLog()) facadeEntries += entry.text.find(c.location) != std::string::npos;
        EXPECT_EQ(facadeEntries, 1u) << "only initialisation logs";
    }
}

// Orders straight into the table: "P001".. of the demonstration user, sent, created a day apart from
// 2026-01-01 10:00, the amount due its number in dollars.
class OrderListPagesTest : public ReceivingTest {
protected:
    // The number is padded to two digits after "P0": 9 gives "P009" and 10 gives "P010". The tests
    // compare these numbers as text, so n must stay below 100; 100 would give "P0100", which sorts
    // before "P011". Order 3 is created on 2026-01-03 at 10:00 and has 3 due.
    void orders(std::int32_t n) {
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::string num = (i < 10 ? "P00" : "P0") + std::to_string(i);
            sql("INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate, TotalAmtDue, "
                "CurrencyCode) VALUES (?, ?, 2, ?, ?, ?, ?, 'USD')",
                {Variant(root_), Variant(num), Variant(demo_), Variant(acme_),
                 Variant(vb::DateAdd("d", i - 1, vb::DateAdd("h", 10, vb::DateSerial(2026, 1, 1)))), Variant(i)});
        }
    }
    // Keeps the first n orders.
    void keep(std::int32_t n) {
        // The comparison is on text, so the bound is padded as in orders(): keep(45) removes
        // everything above "P045". It only ever removes rows, so a test that calls it repeatedly
        // must go from larger to smaller n.
        sql("DELETE FROM PO WHERE PONum LIKE 'P0%' AND PONum > ?",
            {Variant(std::string("P") + (n < 10 ? "00" : "0") + std::to_string(n))});
    }
    // Deleting before inserting keeps at most one row per setting however often it is called. A
    // nullptr value stops after the delete and so leaves the setting unconfigured.
    void configure(const std::string& section, const std::string& name, const char* value) {
        sql("DELETE FROM AppIni WHERE AppName = 'Ordavia' AND Section = ? AND Name = ?",
            {Variant(section), Variant(name)});
        if (value)
            sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', ?, ?, ?)",
                {Variant(section), Variant(name), Variant(value)});
    }
    // A session loaded as sign-in loads it, for the demonstration user in a locale and zone.
    std::shared_ptr<IKxSession> userIn(std::int32_t locale, std::int32_t zone, std::int32_t user = 0) {
        // 0 stands for the demonstration user; a default argument cannot name the member demo_.
        user = user ? user : demo_;
        // Locale and zone are written before GetCurrentSession below, so that they are in place
        // when the session is loaded.
        sql("UPDATE SysUser SET LocaleID = ?, TimeZoneID = ? WHERE SysUserID = ?",
            {Variant(locale), Variant(zone), Variant(user)});
        // Adding the counter to a twelve-digit number keeps the last GUID group at twelve digits:
        // the first session ends in 100000000001.
        const std::string guid = "BBBBBBBB-0000-0000-0000-" + std::to_string(100000000000 + ++sessions_);
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        auto s = session();
        // EXPECT, since ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, root_)) << s->Error()->Description();
        return s;
    }

    // The page of either list, called by name as a page calls it.
    struct List {
        const char* progId;
        const char* member;
    };
    // Both members take the same seven arguments, which lets one test body run over both lists.
    // Tests tell them apart by the member name where their columns or messages differ.
    static constexpr List kLists[] = {{"KxUI03.UIPO", "GetPOListPage"}, {"KxUI03.UIRcv", "GetReceiveListPage"}};
    // Returns nullptr when the member answers Nothing, its sign of failure; the reason is then in
    // the facade's Error. The five empty texts between session and page number are the same in
    // every call.
    std::shared_ptr<ado::Recordset> page(const ObjectPtr& facadeObject, const char* member,
                                         const std::shared_ptr<IKxSession>& s, std::int32_t pageAsked) {
        const Variant result = call(facadeObject, member,
                                    {Variant(ObjectPtr(s)), Variant(""), Variant(""), Variant(""), Variant(""),
                                     Variant(""), Variant(pageAsked)});
        return result.isNothing() ? nullptr : queryInterface<ado::Recordset>(result.rawObject());
    }
    static std::string text(ado::Recordset& rs, const char* column) { return vb::CStr(rs.Collect(Variant(column))); }
    // Joins the five values of the current row with blanks, in the order size, page, total, start,
    // end, so that a case can state them as one text such as "20 3 45 41 45".
    static std::string paging(ado::Recordset& rs) {
        std::string values;
        for (const char* name : {"UIDisplay_PageSize", "UIDisplay_CurrentPage", "UIDisplay_TotalRecords",
                                 "UIDisplay_StartRecord", "UIDisplay_EndRecord"})
            values += (values.empty() ? "" : " ") + text(rs, name);
        return values;
    }

    // GoogleTest builds a new fixture object for each test, so the count restarts at 0 and keeps
    // GUIDs apart within one test only.
    int sessions_ = 0;
};

TEST_P(OrderListPagesTest, EachListCutsThePageAskedAndCarriesThePagingValues) {
    FakeLocalisation fake;  // dates "YYYY-MM-DD", amounts "<code> <number>"
    orders(50);
    // With 20 rows a page, start is (page - 1) * 20 + 1 and end is page * 20, but no more than the
    // total: page 3 of 45 rows runs from 41 to 45. Page 0 gives the first page; -1 and numbers
    // past the end give the last one, and the current page reported is the page really shown, so 9
    // comes back as 3. Rows are listed in falling order because keep() cannot add any.
    struct Case {
        std::int32_t rows, page;
        const char* first;
        const char* last;
        const char* paging;  // page size, current page, total, start, end
    } cases[] = {
        // 2.5 pages round to 2, so page 3 takes the last-page road and still gives rows 41 to 50.
        {50, 3, "P041", "P050", "20 3 50 41 50"},  {45, 0, "P001", "P020", "20 1 45 1 20"},
        {45, 2, "P021", "P040", "20 2 45 21 40"},  {45, 3, "P041", "P045", "20 3 45 41 45"},
        {45, 9, "P041", "P045", "20 3 45 41 45"},  {45, -1, "P041", "P045", "20 3 45 41 45"},
        {40, 2, "P021", "P040", "20 2 40 21 40"},  {40, 5, "P021", "P040", "20 2 40 21 40"},
        {40, -1, "P021", "P040", "20 2 40 21 40"}, {20, 2, "P001", "P020", "20 1 20 1 20"},
        {10, 1, "P001", "P010", "20 1 10 1 10"},
    };
    // Zone 15 is universal time in the fake localisation, so the dates shown are the dates stored.
    const auto s = userIn(1033, 15);
    for (const Case& c : cases) {
        keep(c.rows);
        for (const List& list : kLists) {
            SCOPED_TRACE(std::string(list.member) + ": " + std::to_string(c.rows) + " rows, page " +
                         std::to_string(c.page));
            // A new facade for each case, so that the Error printed on failure belongs to this
            // call and not to an earlier one.
            const auto facadeObject = createObject(list.progId);
            const auto rs = page(facadeObject, list.member, s, c.page);
            ASSERT_NE(rs, nullptr) << recorded(queryInterface<IKxError>(get(facadeObject, "Error").rawObject()));
            EXPECT_EQ(text(*rs, "PONum"), c.first);
            EXPECT_EQ(paging(*rs), c.paging);
            // The row's number gives its date and amount: "P041" becomes 41, created 40 days after
            // 1 January, thus 2026-02-10, with "USD 41" due.
            const std::int32_t number = std::stoi(std::string(c.first).substr(1));
            EXPECT_EQ(text(*rs, "UIDisplay_CreateDate"),
                      vb::formatIso(vb::DateAdd("d", number - 1, vb::DateSerial(2026, 1, 1))).substr(0, 10));
            // The amount is checked on the order list alone; for the receiving list the defined
            // size of the added date column is checked instead.
            if (std::string(list.member) == "GetPOListPage")
                EXPECT_EQ(text(*rs, "UIDisplay_TotalAmtDue"), "USD " + std::to_string(number));
            else EXPECT_EQ(rs->Fields()->Item(Variant("UIDisplay_CreateDate"))->DefinedSize(), 100);
            // The last row of the recordset must be the last of the page, which shows that rows
            // beyond the window are not handed over.
            rs->MoveLast();
            EXPECT_EQ(text(*rs, "PONum"), c.last);
            EXPECT_EQ(paging(*rs), c.paging) << "every row carries the same paging values";
        }
    }
}

// The same session serves every case while the settings change underneath it, so a value
// remembered with the session would make a later case fail. Localisation is not faked here: the
// expected dates come from the real formatter.
TEST_P(OrderListPagesTest, ThePageSizeAndDateFormatAreReadAtEveryCall) {
    orders(3);
    const auto s = userIn(1033, 15);
    const auto dates = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
    struct Case {
        const char* section;
        const char* name;
        const char* value;   // nullptr: no row
        std::int32_t error;  // 0: the page comes
        // The defaults are also what must apply without a configured row: 20 rows and date format
        // 2. Format 7 expects 2 as well, so an unknown number falls back, whereas text that is no
        // number is an error. The size 3000000000 exceeds the 32-bit limit of 2147483647 and
        // overflows.
        std::int32_t pageSize = 20, dateFormat = 2;
    } cases[] = {
        {"Paging", "Page Size", nullptr, 0},
        {"Paging", "Page Size", "2", 0, 2},
        {"Paging", "Page Size", "0", vbErrInvalidCall},
        {"Paging", "Page Size", "-1", vbErrInvalidCall},
        {"Paging", "Page Size", "abc", vbErrTypeMismatch},
        {"Paging", "Page Size", "3000000000", vbErrOverflow},
        {"UI", "DateFormat", "1", 0, 20, 1},
        {"UI", "DateFormat", "2", 0},
        {"UI", "DateFormat", "7", 0},
        {"UI", "DateFormat", nullptr, 0},
        {"UI", "DateFormat", "short", vbErrTypeMismatch},
    };
    for (const Case& c : cases) {
        configure(c.section, c.name, c.value);
        for (const List& list : kLists) {
            SCOPED_TRACE(std::string(list.member) + ": " + c.name + " = " + (c.value ? c.value : "(none)"));
            const auto facadeObject = createObject(list.progId);
            const auto rs = page(facadeObject, list.member, s, 0);
            const auto error = queryInterface<IKxError>(get(facadeObject, "Error").rawObject());
            if (c.error) {
                EXPECT_EQ(rs, nullptr);
                EXPECT_EQ(error->Number(), c.error);
                // Dropping the seven characters of "KxUI03." leaves the class name, so the
                // location must begin with, for example, "UIPO::GetPOListPage ".
                EXPECT_TRUE(
                    error->Location().starts_with(std::string(list.progId).substr(7) + "::" + list.member + " "))
                    << error->Location();
                // Leaves only the loop over the lists, so the setting is still removed below after
                // a failing case.
                continue;
            }
            ASSERT_NE(rs, nullptr) << recorded(error);
            EXPECT_EQ(vb::CLng(rs->Collect(Variant("UIDisplay_PageSize"))), c.pageSize);
            // The first order was created at 10:00 but the expected text is made from midnight;
            // they agree because these formats show no time of day.
            EXPECT_EQ(text(*rs, "UIDisplay_CreateDate"),
                      dates->FormatDate(1033, c.dateFormat, vb::DateSerial(2026, 1, 1)));
        }
        // Without this a bad page size would still be in force when the date format cases run.
        configure(c.section, c.name, nullptr);
    }
}

// A Null creation date shows as nothing; a Null amount or currency has no text and fails the order list.
// Dates show in the user's zone: 22:30 universal time is the next day two hours east.
TEST_P(OrderListPagesTest, NullsAndZonesOnTheThirdRow) {
    FakeLocalisation fake;  // zone n is n - 15 hours from universal time
    orders(4);
    // Order 2 moves to 22:30 on 2 January: zone 15 shows the 2nd, zone 17 shows 00:30 on the 3rd.
    // Order 3, at 10:00, stays on the 3rd in both.
    sql("UPDATE PO SET CreateDate = ? WHERE PONum = 'P002'",
        {Variant(vb::DateAdd("n", 22 * 60 + 30, vb::DateSerial(2026, 1, 2)))});
    // Amount and currency matter to the order list only, so the last two cases fail there while
    // the receiving list still shows its date.
    struct Case {
        const char* change;
        std::int32_t zone;
        const char* poDate;   // row 3's date on the order list, or the failure's number
        const char* rcvDate;  // on the receiving list
        const char* row2Date;
    } cases[] = {
        {nullptr, 15, "2026-01-03", "2026-01-03", "2026-01-02"},
        {nullptr, 17, "2026-01-03", "2026-01-03", "2026-01-03"},
        {"UPDATE PO SET CreateDate = NULL WHERE PONum = 'P003'", 17, "", "", "2026-01-03"},
        {"UPDATE PO SET TotalAmtDue = NULL WHERE PONum = 'P003'", 15, "94", "2026-01-03", "2026-01-02"},
        {"UPDATE PO SET CurrencyCode = NULL WHERE PONum = 'P003'", 15, "94", "2026-01-03", "2026-01-02"},
    };
    for (const Case& c : cases) {
        if (c.change) sql(c.change);
        const auto s = userIn(1033, c.zone);
        for (const List& list : kLists) {
            SCOPED_TRACE(std::string(list.member) + ": " + (c.change ? c.change : "as stored") + " in zone " +
                         std::to_string(c.zone));
            const std::string expected = std::string(list.member) == "GetPOListPage" ? c.poDate : c.rcvDate;
            const auto facadeObject = createObject(list.progId);
            const auto rs = page(facadeObject, list.member, s, 0);
            const auto error = queryInterface<IKxError>(get(facadeObject, "Error").rawObject());
            // "94" is the number of vbErrInvalidUseOfNull and cannot be mistaken for a date. One
            // bad row loses the whole page, including the sound rows before it.
            if (expected == "94") {
                EXPECT_EQ(rs, nullptr) << "no part of the page";
                EXPECT_EQ(error->Number(), vbErrInvalidUseOfNull);
                continue;
            }
            ASSERT_NE(rs, nullptr) << recorded(error);
            // The recordset arrives on order 1, so the two moves reach order 2 and then order 3.
            rs->MoveNext();
            EXPECT_EQ(text(*rs, "UIDisplay_CreateDate"), c.row2Date);
            rs->MoveNext();
            EXPECT_EQ(text(*rs, "UIDisplay_CreateDate"), expected);
        }
        // Puts order 3 back to the values orders() gave it, so each change is tested alone. Order
        // 2 keeps its late hour for all cases.
        sql("UPDATE PO SET CreateDate = ?, TotalAmtDue = 3, CurrencyCode = 'USD' WHERE PONum = 'P003'",
            {Variant(vb::DateAdd("h", 10, vb::DateSerial(2026, 1, 3)))});
    }
}

// The services decide who sees what; their refusals and their empty lists reach Error behind the
// facade's location, and an earlier failure stays there after a later success.
TEST_P(OrderListPagesTest, TheServicesRefusalsAndEmptyListsReachError) {
    const auto s = userIn(1033, 15);
    // Only the user row is inserted, with no privilege granted, which is why both services refuse
    // this user.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'No Body', ?)", {Variant(root_)});
    const std::int32_t nobody = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'nobody'");
    const auto stranger = userIn(1033, 15, nobody);
    // The sequence matters: the first two cases need an empty table, and the last one succeeds
    // right after a refusal, on the same facade, to show that Error keeps the earlier failure.
    struct Case {
        std::int32_t orders;
        std::shared_ptr<IKxSession> session;
        std::int32_t poMessage, rcvMessage;  // 0: a page
    } cases[] = {
        {0, s, 10607, 10802},
        {0, stranger, 10647, 10801},
        {2, stranger, 10647, 10801},
        {2, s, 0, 0},
    };
    for (const List& list : kLists) {
        // Created once per list, outside the loop over the cases, because Error has to carry over
        // from one case to the next.
        const auto facadeObject = createObject(list.progId);
        const bool po = std::string(list.member) == "GetPOListPage";
        // Removes the two orders left by the previous list, whose last cases would otherwise spoil
        // the empty ones here.
        sql("DELETE FROM PO WHERE PONum LIKE 'P0%'");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(list.member) + ", " + std::to_string(c.orders) + " orders");
            if (c.orders) {
                // The previous case may have inserted the same numbers, so they are removed before
                // orders() writes P001 and P002 again.
                sql("DELETE FROM PO WHERE PONum LIKE 'P0%'");
                orders(c.orders);
            }
            const auto rs = page(facadeObject, list.member, c.session, 0);
            const auto error = queryInterface<IKxError>(get(facadeObject, "Error").rawObject());
            const std::int32_t message = po ? c.poMessage : c.rcvMessage;
            if (!message) {
                ASSERT_NE(rs, nullptr);
                EXPECT_EQ(rs->RecordCount(), c.orders);
                // The number is that of the third case, the stranger's refusal: 10647 for orders
                // and 10801 for receiving.
                EXPECT_EQ(error->Number(), vbObjectError + (po ? 10647 : 10801)) << "the last failure stays";
                continue;
            }
            EXPECT_EQ(rs, nullptr);
            EXPECT_EQ(error->Number(), vbObjectError + message);
            // The facade's own location comes first and the service's follows, so the log reader
            // sees both where the page called and where it was refused.
            const std::string location = po ? "UIPO::GetPOListPage PurchaseOrder::GetList"
                                            : "UIRcv::GetReceiveListPage POReceipt::GetDocHdrList";
            EXPECT_TRUE(error->Location().starts_with(location)) << error->Location();
        }
    }
}

// GoogleTest does not run the bodies of TEST_P tests until their suite is instantiated, so this
// line must stay with the class.
KX_INSTANTIATE_ENGINE_TESTS(OrderListPagesTest);

}  // namespace
}  // namespace kx::test
