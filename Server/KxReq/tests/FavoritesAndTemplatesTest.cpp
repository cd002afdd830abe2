// A user's favourites: favourite parts (stored pairs, read back through the catalogue's part search)
// and requisition templates.
#include <gtest/gtest.h>

#include "Platform/ado/Connection.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCat03.h"
#include "Testing/RequisitionTesting.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

// The catalogue's part search as the favourites see it: the rows it is given, or none, or a failure;
// it keeps the arguments of its last call.
class FakePartSearch : public utility::ClassFrame {
public:
    FakePartSearch() : ClassFrame({"PartSearch", "Catalogue"}) {}
    std::shared_ptr<ado::Recordset> ListFavoriteItems(const std::shared_ptr<IKxSession>&, std::int32_t partBase,
                                                      const std::string& currency1, const std::string& currency2,
                                                      const std::string& display, const std::string& language,
                                                      std::int32_t cursorType, const Variant& location,
                                                      const Variant& sortOrder, const Variant&) {
        // Keeps the arguments as one text in call order, for example "12 USD//USD en 3 3 0" when
        // the second currency is empty. The session and the last argument are left out. It is
        // written before the search runs, so a failing call is recorded too.
        asked = std::to_string(partBase) + " " + currency1 + "/" + currency2 + "/" + display + " " + language + " " +
                std::to_string(cursorType) + " " + vb::CStr(location) + " " + vb::CStr(sortOrder);
        // The failure is raised inside run so that it passes through the frame's error handling,
        // and the caller meets it as a component's recorded error and not as a bare exception from
        // the fake.
        return run("ListFavoriteItems", [&] {
            if (fails) raiseError(vbObjectError + 1, "PartSearch::ListFavoriteItems", "search failed");
            return rows;
        });
    }
    // Late-bound callers find the search method here, together with the frame's own members. The
    // three missing values are defaults for the trailing optional arguments: location, sort order
    // and the unnamed last one. The table is static, so it is built once and shared by all
    // instances.
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<FakePartSearch>()
                                               .extends(frameMembers())
                                               .method("ListFavoriteItems", &FakePartSearch::ListFavoriteItems,
                                                       {Variant::missing(), Variant::missing(), Variant::missing()})
                                               .build();
        return table;
    }
    // Null stands for a search that answers with no recordset, which is a different case from an
    // open recordset without rows. The pointer is handed out as it is, so caller and test look at
    // the same object and the same current row.
    std::shared_ptr<ado::Recordset> rows;
    bool fails = false;
    std::string asked;
};

// One catalogue row, with a Null supplier name and blanks around the description.
std::shared_ptr<ado::Recordset> catalogueRows(bool withRow) {
    // A recordset built by hand needs its fields appended before Open. They are nullable because
    // the sample row fills only four of them and the rest must read as Null.
    auto rs = std::make_shared<ado::Recordset>();
    for (const char* text : {"SupplierName", "SupplierPartNum", "SupplierPartNumExt", "BuyerPartNum", "ShortDesc",
                             "ActualCurrencyCode", "UnitOfMeasure", "CommodityName", "MfrName", "MfrPartNum"})
        rs->Fields()->Append(text, ado::adVarWChar, 50, ado::adFldIsNullable);
    for (const char* number : {"SupplierID", "PartID", "CommodityID"})
        rs->Fields()->Append(number, ado::adInteger, 0, ado::adFldIsNullable);
    rs->Fields()->Append("ActualUnitPrice", ado::adCurrency, 0, ado::adFldIsNullable);
    rs->Open();
    // Without the row the recordset is still open, with Bof and Eof both true.
    if (withRow) {
        rs->AddNew();
        rs->setCollect(Variant("ShortDesc"), Variant("  Stapler  "));
        rs->setCollect(Variant("SupplierPartNum"), Variant("ST-1"));
        rs->setCollect(Variant("SupplierID"), Variant(7));
        // Currency counts in ten-thousandths, so 129900 is 12.99.
        rs->setCollect(Variant("ActualUnitPrice"), Variant(Currency{129900}));
        rs->Update();
        // Puts the recordset on its row before it is handed over, as readers start from the
        // current position.
        rs->MoveFirst();
    }
    return rs;
}

class FavoritesTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        // The demonstration catalogue's favourite is not this test's.
        sql("DELETE FROM FavoriteItem");
        // The catalogue is another library: the fake stands in under its interface's name, registered
        // after the real library has registered its own, and the real one is back after the test.
        createObject("KxCat03.PartSearch");
        registerInterface<FakePartSearch>("IPartSearch");
    }
    // The registration outlives the fixture, so a later test in the same process would get the
    // fake's type if the real one were not put back. GoogleTest runs TearDown after a skipped
    // SetUp too, so this can also happen when the fake was never registered.
    void TearDown() override {
        registerInterface<IPartSearch>("IPartSearch");
        RequisitionTest::TearDown();
    }
    // Reads the stored pairs straight from the table, because GetList would go through the
    // catalogue and show the fake's rows. The numbers come back sorted, so adding 12 and then 5
    // reads "5,12".
    std::string favourites(std::int32_t user) {
        std::string text;
        const auto found = db().connect()->session().query(
            "SELECT PartBaseID FROM FavoriteItem WHERE SysUserID = ? ORDER BY PartBaseID", {Variant(user)});
        for (const auto& row : found.rowSet->rows) text += (text.empty() ? "" : ",") + vb::CStr(row[0]);
        return text;
    }
    std::shared_ptr<IKxSession> s_;
};

