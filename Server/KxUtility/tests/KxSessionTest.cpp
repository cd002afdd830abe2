// The session's life on both engines: opened, reloaded with its user and organization, ended with
// its report files; hostile GUIDs, a missing folder row and failing calls; the tenant rule of its
// connection string.
#include <gtest/gtest.h>

#include <fstream>

#include "Outside/KxSecurity/TenantList.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Server/KxUtility/UserGUID.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
using namespace kx::utility;
namespace {

namespace fs = std::filesystem;

using KxSessionTest = ProductTest;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "report";
}

// The demonstration organization's user and organization of the seed data.
struct Demo {
    std::int32_t user;
    std::int32_t borg;
};

class KxSessionLife : public ProductTest {
protected:
    Demo demo() {
        return {number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"),
                number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'")};
    }
    std::int32_t rowsOf(const std::string& guid) {
        return number("SELECT COUNT(*) FROM UserSession WHERE SessionGUID = ?", {Variant(guid)});
    }
    // A new session row; the GUID it was given.
    std::string opened() {
        const auto s = session();
        EXPECT_TRUE(s->EstablishNewSession(demo().user, 1)) << s->Error()->Description();
        return s->SessionGUID();
    }
    fs::path reports() const { return home() / "reports"; }
};

TEST_P(KxSessionLife, OpenedReloadedAndEndedWithItsReportFiles) {
    const auto first = session();
    ASSERT_TRUE(first->EstablishNewSession(demo().user, 1)) << first->Error()->Description();
    const std::string guid = first->SessionGUID();
    EXPECT_TRUE(UserGUID::isWellFormed(guid) && guid == vb::UCase(guid)) << guid;
    EXPECT_EQ(first->UserID(), 0) << "opening does not load the user";
    EXPECT_EQ(first->EBOID(), 1);
    EXPECT_EQ(rowsOf(guid), 1);

    const auto later = session();
    ASSERT_TRUE(later->GetCurrentSession(vb::LCase(guid), 1, 0)) << later->Error()->Description();
    EXPECT_EQ(later->UserID(), demo().user);
    EXPECT_EQ(later->BorgID(), demo().borg) << "0 asks for the home organization";
    EXPECT_EQ(later->BorgName(), "Demonstration Organization");
    EXPECT_EQ(later->BorgCurrencyCode(), "USD");
    EXPECT_EQ(later->UserName(), "Demonstration User");
    EXPECT_EQ(later->LanguageCode(), "en");
    EXPECT_EQ(later->CountryCode(), "US");
    EXPECT_EQ(later->LocaleID(), 1033);
    EXPECT_EQ(later->UserTimeZoneID(), 9) << "the demonstration user is seeded in New York";
    EXPECT_TRUE(later->IsObjectValid());

    // The files carry the session's token, not its GUID; both kinds of report file go.
    const std::string token = ReportFiles::sessionToken(guid);
    const std::string other = ReportFiles::sessionToken(UserGUID().Create());
    EXPECT_EQ(token, ReportFiles::sessionToken(vb::LCase(guid))) << "the token ignores the GUID's letter case";
    EXPECT_EQ(token.find(vb::LCase(guid.substr(0, 8))), std::string::npos);
    const std::vector<std::string> doomed = {"rpt_" + token + "~~123456789012.pdf", "rpt_" + token + "~~7.PDF",
                                             "rpt_" + token + "~~.pdf", "rpt_" + token + "~~123456789012.rtf"};
    const std::vector<fs::path> kept = {
        reports() / ("rpt_" + guid + "~~1.pdf"),     reports() / ("rpt_" + other + "~~1.pdf"),
        reports() / ("rpt_" + token + ".pdf"),       reports() / ("xrpt_" + token + "~~1.pdf"),
        reports() / ("rpt_" + token + "~~1.txt"),    reports() / "sub" / ("rpt_" + token + "~~1.pdf"),
        home() / ("reportsrpt_" + token + "~~1.pdf")};
    for (const auto& name : doomed) touch(reports() / name);
    for (const auto& file : kept) touch(file);

    EXPECT_TRUE(later->EndCurrentSession(guid + " ", 1)) << later->Error()->Description();
    EXPECT_EQ(rowsOf(guid), 0);
    for (const auto& name : doomed) EXPECT_FALSE(fs::exists(reports() / name)) << name;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;

    EXPECT_TRUE(later->EndCurrentSession(guid, 1)) << "nothing left to delete is no failure";
    EXPECT_FALSE(later->GetCurrentSession(guid, 1, 0)) << "the row is gone";
    EXPECT_FALSE(later->IsObjectValid());
    EXPECT_TRUE(later->Error()->Location().starts_with("KxSession::GetCurrentSession ")) << later->Error()->Location();
    // The object it was holds nobody now: nothing of the signed-out user is left to act with.
    EXPECT_EQ(later->UserID(), 0);
    EXPECT_EQ(later->BorgID(), 0);
    EXPECT_EQ(later->SessionGUID(), "");
    EXPECT_EQ(later->UserName() + later->BorgName() + later->BorgCurrencyCode() + later->LanguageCode() +
                  later->CountryCode(),
              "");
    EXPECT_EQ(later->LocaleID(), 0);
    EXPECT_EQ(later->EBOID(), 1) << "the tenant stays, to load another session";
}

TEST_P(KxSessionLife, TheOrganizationAskedForDecidesValidity) {
    const Demo d = demo();
    sql("INSERT INTO Borg (BorgName, CurrencyCode) VALUES ('Branch', 'EUR')");
    sql("INSERT INTO Borg (BorgName) VALUES ('Elsewhere')");
    const std::int32_t branch = number("SELECT BorgID FROM Borg WHERE BorgName = 'Branch'");
    const std::int32_t elsewhere = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere'");
    sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(branch), Variant(d.user)});
    const std::string guid = opened();

    struct Case {
        const char* name;
        std::int32_t asked;
        std::int32_t borg;
        const char* currency;
        bool valid;
    } cases[] = {
        {"home organization", 0, d.borg, "USD", true},
        {"home organization by id", d.borg, d.borg, "USD", true},
        {"an organization the user works in", branch, branch, "EUR", true},
        {"an organization the user is not in", elsewhere, 0, "", false},
        {"no such organization", 999, 0, "", false},
    };
    for (const Case& c : cases) {
        const auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, c.asked)) << c.name << ": " << s->Error()->Description();
        EXPECT_EQ(s->BorgID(), c.borg) << c.name;
        EXPECT_EQ(s->BorgCurrencyCode(), c.currency) << c.name;
        EXPECT_EQ(s->IsObjectValid(), c.valid) << c.name;
        EXPECT_EQ(s->UserID(), d.user) << c.name;
    }

    // A user without a home organization, asked for none, is valid without one.
    sql("UPDATE SysUser SET HomeBorgID = NULL WHERE SysUserID = ?", {Variant(d.user)});
    const auto s = session();
    EXPECT_TRUE(s->GetCurrentSession(guid, 1, 0));
    EXPECT_EQ(s->BorgID(), 0);
    EXPECT_EQ(s->BorgName(), "");
    EXPECT_TRUE(s->IsObjectValid());
}

