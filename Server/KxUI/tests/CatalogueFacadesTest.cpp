// The catalogue facades: UICat passes the catalogue's answers through with its Success and row count,
// UISearch shows one part's detail and views, an amount and the search page size.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Server/KxCat/Commodity.h"
#include "Server/KxCat/PartSearch.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UISearch.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// The real commodity tree, recording the arguments GetChild receives and raising on request.
class RecordingCommodity : public cat::Commodity {
public:
    // Static, because the facade under test creates the object itself and the test holds no
    // pointer to it. The vector has to be reachable through the class alone.
    static inline std::vector<std::string> calls;
    static inline bool raising = false;
    std::shared_ptr<ado::Recordset> GetChild(const std::shared_ptr<IKxSession>& s, std::int32_t parent,
                                             std::int32_t cursorType, std::int32_t location, bool filter, bool unknown,
                                             std::int32_t borg, const Variant& custom) override {
        // One string per call, for instance "0 3 3 filter borg 0" for parent 0, cursor type 3,
        // location 3, the filter on, no unknown row and organization 0. The session and the custom
        // argument are not recorded.
        calls.push_back(std::to_string(parent) + " " + std::to_string(cursorType) + " " + std::to_string(location) +
                        (filter ? " filter" : " all") + (unknown ? " unknown" : "") + " borg " + std::to_string(borg));
        // Raised after the call is recorded and before the real tree is read, so a raising call
        // still leaves its entry in calls.
        if (raising) raiseError(vbErrOverflow, "Commodity", "Overflow");
        return cat::Commodity::GetChild(s, parent, cursorType, location, filter, unknown, borg, custom);
    }
};

// The real part search, recording the language each read asks in.
class RecordingSearch : public cat::PartSearch {
public:
    // Both overrides append here, so the order of the entries is also the order in which the
    // facade made its reads.
    static inline std::vector<std::string> languages;
    std::shared_ptr<ado::Recordset> GetPartDetail(const std::shared_ptr<IKxSession>& s, std::int32_t part,
                                                  const std::string& c1, const std::string& c2,
                                                  const std::string& display, const std::string& language,
                                                  std::int32_t cursorType, std::int32_t location, std::int32_t borg,
                                                  const Variant& custom) override {
        // The quotes make an empty language visible as ''. The display argument follows them, and
        // the test expects a currency code there.
        languages.push_back("detail '" + language + "' " + display);
        return cat::PartSearch::GetPartDetail(s, part, c1, c2, display, language, cursorType, location, borg, custom);
    }
    std::shared_ptr<ado::Recordset> ListPartAttachments(const std::shared_ptr<IKxSession>& s, std::int32_t part,
                                                        const std::string& language, std::int32_t cursorType,
                                                        std::int32_t location, const Variant& custom) override {
        languages.push_back("views '" + language + "'");
        return cat::PartSearch::ListPartAttachments(s, part, language, cursorType, location, custom);
    }
};

class CatalogueFacadesTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the queries
        // below would still run for a skipped test.
        if (IsSkipped()) return;
        // The recorders are static and outlive a test, so entries or a raising switch left by an
        // earlier test would otherwise show up in this one.
        RecordingCommodity::calls.clear();
        RecordingCommodity::raising = false;
        RecordingSearch::languages.clear();
        user = session();
        // Both ids are looked up by name, so the tests depend on the demo user and organization
        // being in the database but not on their key values.
        user->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
        user->setBorgID(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
        user->setLanguageCode("en");
    }
    // The one argument list for the catalogue's part list. Without a session it runs as the
    // fixture's user; the test passes another session to make the same call fail.
    std::shared_ptr<ado::Recordset> listAll(ui::UICat& cat, std::shared_ptr<IKxSession> as = nullptr) {
        return cat.ListParts(as ? as : user, "", false, 0, "", "", "", 0, "", 0, false, "", "", "USD", "en", "",
                             ado::adOpenStatic);
    }
    std::shared_ptr<IKxSession> user;
};