TEST_P(FavoritesTest, StoredForTheSessionsUser) {
    const auto fav = make<IFavoriteItems>("KxReq03.FavoriteItems");
    fav->LetProperty("SysUserID", Variant(clerk_));  // never used: the session's user is
    // Part 12 is added twice: all three calls succeed, yet only two rows are stored.
    for (int part : {12, 5, 12}) {
        fav->LetProperty("PartBaseID", Variant(part));
        ASSERT_TRUE(fav->AddNew(s_)) << failure(*fav);
    }
    EXPECT_EQ(favourites(demo_), "5,12") << "a favourite added again stays one";
    EXPECT_EQ(favourites(clerk_), "");
    EXPECT_TRUE(fav->Delete(s_, 5));
    EXPECT_TRUE(fav->Delete(s_, 99)) << "not a favourite: no failure";
    EXPECT_EQ(favourites(demo_), "12");
}

using SignedOutFavoritesTest = WithSignOuts<FavoritesTest>;

// Favourites ask no privilege: a session signed out in any way adds and removes none of its user's.
TEST_P(SignedOutFavoritesTest, OnlyASignedInSessionChangesItsFavourites) {
    const auto fav = make<IFavoriteItems>("KxReq03.FavoriteItems");
    fav->LetProperty("PartBaseID", Variant(12));
    // Part 12 is stored first so that a deletion by a signed-out session would have something to
    // remove. The object then carries part 5, so an addition that got through would read "5,12"
    // and a deletion would drop the 12.
    ASSERT_TRUE(fav->AddNew(s_)) << failure(*fav);
    fav->LetProperty("PartBaseID", Variant(5));
    for (const SignOutCase& c : kSignOuts) {
        const auto gone = signedOut(c.how, demo_, root_);
        EXPECT_FALSE(fav->AddNew(gone)) << c.name;
        // Checked before Delete is called, which would record an error of its own on the same
        // object.
        EXPECT_EQ(failure(*fav), "11816 at [FavoriteItem::AddNew FavoriteItem::AddNew]") << c.name;
        EXPECT_FALSE(fav->Delete(gone, 12)) << c.name;
        EXPECT_EQ(favourites(demo_), "12") << c.name;
    }
    // The same favourites object works again with a live session, so the refusals left nothing
    // behind in it: 5 goes in, 12 goes out.
    const auto live = signedIn(demo_, root_);
    EXPECT_TRUE(fav->AddNew(live)) << failure(*fav);
    EXPECT_TRUE(fav->Delete(live, 12)) << failure(*fav);
    EXPECT_EQ(favourites(demo_), "5");
}

