// The buying organization: loading on the first get (the Loaded states), the locale row, the text
// rules, ids set again, lists, and the spending limit's outputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxCom03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

// Counts the calls of the organization's two row procedures while it lives.
class CountedLoads {
public:
    CountedLoads() {
        for (const char* name : {"Borg_Sel", "Borg_Sel_Locale"}) {
            auto original = *ado::ProcedureCatalog::instance().find(name);
            previous_.push_back(original);
            auto counted = original;
            counted.body = [this, body = original.body, name = std::string(name)](ado::ProcedureCall& call) {
                calls.push_back(name);
                body(call);
            };
            ado::ProcedureCatalog::instance().add(counted);
        }
    }
    ~CountedLoads() {
        for (const auto& p : previous_) ado::ProcedureCatalog::instance().add(p);
    }
    std::vector<std::string> calls;

private:
    std::vector<ado::ProcedureInfo> previous_;
};

class BorgTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        director_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'director'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
    }
    std::shared_ptr<IBorg> borg() { return make<IBorg>("KxCom03.Borg"); }
    // A session filled by property writes, as the batch callers fill one, for the user in the organization.
    std::shared_ptr<IKxSession> sessionOf(std::int32_t user, std::int32_t borg) {
        const auto s = session();
        s->setUserID(user);
        s->setBorgID(borg);
        return s;
    }
    std::int32_t root_ = 0, east_ = 0, director_ = 0, buyer_ = 0;
};

TEST_P(BorgTest, PropertiesLoadTheirRowOnFirstRead) {
    CountedLoads loads;
    const auto org = borg();
    EXPECT_EQ(org->Loaded(), 0);
    org->Initialize(session(), east_);
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "Demonstration East");
    EXPECT_EQ(org->Loaded(), 1);
    EXPECT_EQ(vb::CLng(org->Property("ParentBorgID")), root_);
    EXPECT_EQ(vb::CStr(org->Property("CurrencyCode")), "USD");
    EXPECT_EQ(loads.calls, std::vector<std::string>{"Borg_Sel"});
    EXPECT_EQ(vb::CStr(org->Property("CurrencyName")), "US Dollar");
    EXPECT_EQ(vb::CStr(org->Property("LocaleDescription")), "English (United States)");
    EXPECT_EQ(org->Loaded(), 2);
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "Demonstration East");
    EXPECT_EQ(loads.calls, (std::vector<std::string>{"Borg_Sel", "Borg_Sel_Locale"}));

    // The same id again keeps the row; a new one clears it and loads again.
    org->setBorgID(east_);
    EXPECT_EQ(org->Loaded(), 2);
    org->setBorgID(root_);
    EXPECT_EQ(org->Loaded(), 0);
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "Demonstration Organization") << "the kept session stays";
    // Through dispatch as a script reads it.
    EXPECT_EQ(vb::CStr(getProperty(org, "BorgNews")), "Welcome to the demonstration organization.");
}

// By name a script reaches the organization's interface and nothing more: the record frame's IsDirty
// is no member of it.
TEST_P(BorgTest, ScriptsReachOnlyTheInterfacesMembers) {
    const auto org = borg();
    org->Initialize(session(), east_);
    struct Member {
        const char* name;
        std::int32_t raised;
    };
    for (const Member& m : {Member{"IsDirty", 438}, Member{"Success", 0}, Member{"Loaded", 0}, Member{"BorgName", 0}}) {
        EXPECT_EQ(raisedError([&] { getProperty(org, m.name); }), m.raised) << m.name;
    }
}

TEST_P(BorgTest, WithoutASessionEveryGetTriesAgain) {
    CountedLoads loads;
    const auto org = borg();
    org->setBorgID(east_);
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "");
    EXPECT_FALSE(org->Success());
    EXPECT_EQ(org->Error()->Location().rfind("Borg::GetData", 0), 0u);
    EXPECT_EQ(org->Loaded(), 0);
    org->setSession(session());
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "Demonstration East");
    EXPECT_EQ(loads.calls.size(), 1u);
}