// A GUID becomes part of a file pattern: anything but a well-formed one is refused before any row
// or file is touched.
TEST_P(KxSessionLife, HostileGuidsDeleteNothing) {
    const std::string guid = opened();
    const fs::path own = reports() / ("rpt_" + guid + "~~1.pdf");
    const fs::path outside = home() / ("rpt_" + guid + "~~1.pdf");
    touch(own);
    touch(outside);
    const std::string hostile[] = {
        "",
        "*",
        "../" + guid,
        guid + "/..",
        std::string(36, '*'),
        "../../../../../../../../../../../../",  // 36 characters
        "{" + guid.substr(0, 34) + "}",
        guid.substr(0, 8) + "*" + guid.substr(9),
        guid.substr(0, 8) + "/" + guid.substr(9),
        vb::Replace(guid, "-", "0"),
    };
    for (const std::string& bad : hostile) {
        const auto s = session();
        EXPECT_FALSE(s->EndCurrentSession(bad, 1)) << bad;
        EXPECT_EQ(s->Error()->Number(), 5) << bad;
        EXPECT_TRUE(s->Error()->Location().starts_with("KxSession::EndCurrentSession ")) << bad;
        EXPECT_TRUE(fs::exists(own) && fs::exists(outside)) << bad;
    }
    EXPECT_EQ(rowsOf(guid), 1);
}

