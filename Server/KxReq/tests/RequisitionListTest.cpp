// The requisition list the data layer reads: the read filter of each scope (own requisitions, the
// organization, the organization with its children), the name filters with quotes, and the page's
// sort, status and organization texts, which reach the database only as known orders and integers.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/References/KxCom03.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Tests the requisition list against five requisitions that differ in requisitioner, organization
// and status. SetUp inserts them before each test, and each expected string is the names of the
// rows that should come back, in order. The tests go through list, which calls GetList and
// flattens its recordset with names, or call GetList directly when the error matters. One test
// first obtains the user and organization filters from ReadAccess, while the others pass them by
// hand.
class RequisitionListTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the queries below would still run.
        if (IsSkipped()) return;
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        plant_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        sql("INSERT INTO Borg (BorgName) VALUES ('Elsewhere')");
        const std::int32_t elsewhere = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere'");
        mine_ = newReq(demo_, root_, "Mine");
        clerks_ = newReq(clerk_, root_, "Clerks");
        easts_ = newReq(buyer_, east_, "Easts");
        plants_ = newReq(buyer_, plant_, "Plants");
        // No expected list contains this one: it shows that rows outside the given organizations
        // stay out, and it counts towards the five checked after the refused texts.
        newReq(buyer_, elsewhere, "Elsewhere");
        // Only this requisition is set to status 2, so the status filter "2" must return it alone.
        sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(clerks_)});
        session_ = sessionOf(demo_, "");
    }
    // The names of the requisitions listed, in the list's order; "" when the list failed.
    std::string names(const std::shared_ptr<ado::Recordset>& rows) {
        std::string text;
        // Reading moves the recordset to its end, so it can be read once. An empty recordset gives
        // "" just as a null one does.
        for (; rows && !rows->Eof(); rows->MoveNext())
            text += (text.empty() ? "" : " ") + vb::CStr(rows->Collect(Variant("ReqName")));
        return text;
    }
    std::string list(std::int32_t user, const std::string& userName, const std::string& borgName,
                     const std::string& sortBy, const std::string& statuses, const std::string& borgs) {
        req::ReqAccess data;
        return names(data.GetList(session_, user, userName, borgName, sortBy, statuses, borgs));
    }
    std::int32_t east_ = 0, plant_ = 0, buyer_ = 0, mine_ = 0, clerks_ = 0, easts_ = 0, plants_ = 0;
    std::shared_ptr<IKxSession> session_;
};

TEST_P(RequisitionListTest, EachScopeListsWhatItsFilterCovers) {
    const auto check = make<IUserPrivilege>("KxCom03.UserPrivilege");
    struct Case {
        std::int32_t scope;
        std::string listed;
    };
    for (const Case& c : {Case{0, "Mine"}, Case{1, "Clerks Mine"}, Case{2, "Clerks Easts Mine Plants"}}) {
        Privileges(db().connectionString()).grant(demo_, root_, "req", c.scope);
        // Both values from ReadAccess go unchanged into the list, so each scope is checked from
        // the grant through to the rows.
        std::int32_t user = -1;
        std::string borgs;
        ASSERT_TRUE(check->ReadAccess(session_, "req", user, borgs)) << c.scope;
        EXPECT_EQ(list(user, "", "", "ReqName", "", borgs), c.listed) << "scope " << c.scope;
    }
}

TEST_P(RequisitionListTest, FiltersAndOrders) {
    // User 0 below sets no requisitioner filter: with these three organizations, rows of all three
    // users are listed.
    const std::string all = std::to_string(root_) + ", " + std::to_string(east_) + ", " + std::to_string(plant_);
    struct Case {
        std::string userName, borgName, sortBy, statuses, listed;
    };
    // A name filter matches part of a name in any case: "east" finds both Demonstration East and
    // Demonstration East Plant. A -1 among the statuses lifts that filter, so " -1 , 2 " lists all
    // four, in order of creation.
    for (const Case& c : {
             Case{"", "", "ReqName DESC", "", "Plants Mine Easts Clerks"},
             Case{"o'brien", "", "", "", "Clerks"},  // quotes doubled on the way, matched as one
             Case{"", "east", "reqname", "", "Easts Plants"},
             Case{"", "", "ReqID", "2", "Clerks"},
             Case{"", "", "ReqID", " -1 , 2 ", "Mine Clerks Easts Plants"},
         }) {
        EXPECT_EQ(list(0, c.userName, c.borgName, c.sortBy, c.statuses, all), c.listed)
            << c.userName << "|" << c.borgName << "|" << c.sortBy << "|" << c.statuses;
    }
}

TEST_P(RequisitionListTest, PageTextsThatAreNotKnownOrdersOrIntegersAreRefused) {
    const std::string own = std::to_string(root_);
    struct Case {
        std::string sortBy, statuses, borgs;
    };
    // "ReqName DESC, 1" starts with an accepted order and is still refused, because the whole text
    // has to be a known one.
    for (const Case& c : {Case{"ReqName; DELETE FROM Req", "", own}, Case{"ReqName DESC, 1", "", own},
                          Case{"", "1) OR (1=1", own}, Case{"", "", own + ") OR (1=1"}, Case{"", "2.5", own}}) {
        req::ReqAccess data;
        EXPECT_FALSE(data.GetList(session_, 0, "", "", c.sortBy, c.statuses, c.borgs)) << c.sortBy << c.statuses;
        EXPECT_FALSE(data.Success());
        // rfind from position 0 returns 0 only when the location starts with this text.
        EXPECT_EQ(data.Error()->Location().rfind("ReqAccess::GetList ", 0), 0u) << data.Error()->Location();
    }
    // The five rows from SetUp are still there, so the DELETE in the first sort text never ran.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req"), 5);
}

TEST_P(RequisitionListTest, NothingToListIsTheListMessage) {
    req::ReqAccess data;
    // No organizations at all and an organization without a match end alike: a null recordset and
    // an error, not an empty list.
    for (const std::string& borgs : {std::string(""), std::to_string(root_)}) {
        EXPECT_FALSE(data.GetList(session_, 0, "100%", "", "", "", borgs)) << "a % matches itself only";
        EXPECT_EQ(failure(data), "11210 at [ReqAccess::GetList ReqAccess::GetList]");
        EXPECT_EQ(data.Error()->Description(), "Unable to generate requisition list.");
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(RequisitionListTest);

}  // namespace kx::test