TEST_P(BorgTest, RowsTextsAndMissingIds) {
    sql("UPDATE Borg SET BorgName = '  Spaced  ', CurrencyCode = ' US', LocaleID = NULL WHERE BorgID = ?",
        {Variant(east_)});
    const auto org = borg();
    org->setBorgID(east_);
    ASSERT_TRUE(org->GetData(session(), true));
    EXPECT_EQ(vb::CStr(org->Property("BorgName")), "Spaced  ");
    EXPECT_EQ(vb::CStr(org->Property("CurrencyCode")), " US");
    EXPECT_EQ(vb::CLng(org->Property("LocaleID")), 0);
    EXPECT_EQ(vb::CStr(org->Property("LocaleName")), "");

    // A basic load keeps the locale fields; an id with no row is no failure and changes nothing.
    sql("UPDATE Borg SET LocaleID = 1031 WHERE BorgID = ?", {Variant(east_)});
    ASSERT_TRUE(org->GetData(session(), false));
    EXPECT_EQ(vb::CStr(org->Property("LocaleName")), "");
    EXPECT_EQ(vb::CLng(org->Property("LocaleID")), 1031);
    const auto missing = borg();
    missing->setBorgID(999999);
    EXPECT_TRUE(missing->GetData(session(), false));
    EXPECT_EQ(missing->Loaded(), 1);
    EXPECT_EQ(vb::CStr(missing->Property("BorgName")), "");
    EXPECT_FALSE(org->AddNew(session()));
}

TEST_P(BorgTest, ListsAndTheTree) {
    const auto org = borg();
    std::int32_t n = 0;
    for (auto rs = org->GetList(session()); !rs->Eof(); rs->MoveNext()) ++n;
    EXPECT_EQ(n, number("SELECT COUNT(*) FROM Borg"));
    org->setBorgID(root_);
    std::vector<std::string> names;
    for (auto rs = org->GetChildList(session()); !rs->Eof(); rs->MoveNext())
        names.push_back(vb::CStr(rs->Collect(Variant("BorgName"))));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Demonstration East", "Demonstration Europe", "Demonstration East Plant"}));
}

// Each list the other parts of the product keep: the held organization's rows, none for another.
TEST_P(BorgTest, KeptListsOfTheHeldOrganization) {
    const std::string root = std::to_string(root_);
    const std::string user = std::to_string(number("SELECT MIN(SysUserID) FROM SysUser"));
    for (const std::string& statement :
         {"INSERT INTO BorgCommodity (BorgID, CommodityID) VALUES (" + root + ", 41)",
          "INSERT INTO CostCenter (CostCenterID, BorgID, Description) VALUES (9901, " + root + ", 'Kept')",
          "INSERT INTO BorgCustPONum (BorgID, Prefix) VALUES (" + root + ", 'PO-')",
          "INSERT INTO BorgCustReqNum (BorgID, Prefix) VALUES (" + root + ", 'RQ-')",
          "INSERT INTO BorgERP (BorgID, ERPSystem) VALUES (" + root + ", 'ledger')",
          "INSERT INTO BorgUserERP (BorgID, SysUserID, ERPSystem) VALUES (" + root + ", " + user + ", 'ledger')",
          "INSERT INTO BorgUserRole (BorgID, SysUserID, RoleCode) VALUES (" + root + ", " + user + ", 'buyer')"})
        sql(statement);
    using Member = std::shared_ptr<ado::Recordset> (IBorg::*)(const std::shared_ptr<IKxSession>&, const Variant&);
    const struct {
        const char* name;
        Member member;
        const char* table;
    } lists[] = {{"GetBorgCommodity", &IBorg::GetBorgCommodity, "BorgCommodity"},
                 {"GetBorgCostCenter", &IBorg::GetBorgCostCenter, "CostCenter"},
                 {"GetBorgCustPONum", &IBorg::GetBorgCustPONum, "BorgCustPONum"},
                 {"GetBorgCustReqNum", &IBorg::GetBorgCustReqNum, "BorgCustReqNum"},
                 {"GetBorgERP", &IBorg::GetBorgERP, "BorgERP"},
                 {"GetBorgUserERP", &IBorg::GetBorgUserERP, "BorgUserERP"},
                 {"GetBorgUserRole", &IBorg::GetBorgUserRole, "BorgUserRole"}};
    const auto count = [](const std::shared_ptr<ado::Recordset>& rows) {
        int n = 0;
        for (; rows && !rows->Eof(); rows->MoveNext()) ++n;
        return n;
    };
    for (const auto& list : lists) {
        const auto org = borg();
        org->setBorgID(root_);
        const std::int32_t kept = number("SELECT COUNT(*) FROM " + std::string(list.table) + " WHERE BorgID = " + root);
        EXPECT_GE(kept, 1) << list.name;
        EXPECT_EQ(count((*org.*list.member)(sessionOf(director_, root_), Variant::missing())), kept) << list.name;
        EXPECT_TRUE(org->Success()) << list.name;
        org->setBorgID(east_);
        EXPECT_EQ(
            count((*org.*list.member)(sessionOf(director_, root_), Variant::missing())),
            number("SELECT COUNT(*) FROM " + std::string(list.table) + " WHERE BorgID = " + std::to_string(east_)))
            << list.name;
        EXPECT_TRUE(org->Success()) << list.name;
    }
}