TEST_P(KxSessionLife, AMissingFolderRowIsReportedAsSuch) {
    const std::string guid = opened();
    touch(reports() / ("rpt_" + guid + "~~1.pdf"));
    sql("DELETE FROM AppIni WHERE Name = 'TempRptFiles'");
    const auto s = session();
    EXPECT_FALSE(s->EndCurrentSession(guid, 1));
    EXPECT_EQ(s->Error()->Number(), vbObjectError + 11801);
    EXPECT_EQ(s->Error()->Description(), "No row found in Appini for Ordavia, Reports, TempRptFiles");
    EXPECT_EQ(s->Error()->Location(), "KxSession::EndCurrentSession ");
    EXPECT_EQ(rowsOf(guid), 0) << "the row goes before the folder is looked up";
    EXPECT_TRUE(fs::exists(reports() / ("rpt_" + guid + "~~1.pdf")));
}

TEST_P(KxSessionLife, FailingCallsReturnFalseWithTheExecutorsError) {
    const std::string guid = opened();
    touch(reports() / ("rpt_" + guid + "~~1.pdf"));
    const auto lost = session();
    lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing.db").string());
    EXPECT_FALSE(lost->EndCurrentSession(guid, 1));
    EXPECT_TRUE(lost->Error()->Location().starts_with("KxSession::EndCurrentSession CDataAccess::SqlExecSp "))
        << lost->Error()->Location();
    EXPECT_TRUE(fs::exists(reports() / ("rpt_" + guid + "~~1.pdf")));

    const auto nobody = session();
    EXPECT_FALSE(nobody->EstablishNewSession(-1, 1)) << "no such user";
    EXPECT_TRUE(UserGUID::isWellFormed(nobody->SessionGUID())) << "the GUID is set before the insert";
    EXPECT_EQ(rowsOf(nobody->SessionGUID()), 0);
    EXPECT_TRUE(nobody->Error()->Location().starts_with("KxSession::EstablishNewSession CDataAccess::SqlExecSp "));
}

KX_INSTANTIATE_ENGINE_TESTS(KxSessionLife);

TEST(KxSessionTest, ANewSessionAndItsTenantRule) {
    ScopedHome home;
    const auto s = make<IKxSession>("KxUtility03.KxSession");
    EXPECT_EQ(s->UserID() + s->EBOID() + s->BorgID() + s->LocaleID() + s->UserTimeZoneID(), 0);
    EXPECT_EQ(
        s->SessionGUID() + s->LanguageCode() + s->CountryCode() + s->UserName() + s->BorgName() + s->BorgCurrencyCode(),
        "");
    EXPECT_FALSE(s->IsObjectValid());
    EXPECT_EQ(s->DLLName(), "Velmora Utility 03");

    EXPECT_EQ(raisedError([&] { s->ConnectionString(); }), 5) << "tenant 0 is not listed: raised to the reader";
    security::TenantList::addTenant(0, "Zero", "Provider=SQLite;Data Source=zero.db");
    EXPECT_EQ(s->ConnectionString(), "Provider=SQLite;Data Source=zero.db");
    s->setEBOID(7);
    EXPECT_EQ(s->ConnectionString(), "Provider=SQLite;Data Source=zero.db") << "kept for the object's life";
    s->setConnectionString("written");
    EXPECT_EQ(s->ConnectionString(), "written");
    security::TenantList::addTenant(7, "Seven", "Provider=SQLite;Data Source=seven.db");
    s->setConnectionString("");
    EXPECT_EQ(s->ConnectionString(), "Provider=SQLite;Data Source=seven.db") << "empty asks again";
}

TEST(KxSessionTest, ReportFoldersLieInTheirFolderOrTheInstallationRoot) {
    ScopedHome home;
    const struct {
        const char* configured;
        fs::path expected;
    } cases[] = {
        {"reports/", home.path() / "reports"},
        {"reports\\", home.path() / "reports"},
        {"data\\reports", home.path() / "data" / "reports"},
        {"/srv/kx/reports/", "/srv/kx/reports"},
        {"/srv/kx/reports", "/srv/kx/reports"},
        {"", home.path()},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportFiles::folderOf(c.configured), c.expected) << c.configured;
}

}  // namespace
}  // namespace kx::test
