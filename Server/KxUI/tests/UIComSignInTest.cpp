// UICom's sign-in, news and preferences, called by name as a page calls them, over the security and
// administration stand-ins on the test's tenant database: accepted, refused, failed and locked
// sign-ins; the news and defaults; the user's record; preferences refused, stored and stored in part;
// the home date.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Outside/KxSecurity/LoginValidator.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbDate.h"
#include "Platform/win/ProfileFile.h"
#include "Server/KxUI/UICom.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedInSession.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

// The password demo gets in SetUp. It contains the word "correct", which the lockout test searches
// for among the stored hashes, so a new password needs that query changed with it.
constexpr const char* kPassword = "correct horse 7";

// 1 March 2026 at that time of day.
Date at(int hour, int minute) { return Date{vb::DateSerial(2026, 3, 1).value + vb::TimeSerial(hour, minute, 0).value}; }

// Fixture for the tests below, run once per database engine. SetUp leaves one tenant, numbered 1,
// a known password for demo and a session for demo in the demonstration organization. Tests that
// need a fuller session build their own with signedInSession.
class UIComSignInTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this line the rest
        // would run with no database behind it.
        if (IsSkipped()) return;
        // The test's database is tenant 1 and the host's own.
        security::TenantList::addTenant(1, "Test tenant", db().connectionString());
        // The host's own connection string goes into the same file the tenant list uses, so
        // host-level calls such as GetHostNews reach the test database too.
        win::ProfileFile(security::TenantList::file().string())
            .writeString("Host", "ConnectionString", db().connectionString());
        // The ids are looked up by name, so the tests don't depend on the numbers an engine gave
        // the seeded rows.
        demo = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        home = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        security::LoginValidator::setPassword(db().connectionString(), demo, kPassword);
        user = session();
        // Must match the tenant number registered above. The sign-in test overwrites it for each
        // case.
        user->setEBOID(1);
        user->setUserID(demo);
        user->setBorgID(home);
        user->setLanguageCode("en");
    }
    // "<result>; <user id the page holds>; <error recorded>"
    std::string signIn(const std::shared_ptr<ui::UICom>& com, const std::string& login, const std::string& password) {
        // 77 is a marker that shows whether Login wrote to the page's variable: it stays on a
        // refusal, becomes 0 on a failure and the user's id on success.
        Variant id(77);
        const Variant result =
            call(com, "Login", {Variant(user), Variant(login), Variant(password), Variant::byRef(id)});
        return vb::CStr(result) + "; " + vb::CStr(id) + "; " + recorded(com->Error());
    }

    std::int32_t demo = 0, home = 0;
    std::shared_ptr<IKxSession> user;
};