TEST_P(BorgTest, UsersPointsAndTheUserSearch) {
    const auto org = borg();
    org->setBorgID(root_);
    // The organization's users by name: the demonstration director, manager and user.
    EXPECT_EQ(vb::CStr(org->GetBorgUser(sessionOf(director_, root_))->Collect(Variant("LoginID"))), "director");
    EXPECT_EQ(vb::CStr(org->GetBorgBillTo(session())->Collect(Variant("City"))), "New York");
    EXPECT_EQ(vb::CStr(org->GetBorgShipTo(session())->Collect(Variant("City"))), "New York");
    // The suppliers are the session's organization's, whatever the object holds.
    const auto fresh = borg();
    const auto atRoot = session();
    atRoot->setBorgID(root_);
    const auto suppliers = fresh->GetBorgSupplier(atRoot);
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(vb::CStr(suppliers->Collect(Variant("Name"))), "Büromöbel Schmidt");
    atRoot->setBorgID(east_);
    EXPECT_EQ(fresh->GetBorgSupplier(atRoot), nullptr);
    EXPECT_TRUE(fresh->Success());

    sql("INSERT INTO SysUser (LoginID, Name) VALUES ('pct', 'Fifty%Off')");
    sql("INSERT INTO BorgUser (BorgID, SysUserID) SELECT ?, SysUserID FROM SysUser WHERE LoginID = 'pct'",
        {Variant(east_)});
    const auto mine = sessionOf(buyer_, east_);
    struct Case {
        std::string name, login;
        Variant borg;
        std::vector<std::string> logins;
    };
    for (const Case& c : {Case{"", "", Variant(0), {"buyer", "pct"}}, Case{"%", "", Variant(0), {"pct"}},
                          Case{"BUYER", "", Variant(0), {"buyer"}}, Case{"", "", Variant(east_), {"buyer", "pct"}},
                          Case{"nobody", "", Variant(0), {}}}) {
        std::vector<std::string> found;
        const auto rows = org->GetBorgUserSearchRs(mine, c.name, c.login, c.borg);
        EXPECT_TRUE(org->Success());
        for (; rows && !rows->Eof(); rows->MoveNext()) found.push_back(vb::CStr(rows->Collect(Variant("LoginID"))));
        EXPECT_EQ(found, c.logins) << c.name;
    }
    EXPECT_EQ(org->GetBorgUserSearchRs(nullptr, "", "", Variant(0)), nullptr);
    EXPECT_FALSE(org->Success());
    EXPECT_EQ(org->Error()->Number(), static_cast<std::int32_t>(0x800427D9));
    EXPECT_EQ(org->Error()->Description(), "No Active Session!");
    EXPECT_EQ(org->Error()->Location(), "Borg::GetBorgUserSearchRs ");
}