TEST_P(FavoritesTest, ReadThroughTheCatalogue) {
    const auto search = std::make_shared<FakePartSearch>();
    // While this guard lives, creating the catalogue's part search gives this very object, which
    // lets the test change its rows between calls and read what it was asked.
    const auto scoped = ScopedClass::instance("KxCat03.PartSearch", search);
    const auto fav = make<IFavoriteItems>("KxReq03.FavoriteItems");
    fav->LetProperty("PartBaseID", Variant(12));
    // An old value is set so that the Null in the catalogue row can be seen to replace it with
    // empty text.
    fav->LetProperty("MfrName", Variant("old"));
    const std::string c = s_->BorgCurrencyCode();

    search->rows = catalogueRows(true);
    ASSERT_TRUE(fav->GetData(s_)) << failure(*fav);
    // A single favourite is asked for by its part number, with the organisation's currency as
    // first and display currency and sort order 0.
    EXPECT_EQ(search->asked, "12 " + c + "//" + c + " " + s_->LanguageCode() + " 3 3 0");
    EXPECT_EQ(vb::CStr(fav->Property("PartDesc")), "Stapler");
    EXPECT_EQ(vb::CStr(fav->Property("SupplierName")), "") << "Null text";
    EXPECT_EQ(vb::CStr(fav->Property("MfrName")), "");
    EXPECT_EQ(vb::CLng(fav->Property("PartID")), 0) << "Null number";
    EXPECT_EQ(vb::CLng(fav->Property("SupplierID")), 7);
    EXPECT_EQ(vb::CStr(fav->Property("UnitPrice")), "12.99");
    // The catalogue row has no column for the user or the part base: the user comes from the
    // session, and the 12 set before the call is kept.
    EXPECT_EQ(vb::CLng(fav->Property("SysUserID")), demo_);
    EXPECT_EQ(vb::CLng(fav->Property("PartBaseID")), 12);

    const auto list = fav->GetList(s_);
    // The catalogue's recordset is passed on as the same object, not copied.
    EXPECT_EQ(list, search->rows);
    // The list asks with part base 0 and sort order 5, although the object still carries part 12
    // from the read before.
    EXPECT_EQ(search->asked, "0 " + c + "//" + c + " " + s_->LanguageCode() + " 3 3 5");

    // Not among the favourites: an empty answer, and reading its row fails (not 11201).
    search->rows = catalogueRows(false);
    EXPECT_FALSE(fav->GetData(s_));
    EXPECT_FALSE(fav->Success());
    EXPECT_NE(fav->Error()->Number(), vbObjectError + 11201);
    EXPECT_TRUE(fav->GetList(s_)) << "no favourites: an empty list";

    search->rows = nullptr;
    EXPECT_FALSE(fav->GetData(s_));
    EXPECT_EQ(failure(*fav), "11201 at [FavoriteItem::GetData FavoriteItem::GetData]");
    EXPECT_EQ(vb::CStr(fav->Property("PartDesc")), "") << "cleared";
    // The catalogue answers an empty search with no recordset: an empty list, not a failure.
    const auto none = fav->GetList(s_);
    ASSERT_NE(none, nullptr) << failure(*fav);
    EXPECT_TRUE(fav->Success());
    EXPECT_TRUE(none->Eof());

    // There are still no rows, as in the step above, but now the search records an error. GetList
    // has to return null here and not an empty list, or a failure would look like a user without
    // favourites.
    search->fails = true;
    EXPECT_FALSE(fav->GetList(s_));
    EXPECT_EQ(fav->Error()->Description(), "search failed");
    // The path begins at the favourites' method and ends in the catalogue, so the place of the
    // failure is kept.
    EXPECT_EQ(fav->Error()->Location(),
              "FavoriteItem::GetList PartSearch::ListFavoriteItems PartSearch::ListFavoriteItems");
}

TEST_P(FavoritesTest, Templates) {
    const std::int32_t req = newReq(demo_, root_, "Monthly");
    newLine(req, 1, "Paper");
    newLine(req, 2, "Custom desk");
    sql("UPDATE ReqItem SET AdHocFlag = TRUE WHERE ReqID = ? AND LineNum = 2", {Variant(req)});
    const auto templates = make<ITemplates>("KxReq03.Templates");
    // Templates are requisitions with a negative status: -99 for a personal one, -98 for one that
    // other users can list. With no rows the result is null while Success stays true, so a null
    // alone does not mean failure.
    EXPECT_FALSE(templates->GetList(s_, -99)) << "no templates yet: no rows, as the executor answers";
    EXPECT_TRUE(templates->Success());

    ASSERT_TRUE(templates->AddNew(s_, req, "My monthly", -99)) << failure(*templates);
    const auto clerk = sessionOf(clerk_, "");
    EXPECT_FALSE(templates->AddNew(clerk, req, "Copied", -99)) << "the clerk may not read the requisition";
    EXPECT_EQ(failure(*templates), "11254 at [Templates::AddNew Templates::AddNew]");
    // Revoked only after the first template was made: "My monthly" has both lines, while "Shared
    // monthly" is copied without the special request and has one.
    Privileges(db().connectionString()).revoke(demo_, root_, "res");  // the special line stays out
    ASSERT_TRUE(templates->AddNew(s_, req, "Shared monthly", -98)) << failure(*templates);

    const auto mine = templates->GetList(s_, -99);
    ASSERT_TRUE(mine && !mine->Eof());
    EXPECT_EQ(vb::CStr(mine->Collect(Variant("ReqName"))), "My monthly");
    EXPECT_EQ(vb::CLng(mine->Collect(Variant("NumberOfItems"))), 2);
    // The clerk gets no rows for -99 although the demonstration user has a personal template,
    // while the same clerk can list the shared one.
    EXPECT_FALSE(templates->GetList(clerk, -99)) << "personal templates are their owner's";
    const auto global = templates->GetList(clerk, -98);
    ASSERT_TRUE(global && !global->Eof());
    EXPECT_EQ(vb::CLng(global->Collect(Variant("NumberOfItems"))), 1);

    // Only template statuses are accepted; with 1 the copy would be an ordinary requisition that
    // its user could edit and submit.
    EXPECT_FALSE(templates->AddNew(s_, req, "Not a template", 1)) << "a status that could be submitted";
    EXPECT_FALSE(templates->Success());
    EXPECT_EQ(templates->Error()->Location().rfind("Templates::AddNew ", 0), 0u);
    // Looks in the table itself, as the refusal must not leave a requisition under that name.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqName = 'Not a template'"), 0);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(FavoritesTest);
// The derived fixture is a suite of its own and needs its own engines. It inherits the setup of
// FavoritesTest, but the tests defined on that fixture do not run a second time under it.
KX_INSTANTIATE_ENGINE_TESTS(SignedOutFavoritesTest);

}  // namespace kx::test
