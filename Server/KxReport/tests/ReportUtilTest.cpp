// What every report shares: page sizes by country, the report font, addresses, conversions, the euro
// opt-in, the report folder and the report files' names, and the time zone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <thread>

#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Platform/report/Label.h"
#include "Platform/report/Layout.h"
#include "Platform/report/Line.h"
#include "Platform/report/TextBox.h"
#include "Server/KxReport/ReportUtil.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/RaisedError.h"
#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

using reports::ReportUtil;
namespace fs = std::filesystem;

// Pins down what ReportUtil gives its callers, in two groups. The ReportUtilRules cases need no
// database: they work on a layout built in memory, or on a FakeLocalisation that is declared
// before the ReportUtil and never handed to it. The ReportUtilTest cases are parameterised and
// take their database, sessions and folders from ReportTest, because they read settings or reserve
// real files.
class ReportUtilTest : public ReportTest {};

TEST(ReportUtilRules, PageSizeByCountryAndDimension) {
    struct Case {
        const char* dimension;
        const char* country;
        std::int16_t twips;
    };
    // "jp" gives the same width as "FR", so the country's case does not matter. The dimension's
    // does: "width" for DE gives 16838, the height, as an empty dimension does. An empty country
    // gets the US size, 12240 by 15840.
    const Case table[] = {
        {"Width", "FR", 11906}, {"Height", "FR", 16838}, {"Width", "jp", 11906}, {"width", "DE", 16838},
        {"Width", "US", 12240}, {"Height", "US", 15840}, {"Width", "", 12240},   {"", "", 15840},
        {"Width", "TR", 11906}, {"Width", "CA", 12240},
    };
    for (const Case& c : table)
        EXPECT_EQ(ReportUtil::GetPageSize(c.dimension, c.country), c.twips) << c.dimension << " " << c.country;
}

TEST(ReportUtilRules, AFontOtherThanArialReplacesOnlyLabelsAndFields) {
    for (const char* font : {"Arial", "ARIAL", "MS Gothic"}) {
        report::Layout layout;
        report::Section& detail = layout.addSection(report::SectionType::Detail, "Detail", 300);
        detail.add<report::Label>("lblTitle", report::Rect{});
        detail.add<report::TextBox>("txtName", report::Rect{});
        // A Label like lblTitle that still keeps Arial below, so the control's type alone does not
        // decide whether the font is replaced.
        detail.add<report::Label>("Label12", report::Rect{});
        detail.add<report::Line>("lineRule", report::Rect{});
        ReportUtil::SetReportFont(layout, font);
        const bool replaced = std::string(font) == "MS Gothic";
        for (const char* name : {"lblTitle", "txtName"}) {
            EXPECT_EQ(layout.control(name).font.name, replaced ? "MS Gothic" : "Arial") << font << " " << name;
            EXPECT_EQ(layout.control(name).font.charset, replaced ? 128 : 0) << font << " " << name;
        }
        for (const char* name : {"Label12", "lineRule"}) EXPECT_EQ(layout.control(name).font.name, "Arial") << name;
    }
}

TEST(ReportUtilRules, AddressesLeaveBlankLinesOut) {
    FakeLocalisation fake;
    // Thirteen entries, so index 12 is the last line of a full address. The expected text shows
    // the entries trimmed and a lone comma counted as blank.
    std::vector<std::string> full(13, "");
    full[0] = " Acme Paper ";
    full[1] = ",";
    full[3] = "1 Main St";
    full[12] = " USA ";
    std::vector<std::string> openEnd = {"Acme", "Springfield"};
    fake.setAddress(1, full);
    fake.setAddress(2, openEnd);
    fake.setAddress(3, {" ", ",", ""});
    ReportUtil util;
    EXPECT_EQ(util.FormatAddress(1, "Jo", ""), "Acme Paper\r\n1 Main St\r\nUSA");
    EXPECT_EQ(util.FormatAddress(2, "Jo", ""), "Acme\r\nSpringfield\r\n") << "a blank line 12 leaves the CR LF";
    EXPECT_EQ(util.FormatAddress(3, "Jo", ""), "");
    EXPECT_EQ(util.FormatAddress(99, "Jo", ""), "");
}

TEST(ReportUtilRules, ConversionsAndTheirRefusals) {
    FakeLocalisation fake;
    fake.setRate("USD", "EUR", 0.5);
    ReportUtil util;
    EXPECT_EQ(util.ConvertCurrency("USD", "EUR", Date{}, "", 1, 10), 5);
    EXPECT_EQ(util.ConvertCurrency("GBP", "GBP", Date{}, "", 1, 7.25), 7.25);
    // Taken before the fake is told to fail, so an unchanged count proves that the equal codes
    // returned 3 without a call.
    const auto calls = fake.calls().size();
    fake.failWith(5, "converter down");
    EXPECT_EQ(util.ConvertCurrency("GBP", "GBP", Date{}, "", 1, 3), 3) << "equal codes never ask the converter";
    EXPECT_EQ(fake.calls().size(), calls);
    EXPECT_EQ(raisedError([&] { util.ConvertCurrency("usd", "USD", Date{}, "", 1, 3); }), 5)
        << "codes that differ in case ask it";

    // Has no rates and must take over from the first fake, which is still alive and set to fail.
    // The search for "JPY to USD" tells this refusal from "converter down".
    FakeLocalisation refusing;
    ReportUtil other;
    try {
        other.ConvertCurrency("JPY", "USD", Date{}, "", 1, 3);
        ADD_FAILURE() << "a refused conversion is no 0";
    } catch (const ComError& refused) {
        EXPECT_EQ(refused.number(), vbErrInvalidCall);
        EXPECT_NE(refused.description().find("JPY to USD"), std::string::npos) << refused.description();
    }
}