TEST_P(BorgTest, SpendingLimitOutputs) {
    const auto org = borg();
    const auto buyer = session();
    buyer->setBorgID(east_);
    buyer->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'"));
    Currency limit{7};
    std::string currency = "x";
    ASSERT_TRUE(org->GetSpendingLimit(buyer, limit, currency)) << org->Error()->Description();
    EXPECT_EQ(limit.scaled, 5000 * 10000);
    EXPECT_EQ(currency, "USD");
    EXPECT_TRUE(org->Success());

    const auto previous = ado::ProcedureCatalog::instance().find("BorgUser_Sel_UserSpendingLimit");
    ado::ProcedureCatalog::instance().add(
        {"BorgUser_Sel_UserSpendingLimit", [](ado::ProcedureCall& call) { call.raise("limits unavailable"); }});
    const bool ok = org->GetSpendingLimit(buyer, limit, currency);
    ado::ProcedureCatalog::instance().add(*previous);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(org->Success());
    EXPECT_EQ(limit.scaled, 0);
    EXPECT_EQ(currency, "   ");
    EXPECT_EQ(org->Error()->Location(), "Borg::GetSpendingLimit ");
}

class BorgPeopleTest : public WithSignOuts<BorgTest> {
protected:
    // A unit of another top-level tree and its one user, at home and working there: {the unit, the user}.
    std::pair<std::int32_t, std::int32_t> anotherTree() {
        sql("INSERT INTO Borg (BorgName, CurrencyCode, LocaleID) VALUES ('Another Tenant Unit', 'USD', 1033)");
        const std::int32_t other = number("SELECT BorgID FROM Borg WHERE BorgName = 'Another Tenant Unit'");
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('stranger', 'Stranger', ?)", {Variant(other)});
        const std::int32_t stranger = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'stranger'");
        sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(other), Variant(stranger)});
        return {other, stranger};
    }

    // A user who works in the unit and has no home organization: the unit's people, not nobody's.
    std::int32_t homelessIn(std::int32_t unit) {
        sql("INSERT INTO SysUser (LoginID, Name) VALUES ('drifter', 'Drifter')");
        const std::int32_t drifter = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'drifter'");
        sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(unit), Variant(drifter)});
        return drifter;
    }
};

// The lists that name an organization's people (their limits, roles and ERP identities) reach the session's
// own organization and those below it, for a session that acts for someone: a parent's or another tree's
// people are refused with 70 whatever the caller holds (the buyer approves with scope 2), and a session that
// acts for nobody with 11816, before anything is read.
TEST_P(BorgPeopleTest, PeopleListsReachTheSessionsOwnTreeOnly) {
    sql("INSERT INTO Borg (BorgName, CurrencyCode, LocaleID) VALUES ('Another Tenant Unit', 'USD', 1033)");
    const std::int32_t other = number("SELECT BorgID FROM Borg WHERE BorgName = 'Another Tenant Unit'");
    sql("INSERT INTO SysUser (LoginID, Name) VALUES ('stranger', 'Another Unit''s User')");
    const std::int32_t stranger = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'stranger'");
    for (const auto& [unit, user] :
         {std::pair{root_, director_}, std::pair{east_, buyer_}, std::pair{other, stranger}}) {
        const std::string values = "(" + std::to_string(unit) + ", " + std::to_string(user);
        if (unit == other) sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES " + values + ")");
        sql("INSERT INTO BorgUserERP (BorgID, SysUserID, ERPSystem) VALUES " + values + ", 'ledger')");
        sql("INSERT INTO BorgUserRole (BorgID, SysUserID, RoleCode) VALUES " + values + ", 'buyer')");
    }
    enum class Outcome { Listed, Refused, SignedOut };
    using Member = std::shared_ptr<ado::Recordset> (IBorg::*)(const std::shared_ptr<IKxSession>&, const Variant&);
    const struct {
        const char* name;
        Member member;  // none: the user search, which takes the organization as an argument
    } members[] = {{"GetBorgUser", &IBorg::GetBorgUser},
                   {"GetBorgUserERP", &IBorg::GetBorgUserERP},
                   {"GetBorgUserRole", &IBorg::GetBorgUserRole},
                   {"GetBorgUserSearchRs", nullptr}};
    const auto call = [&](const auto& m, const std::shared_ptr<IKxSession>& s, std::int32_t asked) {
        const auto org = borg();
        org->setBorgID(asked);
        const auto rows =
            m.member ? (*org.*m.member)(s, Variant::missing()) : org->GetBorgUserSearchRs(s, "", "", Variant(asked));
        if (rows) {
            EXPECT_TRUE(org->Success());
            EXPECT_FALSE(rows->Bof() && rows->Eof()) << "the organization's people are listed";
            return Outcome::Listed;
        }
        EXPECT_FALSE(org->Success());
        const std::int32_t raised = org->Error()->Number();
        EXPECT_TRUE(raised == 70 || raised == vbObjectError + 11816) << org->Error()->Description();
        return raised == 70 ? Outcome::Refused : Outcome::SignedOut;
    };
    struct Caller {
        const char* who;
        std::shared_ptr<IKxSession> session;
        std::int32_t asked;
        Outcome expected;
    };
    std::vector<Caller> callers = {
        {"its own organization", sessionOf(director_, root_), root_, Outcome::Listed},
        {"an organization below it", sessionOf(director_, root_), east_, Outcome::Listed},
        {"signed in, its own organization", signedIn(director_, root_), root_, Outcome::Listed},
        {"a parent, by an approver of scope 2", sessionOf(buyer_, east_), root_, Outcome::Refused},
        {"another tree", sessionOf(director_, root_), other, Outcome::Refused},
        {"the other tree's own user, this tree", sessionOf(stranger, other), root_, Outcome::Refused},
        {"no user", sessionOf(0, root_), root_, Outcome::SignedOut},
    };
    for (const SignOutCase& c : kSignOuts)
        callers.push_back({c.name, signedOut(c.how, director_, root_), root_, Outcome::SignedOut});
    for (const Caller& c : callers)
        for (const auto& m : members) EXPECT_EQ(call(m, c.session, c.asked), c.expected) << c.who << ": " << m.name;
    // A user search of 0 is the session's own organization.
    const auto org = borg();
    EXPECT_NE(org->GetBorgUserSearchRs(sessionOf(buyer_, east_), "", "", Variant(0)), nullptr);
}