// The steps share one facade and build on each other: the row count taken from ListParts is the
// value that the later GetPath and failing GetChild calls must leave alone.
TEST_P(CatalogueFacadesTest, UICatCarriesTheCataloguesSuccessAndRowCount) {
    const auto commodity = ScopedClass::of<RecordingCommodity>("KxCat03.Commodity");
    const auto cat = facade<ui::UICat>("KxUI03.UICat");

    // Only the required arguments: client-side cursors, the filter checked, no unknown row, organization 0.
    const Variant top = call(cat, "GetChild", {Variant(user), Variant(0), Variant(ado::adOpenStatic)});
    // The facade was given only session, parent and cursor type. The second 3 (client-side
    // location), the filter and organization 0 are therefore values it filled in itself.
    EXPECT_EQ(RecordingCommodity::calls, std::vector<std::string>{"0 3 3 filter borg 0"});
    EXPECT_TRUE(cat->Success());
    // The late-bound call hands back a Variant, so the recordset has to be cast out of it. The
    // assertion stops the test before a null pointer is used.
    const auto children = std::dynamic_pointer_cast<ado::Recordset>(top.rawObject());
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(cat->RecordCount(), children->RecordCount());

    const auto parts = listAll(*cat);
    ASSERT_NE(parts, nullptr);
    // Kept in a variable because the facade's own count is compared with it again after GetPath
    // and after the failed call.
    const std::int32_t found = parts->RecordCount();
    EXPECT_GT(found, 0);
    EXPECT_EQ(cat->RecordCount(), found);
    EXPECT_TRUE(cat->Success());

    // GetPath takes the flag but leaves the count.
    EXPECT_NE(cat->GetPath(user, vb::CLng(children->Collect(Variant("CommodityID"))), ado::adOpenStatic), nullptr);
    EXPECT_EQ(cat->RecordCount(), found);

    // A call that raises: Success False, nothing returned, the count kept, the failure in UICat's Error.
    RecordingCommodity::raising = true;
    EXPECT_EQ(cat->GetChild(user, 0, ado::adOpenStatic), nullptr);
    EXPECT_FALSE(cat->Success());
    EXPECT_EQ(cat->RecordCount(), found);
    // The text reads number, location, description. 6 is the overflow number that was raised, and
    // the location joins the facade's method with the source "Commodity" given by the raising
    // class.
    EXPECT_EQ(recorded(cat->Error()), "6 at [UICat::GetChild Commodity] Overflow");

    // A failure the catalogue reports stays in its own Error: UICat's is untouched.
    const auto failing = session();
    // A separate session gets the unusable connection string, so the fixture's user can still
    // reach the database in the calls below.
    failing->setConnectionString("Provider=Nowhere");
    EXPECT_EQ(listAll(*cat, failing), nullptr);
    EXPECT_FALSE(cat->Success());
    // The same text as after the raised overflow shows that the failed ListParts neither replaced
    // nor cleared the facade's Error.
    EXPECT_EQ(recorded(cat->Error()), "6 at [UICat::GetChild Commodity] Overflow");

    // The debug switch is the held part search's, kept from call to call.
    cat->setDebugMode(true);
    listAll(*cat);
    EXPECT_TRUE(vb::CBool(get(cat, "DebugMode")));
    EXPECT_NE(cat->LastQueryString(), "");
}

TEST_P(CatalogueFacadesTest, UISearchShowsAPartAndTakesNoRowsAsTheEmptyAnswer) {
    const auto recording = ScopedClass::of<RecordingSearch>("KxCat03.PartSearch");
    const auto search = facade<ui::UISearch>("KxUI03.UISearch");
    // Takes the lowest existing id rather than a fixed one, so the table needs at least one part
    // but no particular key.
    const std::int32_t part = number("SELECT MIN(PartID) FROM Cat_PartInfo");
    user->setBorgID(user->BorgID());

    Variant detail;
    EXPECT_TRUE(search->GetPartDetail(user, part, detail)) << recorded(search->Error());
    EXPECT_FALSE(detail.isNothing());
    Variant views("before");
    search->GetPartViews(user, part, views);
    // No language was passed to either call. The detail read asks in 'en', the code SetUp gives
    // the session, and with the organization's currency, while the views read passes the empty
    // language on.
    EXPECT_EQ(RecordingSearch::languages,
              (std::vector<std::string>{"detail 'en' " + user->BorgCurrencyCode(), "views ''"}));

    // A part without rows: False, Error untouched, the parameter Nothing.
    Variant none("before");
    EXPECT_FALSE(search->GetPartDetail(user, 999999, none, "de"));
    // The variable started as the text "before", so finding Nothing proves that the call wrote to
    // it even though it returned False.
    EXPECT_TRUE(none.isNothing());
    Variant noViews("before");
    EXPECT_FALSE(search->GetPartViews(user, 999999, noViews, "de"));
    EXPECT_TRUE(noViews.isNothing());
    // The form of an Error that holds nothing: number 0, no location and no description. Finding
    // no rows is thus kept apart from a failure, although both return False.
    EXPECT_EQ(recorded(search->Error()), "0 at [] ");
}

TEST_P(CatalogueFacadesTest, UISearchPageSizeAndAmounts) {
    const auto search = facade<ui::UISearch>("KxUI03.UISearch");
    struct Case {
        const char* value;  // nullptr: no row
        std::int32_t expected;
        // Whether the read must leave a number in Error. A missing row is no error and gives 10,
        // while the text "x" gives 0 and sets Error.
        bool error;
    } cases[] = {{nullptr, 10, false}, {"25", 25, false}, {"x", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        // Removing the row first gives the nullptr case its missing row and keeps the following
        // insert from adding a second one.
        sql("DELETE FROM AppIni WHERE Section = 'Paging' AND Name = 'Page Size'");
        if (c.value)
            sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Paging', 'Page Size', ?)",
                {Variant(c.value)});
        // A new facade for each case, so the Error checked below can only come from this case's
        // read.
        const auto fresh = facade<ui::UISearch>("KxUI03.UISearch");
        EXPECT_EQ(fresh->GetSearchPageSize(user), c.expected);
        EXPECT_EQ(fresh->Error()->Number() != 0, c.error);
        if (c.error) {
            // Only the start is compared. The trailing space belongs to it: the location goes on
            // after the method name, as in "UICat::GetChild Commodity".
            EXPECT_TRUE(fresh->Error()->Location().starts_with("UISearch::GetSearchPageSize "));
        }
    }
    FakeLocalisation fake;  // amounts as "<code> <number>"
    // Currency holds ten-thousandths, so 12345000 stands for 1234.5.
    EXPECT_EQ(search->FormatCurrency(user, Currency{12345000}), user->BorgCurrencyCode() + " 1234.5");
}

// Runs this fixture's TEST_P cases once per engine parameter. Without an instantiation they would
// have no parameter to run with.
KX_INSTANTIATE_ENGINE_TESTS(CatalogueFacadesTest);

}  // namespace
}  // namespace kx::test
