// UICom's reference lists, called by name as a page calls them: what each kind hands the page for a
// list with rows, an empty list, a failing business call and a business class that cannot be made;
// and the users and organizations a page may name.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/ado/Recordset.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/UICom.h"
#include "Server/References/KxCom03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// What a page sees of a value: Nothing, an unopened recordset, its rows counted by reading them (a
// forward-only list knows no count), or the value's text.
std::string shown(const Variant& value) {
    if (value.isMissing()) return "-";
    if (!value.isObject()) return vb::CStr(value);
    if (value.isNothing()) return "Nothing";
    const auto rows = objectAs<ado::Recordset>(value);
    if (rows->State() == ado::adStateClosed) return "unopened";
    int count = 0;
    for (; !rows->Eof(); rows->MoveNext()) ++count;
    return std::to_string(count) + " rows";
}

// Where the facade's error was recorded ("[]" when nothing was).
std::string where(const std::shared_ptr<IKxError>& error) { return "[" + error->Location() + "]"; }

class UIComListsTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        demo = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        peer = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        home = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        east = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        user = signedIn(demo, home);
    }
    std::shared_ptr<IKxSession> signedIn(std::int32_t sysUser, std::int32_t borg) {
        auto s = session();
        s->setUserID(sysUser);
        s->setBorgID(borg);
        s->setLanguageCode("en");
        return s;
    }
    // The member called by name with the session, the arguments, and (for the members that fill one) a
    // parameter of the page holding "page"; "<result>; <parameter>; [<location recorded>]".
    std::string callAsPage(const std::shared_ptr<ui::UICom>& com, const std::string& member, VariantList args,
                           bool intoParameter) {
        Variant parameter = intoParameter ? Variant("page") : Variant::missing();
        args.insert(args.begin(), Variant(user));
        if (intoParameter) args.push_back(Variant::byRef(parameter));
        const Variant result = call(com, member, args);
        return shown(result) + "; " + shown(parameter) + "; " + where(com->Error());
    }

    std::int32_t demo = 0, peer = 0, home = 0, east = 0, europe = 0;
    std::shared_ptr<IKxSession> user;
};

TEST_P(UIComListsTest, EachKindHandsOnRowsEmptyListsAndFailuresItsOwnWay) {
    struct Member {
        const char* name;
        const char* progId;
        VariantList args;
        bool intoParameter;
        std::string table;  // emptied for an empty list, renamed away for a failing business call
    };
    const Member statuses{"GetReceiptItemStatusList", "KxCom03.ReceiptItemStatus", {}, false, "ReceiptItemStatus"};
    const Member borgs{"GetUserBorgList", "KxCom03.SysUser", {}, false, "BorgUser"};
    const Member locales{"GetLocaleList", "KxCom03.Locale", {}, true, "Locale"};
    const Member centres{"GetBorgCostCenters", "KxCom03.CostCenter", {Variant(0)}, true, "CostCenter"};
    enum Scenario { Rows, Empty, Failing, Missing };
    struct Case {
        const Member& member;
        Scenario scenario;
        std::string seen;  // a prefix of what the page sees
    } cases[] = {
        {statuses, Rows, "4 rows; -; []"},
        {statuses, Empty, "Nothing; -; []"},
        {statuses, Failing, "Nothing; -; [UICom::GetReceiptItemStatusList ReceiptItemStatus::"},
        {statuses, Missing, "Nothing; -; [UICom::GetReceiptItemStatusList test]"},
        {borgs, Rows, "1 rows; -; []"},
        {borgs, Empty, "Nothing; -; []"},
        {borgs, Failing, "Nothing; -; []"},  // the business failure is not read
        {borgs, Missing, "Nothing; -; [UICom::GetUserBorgList test]"},
        {locales, Rows, "True; "},
        {locales, Empty, "False; Nothing; []"},
        {locales, Failing, "False; Nothing; [UICom::GetLocaleList Locale::"},
        {locales, Missing, "False; Nothing; [UICom::GetLocaleList test]"},
        {centres, Rows, "True; 3 rows; []"},
        {centres, Empty, "False; Nothing; []"},
        {centres, Failing, "False; Nothing; []"},  // nothing recorded; what the failed call gave
        {centres, Missing, "False; page; []"},     // nothing recorded; the page's value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member.name) + " scenario " + std::to_string(c.scenario));
        // The cases of one member come in this order, so emptying its table spoils no later case.
        if (c.scenario == Empty) sql("DELETE FROM " + c.member.table);
        if (c.scenario == Failing) sql("ALTER TABLE " + c.member.table + " RENAME TO Gone");
        const auto seenByPage = [&] {
            const auto com = facade<ui::UICom>("KxUI03.UICom");
            return callAsPage(com, c.member.name, c.member.args, c.member.intoParameter);
        };
        std::string seen;
        if (c.scenario == Missing) {
            const ScopedClass missing = unavailable(c.member.progId);
            seen = seenByPage();
        } else {
            seen = seenByPage();
        }
        EXPECT_EQ(seen.substr(0, c.seen.size()), c.seen) << seen;
        if (c.scenario == Failing) sql("ALTER TABLE Gone RENAME TO " + c.member.table);
    }
}