// A user's details and cards reach as the people lists do: the session's own user, and the users and cards of
// its organization and those below it. A signed-in user of another top-level organization reads none of this
// tree's (70), nor this tree's users theirs, one who works there with no home organization included (nobody's
// people are those of no organization at all); the lists hold only what is in reach; signed out reads nothing.
TEST_P(BorgPeopleTest, UsersAndCardsReachTheSessionsOwnTreeOnly) {
    const auto [other, stranger] = anotherTree();
    const std::int32_t drifter = homelessIn(other);
    // A card of each tree's user, and one the other unit offers.
    const auto card = [&](const char* ref, std::int32_t user, std::int32_t unit) {
        sql("INSERT INTO PaymentMethod (PaymentTypeID, CreditName, CorpCard, CardRefNum) VALUES (2, 'H', 1, ?)",
            {Variant(std::string(ref))});
        const std::int32_t id =
            number("SELECT PaymentMethodID FROM PaymentMethod WHERE CardRefNum = ?", {Variant(std::string(ref))});
        if (user)
            sql("INSERT INTO UserPaymentMethod (SysUserID, PaymentMethodID, Priority) VALUES (?, ?, 1)",
                {Variant(user), Variant(id)});
        if (unit)
            sql("INSERT INTO BorgPaymentMethod (BorgID, PaymentMethodID) VALUES (?, ?)", {Variant(unit), Variant(id)});
        return id;
    };
    const std::int32_t buyersCard = card("EAST-1", buyer_, 0), strangersCard = card("OTHER-1", stranger, 0);
    const std::int32_t unitsCard = card("OTHER-2", 0, other);

    const auto strangerIn = signedIn(stranger, other), directorIn = signedIn(director_, root_);
    const auto buyerIn = signedIn(buyer_, east_);
    // One user's row by id and by login, and the user's card links: true when read, else the error number.
    const auto readUser = [&](const std::shared_ptr<IKxSession>& s, std::int32_t id) -> std::int32_t {
        const auto u = make<ISysUser>("KxCom03.SysUser");
        u->LetProperty("SysUserID", Variant(id));
        const auto byLogin = make<ISysUser>("KxCom03.SysUser");
        byLogin->LetProperty("LoginID", db().connect()->session().scalar(
                                            "SELECT LoginID FROM SysUser WHERE SysUserID = ?", {Variant(id)}));
        const auto links = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
        links->LetProperty("PaymentMethodID", Variant(id));  // the user whose links are read
        const bool a = u->GetData(s), b = byLogin->GetDataByLoginID(s), c = links->GetData(s);
        EXPECT_EQ(a, b) << id;
        EXPECT_EQ(a, c) << id;
        if (a) return -1;
        EXPECT_EQ(u->Error()->Number(), links->Error()->Number());
        // By login, a user out of reach answers as an unknown login (ALoginOutOfReachAnswersAsAnUnknownOne).
        EXPECT_EQ(byLogin->Error()->Number(),
                  u->Error()->Number() == 70 ? vbObjectError + 10205 : u->Error()->Number());
        return u->Error()->Number();
    };
    const struct {
        const char* who;
        std::shared_ptr<IKxSession> session;
        std::int32_t user;
        std::int32_t expected;  // -1 read
    } reads[] = {
        {"the director, own", directorIn, director_, -1},
        {"the director, a user below", directorIn, buyer_, -1},
        {"the buyer, a parent's user", buyerIn, director_, 70},
        {"the other tree's user, this tree's", strangerIn, director_, 70},
        {"the other tree's user, this tree's buyer", strangerIn, buyer_, 70},
        {"this tree's director, the other's user", directorIn, stranger, 70},
        {"this tree's director, the other's user of no home", directorIn, drifter, 70},
        {"the other tree's user, own", strangerIn, stranger, -1},
        {"the other tree's user, its user of no home", strangerIn, drifter, -1},
        {"signed out", signedOut(SignOut::Here, director_, root_), buyer_, vbObjectError + 11816},
    };
    for (const auto& r : reads) EXPECT_EQ(readUser(r.session, r.user), r.expected) << r.who;

    const auto ids = [&](const std::shared_ptr<ado::Recordset>& rows, const char* column) {
        std::set<std::int32_t> found;
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext())
            found.insert(vb::CLng(rs->Collect(Variant(column))));
        return found;
    };
    const auto users = [&](const std::shared_ptr<IKxSession>& s) {
        return ids(make<ISysUser>("KxCom03.SysUser")->GetList(s), "SysUserID");
    };
    const auto cards = [&](const std::shared_ptr<IKxSession>& s) {
        return ids(make<IPaymentMethod>("KxCom03.PaymentMethod")->GetList(s), "PaymentMethodID");
    };
    EXPECT_EQ(users(strangerIn), (std::set<std::int32_t>{stranger, drifter}));
    EXPECT_TRUE(users(directorIn).contains(buyer_));
    EXPECT_FALSE(users(directorIn).contains(stranger));
    EXPECT_FALSE(users(buyerIn).contains(director_)) << "a parent's user";
    EXPECT_EQ(cards(strangerIn), (std::set<std::int32_t>{strangersCard, unitsCard}));
    EXPECT_TRUE(cards(directorIn).contains(buyersCard));
    EXPECT_FALSE(cards(directorIn).contains(strangersCard));
    EXPECT_EQ(make<ISysUser>("KxCom03.SysUser")->GetList(signedOut(SignOut::Here, director_, root_)), nullptr);

    const auto offered = [&](const std::shared_ptr<IKxSession>& s, std::int32_t unit) {
        const auto org = borg();
        org->setBorgID(unit);
        return org->GetBorgPaymentMethod(s) ? -1 : org->Error()->Number();
    };
    EXPECT_EQ(offered(strangerIn, other), -1);
    EXPECT_EQ(offered(directorIn, other), 70);
    EXPECT_EQ(offered(strangerIn, root_), 70);
}