// Tells a refusal from a failure. A refusal is an ordinary answer with no error recorded and the
// id untouched; a failure records an error and sets the id to 0.
TEST_P(UIComSignInTest, SignInIsAcceptedRefusedOrFailed) {
    struct Case {
        const char* label;
        const char* login;
        const char* password;
        std::int32_t tenant;
        bool validatorMissing;
        // The expected start of signIn's text. The last case stops after the error's location,
        // which leaves the description that follows unchecked.
        std::string seen;
    } cases[] = {
        {"accepted", "demo", kPassword, 1, false, "True; " + std::to_string(demo) + "; 0 at [] "},
        {"wrong password: the page's id kept", "demo", "wrong", 1, false, "False; 77; 0 at [] "},
        {"unknown login: refused alike", "nobody", "wrong", 1, false, "False; 77; 0 at [] "},
        {"no validator: failed, id 0", "demo", kPassword, 1, true,
         "False; 0; 429 at [UICom::Login test] not installed"},
        {"a tenant this host does not serve: failed, id 0", "demo", kPassword, 99, false,
         "False; 0; 5 at [UICom::Login KxSecurity03.SecurityService] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The session is shared by the cases, so the tenant is set on each turn; otherwise a case
        // would inherit the one before it.
        user->setEBOID(c.tenant);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        std::string seen;
        if (c.validatorMissing) {
            // Held in this block so the class is out of reach for this one sign-in and back for
            // the next case, which expects error 5 and not 429.
            const ScopedClass missing = unavailable("KxSecurity03.LoginValidator");
            seen = signIn(com, c.login, c.password);
        } else {
            seen = signIn(com, c.login, c.password);
        }
        EXPECT_EQ(seen.substr(0, c.seen.size()), c.seen) << seen;
        // Searches the whole text, including any error description that the prefix comparison
        // above passes over.
        EXPECT_EQ(seen.find(kPassword), std::string::npos) << "no password in what the page sees";
    }
}

// The lock is timed from the fixed clock: five failures at 10:00 lock the login, 10:14 is still
// inside the fifteen minutes and 10:16 is past them.
TEST_P(UIComSignInTest, FiveFailuresLockTheLoginForFifteenMinutes) {
    ScopedClock clock(at(10, 0));
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    // The fifth failure, which sets the lock, reads the same as the first four, so the page isn't
    // told that the login is now locked.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn(com, "demo", "wrong"), "False; 77; 0 at [] ");
    // Locked: the right password is refused as a wrong one is.
    EXPECT_EQ(signIn(com, "demo", kPassword), "False; 77; 0 at [] ");
    clock.set(at(10, 14));
    // This refused attempt doesn't start the fifteen minutes again: if it did, the lock would last
    // until 10:29 and the sign-in at 10:16 would fail.
    EXPECT_EQ(signIn(com, "demo", kPassword), "False; 77; 0 at [] ");
    clock.set(at(10, 16));
    EXPECT_EQ(signIn(com, "demo", kPassword), "True; " + std::to_string(demo) + "; 0 at [] ");
    // A success clears the count: four more failures lock nothing.
    for (int i = 0; i < 4; ++i) signIn(com, "demo", "wrong");
    // Had the earlier success left the count at five, these four failures would have kept the
    // login locked and this sign-in would be refused.
    EXPECT_EQ(signIn(com, "demo", kPassword), "True; " + std::to_string(demo) + "; 0 at [] ");
    // No password is kept in the clear.
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserCredential WHERE PasswordHash LIKE '%correct%'"), 0);
    // The stored text names its hash algorithm at the front. Exactly one row is expected, the one
    // SetUp wrote for demo.
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserCredential WHERE PasswordHash LIKE '$argon2id$%'"), 1);
}

// Four threads fail at the same moment. If the count were read, raised and written back without
// protection, two threads could both read 0 and both write 1, and the total would fall short of 4.
// Four also stays below the five that lock the login.
TEST_P(UIComSignInTest, FailuresAtOnceAreAllCounted) {
    std::vector<std::thread> pages;
    for (int i = 0; i < 4; ++i)
        pages.emplace_back([] {
            // An exception that leaves a thread's function ends the whole test program, so it has
            // to be caught here.
            try {
                security::LoginValidator().ValidateLogin(1, "demo", "wrong");
            } catch (...) {}  // a failed check counts nothing, and the count below shows it
        });
    // All threads must have finished before the count is read, or a late failure would be missed.
    for (auto& page : pages) page.join();
    EXPECT_EQ(number("SELECT FailedCount FROM SysUserCredential WHERE SysUserID = ?", {Variant(demo)}), 4);
}

TEST_P(UIComSignInTest, NewsAndDefaultsComeFromTheAdministrationClasses) {
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant news, custom;
    EXPECT_TRUE(com->GetBorgNews(home, 1, news, custom));
    EXPECT_EQ(vb::CStr(news), "Welcome to the demonstration organization.");
    EXPECT_TRUE(com->GetEboNews(1, news, custom));
    EXPECT_EQ(vb::CStr(news), "Welcome to the demonstration tenant.");
    EXPECT_TRUE(com->GetHostNews(news, custom));
    EXPECT_EQ(vb::CStr(news), "This host runs the demonstration installation.");
    EXPECT_EQ(com->GetEBODefaultLocale(1, custom), "en_US");
    EXPECT_EQ(recorded(com->Error()), "0 at [] ");

    sql("UPDATE SysUser SET TimeZoneID = 7 WHERE SysUserID = ?", {Variant(demo)});
    // Starts at -1, so the 7 below can only have come from the call. The failing call further down
    // uses the same marker to show that the variable is left alone.
    Variant zone(-1);
    EXPECT_TRUE(com->GetUserTimeZone(1, demo, zone, custom));
    EXPECT_EQ(vb::CLng(zone), 7);

    // Failures: the tenant's locale is the empty text with Error filled; the time zone fails silently.
    EXPECT_EQ(com->GetEBODefaultLocale(99, custom), "");
    // rfind with position 0 matches only at the very start, so this is a starts-with test; the
    // part of the location after the method's name is left open.
    EXPECT_EQ(com->Error()->Location().rfind("UICom::GetEBODefaultLocale ", 0), 0u) << com->Error()->Location();
    // A new facade, because com already carries the locale error and the check below needs to see
    // that GetUserTimeZone records none.
    const auto quiet = facade<ui::UICom>("KxUI03.UICom");
    zone = Variant(-1);
    EXPECT_FALSE(quiet->GetUserTimeZone(99, demo, zone, custom));
    EXPECT_EQ(vb::CLng(zone), -1);
    EXPECT_EQ(recorded(quiet->Error()), "0 at [] ");
    news = Variant("page");
    // Unlike the time zone call, a failed news call does record its error, but it too leaves the
    // page's variable as it was.
    EXPECT_FALSE(quiet->GetBorgNews(home, 99, news, custom));
    EXPECT_EQ(vb::CStr(news), "page");
    EXPECT_EQ(quiet->Error()->Location().rfind("UICom::GetBorgNews ", 0), 0u);
}

TEST_P(UIComSignInTest, TheUsersRecordShowsDefaultsAndFormattedLimits) {
    const FakeLocalisation localisation;
    // With no approval limit stored, the record must show it as a formatted 0, as the last check
    // expects.
    sql("UPDATE BorgUser SET ApprovalLimit = NULL WHERE SysUserID = ?", {Variant(demo)});
    const auto signedIn = signedInSession(db().connectionString(), demo, home);
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant record;
    // An assertion that stops the test, since the lines below unpack the record and have nothing
    // to read if the call failed.
    ASSERT_TRUE(vb::CBool(call(com, "GetBorgUser", {Variant(signedIn), Variant::byRef(record)})))
        << recorded(com->Error());
    const auto row = objectAs<ado::Recordset>(record);
    // The default bill-to point expected is the organization's lowest-numbered one.
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo WHERE BorgID = ?", {Variant(home)});
    EXPECT_EQ(vb::CLng(row->Collect(Variant("BillToID"))), billTo);
    EXPECT_EQ(vb::CLng(row->Collect(Variant("CostCenterID"))), 1001);
    const std::string currency = signedIn->BorgCurrencyCode();
    EXPECT_EQ(vb::CStr(row->Collect(Variant("SpendingLimit"))), currency + " 100000");
    EXPECT_EQ(vb::CStr(row->Collect(Variant("ApprovalLimit"))), currency + " 0");
}

// The two steps are the defaults in BorgUser, then the zone and locale in SysUser. Each expected
// text shows both tables, so it tells how far a call got.
TEST_P(UIComSignInTest, PreferencesAreCheckedThenStoredInTwoSteps) {
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo");
    const std::int32_t shipTo = number("SELECT MIN(ShipToID) FROM ShipTo");
    // Cleared so that a cost centre of 0 in the result means the first step stored nothing, and
    // 1002 means it ran.
    sql("UPDATE BorgUser SET BillToID = NULL, ShipToID = NULL, CostCenterID = NULL WHERE SysUserID = ?",
        {Variant(demo)});
    sql("UPDATE SysUser SET TimeZoneID = 15, LocaleID = 1033 WHERE SysUserID = ?", {Variant(demo)});
    // "<result>; <stored defaults>; <stored zone and locale>; <error>"
    const auto prefer = [&](std::int32_t zone, std::int32_t locale) {
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        const Variant result =
            call(com, "SetUserPreferences",
                 {Variant(user), Variant(billTo), Variant(shipTo), Variant(1002), Variant(zone), Variant(locale)});
        const std::string defaults =
            std::to_string(number("SELECT COALESCE(CostCenterID, 0) FROM BorgUser WHERE SysUserID = ? AND BorgID = ?",
                                  {Variant(demo), Variant(home)}));
        const std::string profile =
            std::to_string(number("SELECT TimeZoneID FROM SysUser WHERE SysUserID = ?", {Variant(demo)})) + "/" +
            std::to_string(number("SELECT LocaleID FROM SysUser WHERE SysUserID = ?", {Variant(demo)}));
        return vb::CStr(result) + "; " + defaults + "; " + profile + "; " + recorded(com->Error());
    };
    EXPECT_EQ(prefer(99, 1033),
              "False; 0; 15/1033; 5 at [UICom::SetUserPreferences ] Invalid procedure call or "
              "argument: time zone 99 is unknown");
    // Zone 3 is acceptable here, yet the stored zone stays 15: both values are checked before
    // either step writes.
    EXPECT_EQ(prefer(3, 9999),
              "False; 0; 15/1033; 5 at [UICom::SetUserPreferences ] Invalid procedure call or "
              "argument: locale 9999 is unknown");
    {
        // Without this class the second step fails after the first has stored its part. The
        // defaults stay (1002), zone and locale don't change (15/1033), and the page gets False: a
        // False result doesn't mean that nothing was stored.
        const ScopedClass missing = unavailable("KxAdminBusObj03.AdminSysUser");
        EXPECT_EQ(prefer(3, 2057), "False; 1002; 15/1033; 429 at [UICom::SetUserPreferences test] not installed");
    }
    // Clears what the partial call left behind, so the 1002 expected next comes from the full
    // call.
    sql("UPDATE BorgUser SET CostCenterID = NULL WHERE SysUserID = ?", {Variant(demo)});
    EXPECT_EQ(prefer(3, 2057), "True; 1002; 3/2057; 0 at [] ");
}

using UIComPreferencesTest = WithSignOuts<UIComSignInTest>;

// Preferences are stored for the session's own user without a privilege question: a session that no
// longer stands for that user stores nothing, and a default point is one of the organization's (0: none).
TEST_P(UIComPreferencesTest, PreferencesNeedTheSessionSignedInAndTheOrganizationsPoints) {
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo WHERE BorgID = ?", {Variant(home)});
    const std::int32_t shipTo = number("SELECT MIN(ShipToID) FROM ShipTo WHERE BorgID = ?", {Variant(home)});
    sql("INSERT INTO Borg (BorgName) VALUES ('Elsewhere')");
    const std::int32_t elsewhere = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere'");
    sql("INSERT INTO BillTo (BorgID) VALUES (?)", {Variant(elsewhere)});
    sql("INSERT INTO ShipTo (BorgID) VALUES (?)", {Variant(elsewhere)});
    // The rows just inserted for the other organization have the highest ids, so MAX finds them.
    // This has to run after the inserts.
    const std::int32_t foreignBillTo = number("SELECT MAX(BillToID) FROM BillTo");
    const std::int32_t foreignShipTo = number("SELECT MAX(ShipToID) FROM ShipTo");
    // Larger than either highest id, so it exists in neither table: with 7 and 4 it would be 12.
    const std::int32_t missing = foreignBillTo + foreignShipTo + 1;
    // "<result>; <error number>; <stored bill-to/ship-to/cost centre>; <stored zone>"
    const auto prefer = [&](const std::shared_ptr<IKxSession>& s, std::int32_t bill, std::int32_t ship) {
        // Every call starts from the same stored values, with 1001 and 15 differing from the 1002
        // and 3 it sends, so each case shows its own effect whatever ran before.
        sql("UPDATE BorgUser SET BillToID = ?, ShipToID = ?, CostCenterID = 1001 WHERE SysUserID = ? AND BorgID = ?",
            {Variant(billTo), Variant(shipTo), Variant(demo), Variant(home)});
        sql("UPDATE SysUser SET TimeZoneID = 15, LocaleID = 1033 WHERE SysUserID = ?", {Variant(demo)});
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        const Variant result =
            call(com, "SetUserPreferences",
                 {Variant(s), Variant(bill), Variant(ship), Variant(1002), Variant(3), Variant(2057)});
        const auto stored = [&](const char* column) {
            // A column name can't be a query parameter, so it is joined into the text; the names
            // come only from the literals below. COALESCE makes a NULL read as 0, so the "no
            // default points" case doesn't tell a stored 0 from a NULL.
            return std::to_string(number(
                std::string("SELECT COALESCE(") + column + ", 0) FROM BorgUser WHERE SysUserID = ? AND BorgID = ?",
                {Variant(demo), Variant(home)}));
        };
        return vb::CStr(result) + "; " + std::to_string(com->Error()->Number()) + "; " + stored("BillToID") + "/" +
               stored("ShipToID") + "/" + stored("CostCenterID") + "; " +
               std::to_string(number("SELECT TimeZoneID FROM SysUser WHERE SysUserID = ?", {Variant(demo)}));
    };
    // How the rows read when a call stored nothing: the values prefer put there before it.
    const std::string untouched = "; " + std::to_string(billTo) + "/" + std::to_string(shipTo) + "/1001; 15";
    // Each way a session can stop being signed in gets the same error, even though the points sent
    // are the organization's own.
    for (const SignOutCase& c : kSignOuts)
        EXPECT_EQ(prefer(signedOut(c.how, demo, home), billTo, shipTo),
                  "False; " + std::to_string(vbObjectError + 11816) + untouched)
            << c.name;
    const struct Case {
        const char* name;
        std::int32_t billTo, shipTo;
        bool stored;
    } cases[] = {
        {"the organization's own points", billTo, shipTo, true},
        {"no default points", 0, 0, true},
        {"a bill-to point of another organization", foreignBillTo, shipTo, false},
        {"a ship-to point of another organization", billTo, foreignShipTo, false},
        {"a bill-to point that does not exist", missing, shipTo, false},
        {"a ship-to point that does not exist", billTo, missing, false},
    };
    for (const Case& c : cases) {
        const std::string seen = prefer(signedInSession(db().connectionString(), demo, home), c.billTo, c.shipTo);
        // A refused point holds back the whole call, cost centre and zone included, so points are
        // checked before the first step stores anything. Another organization's point and one that
        // doesn't exist give the same error 5.
        EXPECT_EQ(seen, c.stored ? "True; 0; " + std::to_string(c.billTo) + "/" + std::to_string(c.shipTo) + "/1002; 3"
                                 : "False; 5" + untouched)
            << c.name;
    }
}

TEST_P(UIComSignInTest, TheHomeDateIsTodayInTheUsersZone) {
    const FakeLocalisation localisation;
    // At this fixed hour zone 15 is on 1 March while zone 0 is still on the day before, 28
    // February as 2026 is no leap year. Another hour could change the expected dates.
    const ScopedClock clock(at(10, 0));
    // Removes any stored format, so the loop sees the default year-month-day form and the row
    // inserted later is the only one.
    sql("DELETE FROM AppIni WHERE AppName = 'Ordavia' AND Section = 'UI' AND Name = 'DateFormat'");
    struct Case {
        std::int32_t zone;
        const char* date;
    } cases[] = {{15, "2026-03-01"}, {0, "2026-02-28"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        sql("UPDATE SysUser SET TimeZoneID = ? WHERE SysUserID = ?", {Variant(c.zone), Variant(demo)});
        // Built after the update, so the session can't carry the previous case's zone.
        const auto signedIn = signedInSession(db().connectionString(), demo, home);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        Variant date;
        EXPECT_TRUE(vb::CBool(call(com, "GetHomeDate", {Variant(signedIn), Variant::byRef(date)})))
            << recorded(com->Error());
        EXPECT_EQ(vb::CStr(date), c.date);
    }
    // "long" is not a format GetHomeDate accepts: the call returns False with error 13, type
    // mismatch, and doesn't fall back to the default form.
    sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'UI', 'DateFormat', 'long')");
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant date("page"), custom;
    EXPECT_FALSE(com->GetHomeDate(signedInSession(db().connectionString(), demo, home), date, custom));
    EXPECT_EQ(com->Error()->Number(), 13);
}

// Parameterized tests don't run until their suite is instantiated. The second fixture is a suite
// of its own and needs its own line.
KX_INSTANTIATE_ENGINE_TESTS(UIComSignInTest);
KX_INSTANTIATE_ENGINE_TESTS(UIComPreferencesTest);

}  // namespace
}  // namespace kx::test