TEST(ReportUtilRules, TimeZoneOffsetInHours) {
    FakeLocalisation fake;
    ReportUtil util;
    // The argument is a zone number, not hours. The result is what to add to the zone's time to
    // reach the stored one: 08:00 in zone 10 is 13:00 stored.
    EXPECT_EQ(util.GetTimeZoneOffsetHours(15), 0);
    EXPECT_EQ(util.GetTimeZoneOffsetHours(10), 5) << "behind the stored zone: positive";
    EXPECT_EQ(util.GetTimeZoneOffsetHours(17), -2);
}

TEST_P(ReportUtilTest, EuroOptInAndFolder) {
    const std::string conn = db().connectionString();
    EXPECT_TRUE(ReportUtil::IsCurrencyOptedIn("EUR", conn));
    EXPECT_TRUE(ReportUtil::IsCurrencyOptedIn("FRF", conn));
    EXPECT_FALSE(ReportUtil::IsCurrencyOptedIn("USD", conn));
    EXPECT_FALSE(ReportUtil::IsCurrencyOptedIn("EUR", "Provider=Nothing")) << "a failed query answers False";

    const auto s = as(demo_, root_);
    struct Case {
        const char* configured;
        std::string expected;
    };
    const Case table[] = {
        {"reports/", reports().string() + "/"},
        {"out\\rpt\\", (home() / "out" / "rpt").string() + "/"},
        {"/var/tmp/kx", "/var/tmp/kx/"},
    };
    for (const Case& c : table) {
        // The same session serves every row, so the path must follow the setting at each call.
        // Relative folders resolve under the home folder, backslashes become slashes, and the
        // result ends in one slash.
        sql("UPDATE AppIni SET Value = ? WHERE Section = 'Reports' AND Name = 'TempRptFiles'", {Variant(c.configured)});
        EXPECT_EQ(ReportUtil::GetTempReportPath(s), c.expected) << c.configured;
    }
    // Has to follow the loop, whose UPDATE needs the row to exist.
    sql("DELETE FROM AppIni WHERE Section = 'Reports'");
    EXPECT_EQ(ReportUtil::GetTempReportPath(s), reports().string() + "/") << "no row: the installation's folder";
}

TEST_P(ReportUtilTest, TwoHundredReportsAtOnceNeverShareAName) {
    const auto s = reporter(demo_, root_);
    const std::string guid = s->SessionGUID();
    std::set<std::string> names;
    std::mutex guard;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                const std::string name = ReportUtil::MakeUniqueReportFileName(s, reports().string(), ".pdf");
                // Locked only after the name is made: the lock guards the set, while the eight
                // threads still compete for names. Taken earlier, it would make them take turns
                // and hide a clash.
                std::lock_guard<std::mutex> lock(guard);
                names.insert(name);
            }
        });
    for (auto& t : threads) t.join();
    // 8 threads of 25 names make 200; the set drops duplicates, so a repeated name would leave
    // fewer.
    ASSERT_EQ(names.size(), 200u);
    const std::string token = utility::ReportFiles::sessionToken(guid);
    for (const std::string& name : names) {
        // "rpt_", a token of 32 characters, "~~" and 12 more: 50 in all, without the extension.
        EXPECT_EQ(name.size(), 4u + 32 + 2 + 12) << name;
        EXPECT_TRUE(name.starts_with("rpt_" + token + "~~")) << name;
        // The name may carry the token but neither the start nor the end of the session's GUID
        // itself.
        for (const std::string& part : std::vector<std::string>{guid.substr(0, 8), vb::LCase(guid.substr(24))})
            EXPECT_EQ(name.find(part), std::string::npos) << name << " holds " << part;
        struct stat status {};
        const fs::path file = reports() / (name + ".pdf");
        ASSERT_EQ(::stat(utility::ReportFiles::draftOf(file).c_str(), &status), 0) << name << ": held by its draft";
        // The mask drops the file type bits; only the owner may read or write the draft.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_FALSE(fs::exists(file)) << name << ": no file until the report is written";
    }
    // A missing folder is an error, not something to create.
    EXPECT_EQ(raisedError([&] { ReportUtil::MakeUniqueReportFileName(s, (home() / "none").string(), ".pdf"); }),
              vbErrPathNotFound);
}

KX_INSTANTIATE_ENGINE_TESTS(ReportUtilTest);

}  // namespace
}  // namespace kx::test