// What a load by login answers: its result, Success, IsDirty, the error's number, text and location, and a
// property it would fill.
struct Answer {
    bool loaded, success, dirty;
    std::int32_t number;
    std::string description, location, name;
    bool operator==(const Answer&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Answer& a) {
        return out << a.loaded << " " << a.success << " " << a.dirty << " " << a.number << " [" << a.description
                   << "] [" << a.location << "] [" << a.name << "]";
    }
};

// A login of a user out of the caller's reach answers exactly as a login nobody has: the same failure, number,
// text and location, the record's properties and flag left alike, so no login of another organization can be
// confirmed from outside. Both ways round: the other tree's user asking this tree's logins, and this tree's
// director asking the other's; a login in reach loads.
TEST_P(BorgPeopleTest, ALoginOutOfReachAnswersAsAnUnknownOne) {
    const auto [other, stranger] = anotherTree();
    const auto ask = [&](const std::shared_ptr<IKxSession>& s, const std::string& login) {
        const auto u = make<ISysUser>("KxCom03.SysUser");
        u->LetProperty("Name", Variant(std::string("kept")));
        u->LetProperty("LoginID", Variant(login));
        const bool loaded = u->GetDataByLoginID(s);
        return Answer{loaded,
                      u->Success(),
                      u->IsDirty(),
                      loaded ? 0 : u->Error()->Number(),
                      loaded ? "" : u->Error()->Description(),
                      loaded ? "" : u->Error()->Location(),
                      vb::CStr(u->Property("Name"))};
    };
    // The text names the login asked; everything else is the same for every login that does not load.
    const auto unknown = [](const std::string& login) {
        return Answer{false,
                      false,
                      true,
                      vbObjectError + 10205,
                      "Unable to retrieve user data, LoginID: " + login + ".",
                      "SysUser::GetDataByLoginID ",
                      "kept"};
    };
    const auto strangerIn = signedIn(stranger, other), directorIn = signedIn(director_, root_);
    for (const auto& [who, s, login] : {std::tuple{"the other tree's user", strangerIn, "director"},
                                        {"the other tree's user", strangerIn, "buyer"},
                                        {"this tree's director", directorIn, "stranger"}}) {
        EXPECT_EQ(ask(s, login), unknown(login)) << who << " asking " << login;
        EXPECT_EQ(ask(s, "no-such-login"), unknown("no-such-login")) << who;
    }
    EXPECT_TRUE(ask(strangerIn, "stranger").loaded);
    EXPECT_TRUE(ask(directorIn, "buyer").loaded);
}