TEST_P(UIComListsTest, AFailingListRecordsTheBusinessErrorAfterTheMembersLocation) {
    sql("ALTER TABLE Mfr RENAME TO Gone");
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant custom;
    EXPECT_EQ(com->GetMfrList(user, custom), nullptr);
    const auto business = make<IMfr>("KxCom03.Mfr");
    business->GetList(user);
    EXPECT_NE(com->Error()->Number(), 0);
    EXPECT_EQ(com->Error()->Number(), business->Error()->Number());
    EXPECT_EQ(com->Error()->Description(), business->Error()->Description());
    EXPECT_EQ(com->Error()->Location(), "UICom::GetMfrList " + business->Error()->Location());
}

TEST_P(UIComListsTest, ListsPassTheirArgumentsThrough) {
    const std::int32_t schmidt = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
    const std::int32_t paper = number("SELECT SupplierID FROM Supplier WHERE Code = 'PAPER'");
    const std::int32_t account = number("SELECT PaymentMethodID FROM PaymentMethod WHERE CardRefNum = 'PA-0001'");
    struct Case {
        const char* member;
        VariantList args;
        const char* seen;
    } cases[] = {
        {"GetBillToList", {Variant(0)}, "1 rows; -; []"},
        {"GetShipToList", {Variant(home)}, "1 rows; -; []"},
        {"GetCommodityList", {}, "rows; -; []"},
        {"GetCurrencyList", {}, "rows; -; []"},
        {"GetMfrList", {}, "2 rows; -; []"},
        {"GetUOMList", {}, "rows; -; []"},
        {"GetSupplierList", {}, "2 rows; -; []"},
        {"GetShipMethodList", {Variant(paper)}, "Nothing; -; []"},
        // The supplier goes first: the account is accepted by Schmidt only.
        {"GetPaymentMethodList", {Variant(schmidt), Variant(0)}, "1 rows; -; []"},
        {"GetPaymentMethodList", {Variant(paper), Variant(demo)}, "Nothing; -; []"},
        {"GetDataBySysUserID", {Variant(demo)}, "1 rows; -; []"},
        {"GetDataBySysUserIDPayMethID", {Variant(demo), Variant(account)}, "1 rows; -; []"},
        {"GetTimeZoneList", {}, "True; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        const bool intoParameter = std::string(c.member) == "GetTimeZoneList";
        const std::string seen = callAsPage(com, c.member, c.args, intoParameter);
        EXPECT_NE(seen.find(c.seen), std::string::npos) << seen;
        EXPECT_NE(seen.rfind("0 rows", 0), 0u) << seen;
        EXPECT_EQ(seen.find(" 0 rows"), std::string::npos) << seen;
    }
}

TEST_P(UIComListsTest, CardValuesAreStoredForTheSignedInUserOnly) {
    const std::int32_t account = number("SELECT PaymentMethodID FROM PaymentMethod WHERE CardRefNum = 'PA-0001'");
    const std::string provider = engine() == test::Engine::SQLite ? "SQLite" : "PostgreSQL";
    struct Case {
        std::int32_t sysUser;
        bool stored;
        std::string error;
    } cases[] = {
        // 0 is passed on as 0, and user 0 holds no card: the procedure finds no link to change.
        {0, false,
         "-2147217900 at [UICom::SetCreditCardValues UserPaymentMethod::SetCreditCardValues CDataAccess::SqlExecSp " +
             provider + "] The user has no such payment method."},
        {demo, true, "0 at [] "},
        {peer, false, "70 at [UICom::SetCreditCardValues ] Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sysUser);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        const Variant result = call(
            com, "SetCreditCardValues",
            {Variant(user), Variant(c.sysUser), Variant(account), Variant(vb::DateSerial(2029, 12, 31)), Variant(4)});
        EXPECT_EQ(vb::CBool(result), c.stored);
        EXPECT_EQ(recorded(com->Error()), c.error);
    }
    EXPECT_EQ(number("SELECT Priority FROM UserPaymentMethod WHERE SysUserID = ?", {Variant(demo)}), 4);
}

// The payment lists name a user: 0 or the signed-in user is served, anybody else refused with 70
// (peer in the same organization, a user of another organization), recorded at the member's location.
TEST_P(UIComListsTest, PaymentListsServeTheSignedInUserOnly) {
    const std::int32_t abroad = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'");
    const std::int32_t schmidt = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
    struct Member {
        const char* name;
        const char* location;
        std::function<VariantList(std::int32_t)> args;
    } members[] = {
        {"GetDataBySysUserID", "UICom::GetDatabySysUserID", [](std::int32_t u) { return VariantList{Variant(u)}; }},
        {"GetDataBySysUserIDPayMethID", "UICom::GetDatabySysUserIDPayMethID",
         [](std::int32_t u) {
             return VariantList{Variant(u), Variant(1)};
         }},
        {"GetPaymentMethodList", "UICom::GetPaymentMethodList",
         [&](std::int32_t u) {
             return VariantList{Variant(schmidt), Variant(u)};
         }},
    };
    for (const Member& m : members) {
        for (const std::int32_t named : {0, demo, peer, abroad}) {
            SCOPED_TRACE(std::string(m.name) + " user " + std::to_string(named));
            const auto com = facade<ui::UICom>("KxUI03.UICom");
            const Variant result = call(com, m.name, [&] {
                VariantList a = m.args(named);
                a.insert(a.begin(), Variant(user));
                return a;
            }());
            const bool refused = named == peer || named == abroad;
            EXPECT_EQ(recorded(com->Error()),
                      refused ? std::string("70 at [") + m.location + " ] Permission denied" : "0 at [] ");
            if (refused) {
                EXPECT_TRUE(result.isNothing());
            }
        }
    }
}

// The organization lists: 0, the user's own organizations, and those inside the user's requisition read
// scope; any other is refused with 70 (the cost centres record nothing and leave the page's value).
TEST_P(UIComListsTest, OrganizationListsStayWithinTheUsersReach) {
    sql("INSERT INTO CostCenter (CostCenterID, BorgID, Description) VALUES (7001, ?, 'East')", {Variant(east)});
    sql("INSERT INTO CostCenter (CostCenterID, BorgID, Description) VALUES (7002, ?, 'Europe')", {Variant(europe)});
    const Privileges privileges(user->ConnectionString());
    struct Case {
        const char* label;
        std::int32_t borg;
        std::int32_t reqScope;  // the demonstration user's "req" scope in the home organization; -1 none
        bool served;
    } cases[] = {
        {"session's own (0)", 0, 1, true},
        {"own organization", home, 1, true},
        {"child, organization scope", east, 1, false},
        {"child, tree scope", east, 2, true},
        {"child, no privilege", east, -1, false},
        {"own organization, no privilege", home, -1, true},
        {"other branch, tree scope", europe, 2, true},
        {"outside the tree", 999999, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.reqScope < 0) privileges.revoke(demo, home, "req");
        else privileges.grant(demo, home, "req", c.reqScope);
        for (const char* member : {"GetBillToList", "GetShipToList"}) {
            const auto com = facade<ui::UICom>("KxUI03.UICom");
            callAsPage(com, member, {Variant(c.borg)}, false);
            EXPECT_EQ(recorded(com->Error()),
                      c.served ? "0 at [] " : "70 at [UICom::" + std::string(member) + " ] Permission denied")
                << member;
        }
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        const std::string centres = callAsPage(com, "GetBorgCostCenters", {Variant(c.borg)}, true);
        EXPECT_EQ(centres.substr(0, centres.find(';')), c.served ? "True" : "False") << centres;
        if (!c.served) {
            EXPECT_EQ(centres, "False; page; []");
        }
    }
}

TEST_P(UIComListsTest, ABuyerOverChildOrganizationsKeepsHisLists) {
    // The buyer works in the east and reads only his own requisitions there: the plant below is
    // outside his reach until his scope covers the tree.
    const std::int32_t plant = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
    user = signedIn(peer, east);
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    EXPECT_EQ(callAsPage(com, "GetBillToList", {Variant(east)}, false), "Nothing; -; []");
    EXPECT_EQ(callAsPage(com, "GetBillToList", {Variant(plant)}, false), "Nothing; -; [UICom::GetBillToList ]");
    Privileges(user->ConnectionString()).grant(peer, east, "req", 2);
    const auto later = facade<ui::UICom>("KxUI03.UICom");
    EXPECT_EQ(callAsPage(later, "GetBillToList", {Variant(plant)}, false), "Nothing; -; []");
}

KX_INSTANTIATE_ENGINE_TESTS(UIComListsTest);

}  // namespace
}  // namespace kx::test
