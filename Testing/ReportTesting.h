// The report tests' fixture, on the attachment tests' one (the access table's users and the two
// organizations' requisitions and orders): the report privileges of every user of the table, a
// session of a user as a report page holds it, and readers of what a report class wrote.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxReport03.h"
#include "Testing/DocumentsTesting.h"

namespace kx::test {

class ReportTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(reports());
        grantReports({"rpq", "rpo"});
    }
    // The report codes to the access table's users: the peer scope 0, the buyer and the other
    // organization's user over their own, the director and the approver over the child organizations.
    void grantReports(std::initializer_list<const char*> codes) {
        const Privileges grants(db().connectionString());
        for (const char* code : codes) {
            grants.grant(clerk_, root_, code, 0);
            grants.grant(buyer_, east_, code, 1);
            grants.grant(stranger_, elsewhere_, code, 4);
            grants.grant(director_, root_, code, 2);
            grants.grant(approver_, root_, code, 2);
        }
    }

    // A session of the user in the organization under a GUID of its own, in a language and country.
    std::shared_ptr<IKxSession> reporter(std::int32_t user, std::int32_t borg, const std::string& language = "en",
                                         const std::string& country = "US") {
        auto s = as(user, borg);
        s->setSessionGUID(nextGuid());
        s->setLanguageCode(language);
        s->setCountryCode(country);
        s->setLocaleID(1033);
        return s;
    }
    std::string nextGuid() {
        char text[37];
        std::snprintf(text, sizeof text, "5E551011-0000-4000-8000-%012d", ++guids_);
        return text;
    }
    // A session loaded as sign-in loads it, for a user whose language, country, locale and zone are set.
    std::shared_ptr<IKxSession> signedInReporter(std::int32_t user, std::int32_t borg, const std::string& language,
                                                 const std::string& country, std::int32_t locale = 1033,
                                                 std::int32_t zone = 15) {
        sql("UPDATE SysUser SET LanguageCode = ?, CountryCode = ?, LocaleID = ?, TimeZoneID = ? WHERE SysUserID = ?",
            {Variant(language), Variant(country), Variant(locale), Variant(zone), Variant(user)});
        const std::string guid = nextGuid();
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, borg)) << s->Error()->Description();
        return s;
    }
    std::int32_t address(const std::string& company, const std::string& street, const std::string& city,
                         const std::string& postal) {
        sql("INSERT INTO Address (CompanyName1, Address1, City, StateOrProvince, PostalCode, CountryCode, LocaleID) "
            "VALUES (?, ?, ?, 'CA', ?, 'US', 1033)",
            {Variant(company), Variant(street), Variant(city), Variant(postal)});
        return number("SELECT MAX(AddressID) FROM Address");
    }
    std::int32_t point(const char* table, std::int32_t borg, std::int32_t addressId) {
        sql(std::string("INSERT INTO ") + table + " (BorgID, AddressID) VALUES (?, ?)",
            {Variant(borg), Variant(addressId)});
        return number(std::string("SELECT MAX(") + table + "ID) FROM " + table);
    }
    std::int32_t supplier(const std::string& name, std::int32_t addressId, const std::string& contact,
                          const std::string& phone) {
        sql("INSERT INTO Contact (ContactName, Telephone) VALUES (?, ?)", {Variant(contact), Variant(phone)});
        const std::int32_t contactId = number("SELECT MAX(ContactID) FROM Contact");
        sql("INSERT INTO Supplier (Code, Name, AddressID, ContactID) VALUES (?, ?, ?, ?)",
            {Variant(name.substr(0, 4)), Variant(name), Variant(addressId), Variant(contactId)});
        return number("SELECT MAX(SupplierID) FROM Supplier");
    }
    std::filesystem::path reports() const { return home() / "reports"; }
    std::size_t reportFiles() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(reports())) count += entry.is_regular_file();
        return count;
    }
    // The rows of one column of a recordset, joined by "|"; "nothing" for no recordset.
    static std::string column(const std::shared_ptr<ado::Recordset>& rows, const std::string& name) {
        if (!rows) return "nothing";
        std::string out;
        for (auto& rs = *rows; !rs.Eof(); rs.MoveNext()) {
            const Variant value = rs.Collect(Variant(name));
            out += (out.empty() ? "" : "|") + (value.isNull() ? std::string("Null") : vb::CStr(value));
        }
        return out;
    }

    // The standard output of a program; a failure to start it, or a non-zero exit, fails the test.
    static std::string output(const std::string& command) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        if (!pipe) return "";
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe.release()), 0) << command;
        return out;
    }
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
    // A report file of the folder read back as text, laid out as printed.
    std::string printedText(const std::string& file) const {
        return output("pdftotext -layout " + quoted(reports() / file) + " -");
    }
    // How far right, in points from the page's left edge, any word of the report file's pages reaches (the
    // right margin of a Letter page is at 558 points).
    double rightmostWord(const std::string& file) const {
        const std::string boxes = output("pdftotext -bbox " + quoted(reports() / file) + " -");
        double rightmost = 0;
        for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos; at = boxes.find("xMax=\"", at + 1))
            rightmost = std::max(rightmost, std::stod(boxes.substr(at + 6)));
        return rightmost;
    }
    // A document's first three lines given the seeded units "Each", "Kilogram" and "Gallon" with quantities
    // 1, 250 and 1,000 (`lines`: "ReqItem" keyed by "ReqID", or "POItem" by "POID").
    void giveLinesLongUnits(const std::string& lines, const std::string& key, std::int32_t id) {
        for (std::size_t line = 0; line < std::size(kLongUnits); ++line)
            sql("UPDATE " + lines + " SET UOMID = ?, OrderQty = ? WHERE " + key + " = ? AND LineNum = ?",
                {Variant(kLongUnits[line].unit), Variant(kLongUnits[line].quantity), Variant(id),
                 Variant(static_cast<std::int32_t>(line + 1))});
    }
    // Each of those lines printed on one line of the report file: its quantity, its unit whole, its part number.
    void expectLongUnitsWhole(const std::string& file) const {
        const std::string text = printedText(file);
        for (const LongUnit& u : kLongUnits)
            EXPECT_TRUE(std::regex_search(
                text, std::regex(std::string("\\n *") + u.quantityPrinted + " +" + u.printed + " +CP-")))
                << u.printed << "\n"
                << text;
    }
    // A rate from one currency into another, in force from March 2024.
    void rate(std::int32_t borg, const std::string& from, const std::string& to, const std::string& value) {
        sql("INSERT INTO ExchangeRate (BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Rate) VALUES "
            "(?, ?, ?, '2024-03-01 00:00:00', CAST(? AS NUMERIC(19,9)))",
            {Variant(borg), Variant(from), Variant(to), Variant(value)});
    }

private:
    struct LongUnit {
        const char* unit;
        const char* printed;
        std::int32_t quantity;
        const char* quantityPrinted;
    };
    static constexpr LongUnit kLongUnits[] = {
        {"EA", "Each", 1, "1"}, {"KG", "Kilogram", 250, "250"}, {"GAL", "Gallon", 1000, "1,000"}};
    int guids_ = 0;
};

}  // namespace kx::test