// Another user's details cost the sign-in's read and one more: the user's row read with whether the session
// reaches that user, in one statement, the row the member then copies (before: the user's organizations, the
// home organization, the session's reach and the row again, each a trip). Round trips to the PostgreSQL
// server at a call's third run (a statement is prepared at its second); SQLite runs in the process.
TEST_P(BorgPeopleTest, AUsersDetailsAreReadWithTheirReachInOneTrip) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "round trips are a client-server engine's";
    const auto directorIn = signedIn(director_, root_);
    const auto tripsOf = [&](const std::function<bool()>& call) {
        EXPECT_TRUE(call());
        EXPECT_TRUE(call());
        const std::uint64_t before = ado::PgSession::roundTrips();
        EXPECT_TRUE(call());
        return ado::PgSession::roundTrips() - before;
    };
    const auto byId = make<ISysUser>("KxCom03.SysUser");
    const auto byLogin = make<ISysUser>("KxCom03.SysUser");
    const auto links = make<IUserPaymentMethod>("KxCom03.UserPaymentMethod");
    const auto read = [&](std::int32_t user) {
        byId->LetProperty("SysUserID", Variant(user));
        return byId->GetData(directorIn);
    };
    const struct {
        const char* member;
        std::uint64_t trips;
        std::function<bool()> call;
    } cases[] = {
        // The session's row, then the user's row with its reach.
        {"GetData, a user below", 2, [&] { return read(buyer_); }},
        {"GetData, the session's own user", 2, [&] { return read(director_); }},
        {"GetDataByLoginID", 2,
         [&] {
             byLogin->LetProperty("LoginID", Variant("buyer"));
             return byLogin->GetDataByLoginID(directorIn);
         }},
        // The session's row, the user's reach, then the links.
        {"UserPaymentMethod.GetData", 3,
         [&] {
             links->LetProperty("PaymentMethodID", Variant(buyer_));
             return links->GetData(directorIn);
         }},
    };
    for (const auto& row : cases) EXPECT_EQ(tripsOf(row.call), row.trips) << row.member;
    EXPECT_EQ(vb::CStr(byId->Property("LoginID")), "director");
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(BorgTest);
KX_INSTANTIATE_ENGINE_TESTS(BorgPeopleTest);

}  // namespace kx::test
