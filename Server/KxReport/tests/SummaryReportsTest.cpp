// The summary reports from a small fixture: orders of the demonstration organization and of its child
// organization East, in dollars and euros, with lines under two root commodities. Each report printed and
// read back against its reviewed text and image (subtotal captions, the conversion into the report
// currency, quantity and amount subtotals per level, the commodity caption cut to 50 characters, hidden
// privilege rows without description); a conversion that fails; who may report on which organizations
// (the list checked against the privilege's scope, hostile list text, the default list: what the scope
// covers); an order converted from a requisition reported by commodity; special requests counted by
// commodity, with long names and part numbers kept inside their columns; and date windows that hold
// exactly the orders of the user's days, in a half-hour zone and across the change to summer time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <tuple>

#include "Platform/com/VbDate.h"
#include "Testing/ReportReferences.h"
#include "Testing/ReportTesting.h"
#include "Testing/ScopedClock.h"

namespace kx::test {
namespace {

constexpr const char* kLongRoot = "Laboratory glassware, balances and precision measuring instruments";

class SummaryReportsTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (IsSkipped()) return;
        grantReports({"rpb", "rpc", "rpv"});
        const std::int32_t acme =
            supplier("Acme Paper", address("Acme Paper", "9 Mill Lane", "Fresno", "93650"), "Jo Smith", "555-0100");
        glass_ = part(rootCommodity(kLongRoot, 100, true));
        cleaning_ = part(rootCommodity("Cleaning supplies", 110, false));
        const std::int32_t b1 = order(root_, "PO-B1", "Ann Lee", "2024-03-02 10:00:00", "USD", acme);
        const std::int32_t b2 = order(root_, "PO-B2", "Ann Lee", "2024-03-03 10:00:00", "EUR", acme);
        order(root_, "PO-B3", "Bob Ray", "2024-03-04 10:00:00", "USD", acme);
        const std::int32_t b4 = order(east_, "PO-B4", "Cy Dee", "2024-03-05 10:00:00", "USD", acme);
        line(b1, 1, glass_, 2, "10", "USD");
        line(b1, 2, cleaning_, 3, "4", "USD");
        line(b2, 1, glass_, 1, "50", "EUR");
        line(b4, 1, glass_, 4, "5", "USD");
        sql("UPDATE PO SET TotalAmtDue = 100 WHERE PONum = 'PO-B1'");
        sql("UPDATE PO SET TotalAmtDue = 50 WHERE PONum = 'PO-B2'");
        sql("UPDATE PO SET TotalAmtDue = 20 WHERE PONum = 'PO-B3'");
        sql("UPDATE PO SET TotalAmtDue = 30 WHERE PONum = 'PO-B4'");
        rate(root_, "EUR", "USD", "1.1");
    }

    // A root commodity (no parent) over the nested-set range from `left`, with a child when asked; the
    // commodity the parts are filed under (the child, or the root itself).
    std::int32_t rootCommodity(const std::string& description, std::int32_t left, bool withChild) {
        sql("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (NULL, ?, ?, ?)",
            {Variant(left), Variant(left + 3), Variant(description)});
        const std::int32_t root = number("SELECT CommodityID FROM Commodity WHERE LNum = ?", {Variant(left)});
        if (!withChild) return root;
        sql("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (?, ?, ?, 'Beakers')",
            {Variant(root), Variant(left + 1), Variant(left + 2)});
        return number("SELECT CommodityID FROM Commodity WHERE LNum = ?", {Variant(left + 1)});
    }
    std::int32_t part(std::int32_t commodity) {
        sql("INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum) SELECT 9000 + ?, "
            "(SELECT MIN(SupplierID) FROM Supplier), (SELECT MIN(MfrID) FROM Mfr), CommodityID, LNum FROM Commodity "
            "WHERE CommodityID = ?",
            {Variant(commodity), Variant(commodity)});
        return number("SELECT MAX(PartID) FROM Cat_PartInfo");
    }
    std::int32_t order(std::int32_t borg, const std::string& num, const std::string& submitter,
                       const std::string& created, const std::string& currency, std::int32_t supplierId = 0) {
        const std::int32_t po = newOrder(demo_, borg, num);
        sql("UPDATE PO SET SubmitterName = ?, CreateDate = ?, CurrencyCode = ?, SupplierID = ?, TotalAmtDue = 1 "
            "WHERE POID = ?",
            {Variant(submitter), Variant(created), Variant(currency),
             supplierId ? Variant(supplierId) : Variant::null(), Variant(po)});
        return po;
    }
    void line(std::int32_t po, std::int32_t lineNum, std::int32_t partId, std::int32_t qty, const std::string& price,
              const std::string& currency) {
        sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartID, BuyerPartNum, PartDesc, OrderQty, ActualPrice, "
            "CurrencyCode) VALUES (?, ?, 0, ?, ?, 'Part', ?, CAST(? AS NUMERIC(19,4)), ?)",
            {Variant(po), Variant(lineNum), Variant(partId), Variant("BP-" + std::to_string(partId)), Variant(qty),
             Variant(price), Variant(currency)});
    }
    std::string both() const { return std::to_string(root_) + ", " + std::to_string(east_); }

    std::shared_ptr<IARPOByBorg> byBorg(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARPOByBorg>("KxReport03.AR_POByBorg");
        r->setSession(s);
        return r;
    }
    std::shared_ptr<IARPOByCommodity> byCommodity(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARPOByCommodity>("KxReport03.AR_POByCommodity");
        r->setSession(s);
        return r;
    }
    std::shared_ptr<IARPrivByBorg> privileges(const std::shared_ptr<IKxSession>& s) {
        auto r = make<IARPrivByBorg>("KxReport03.AR_PrivByBorg");
        r->setSession(s);
        return r;
    }

    std::int32_t glass_ = 0, cleaning_ = 0;
};

TEST_P(SummaryReportsTest, OrdersByOrganizationPrintAsReviewed) {
    ScopedClock clock(vb::DateSerial(2024, 3, 20));
    const auto r = byBorg(signedInReporter(director_, root_, "en", "US"));
    std::string list = both(), start = "20240301", end = "20240331", currency = "USD";
    const std::string name = r->GeneratePOByBorgFile(list, start, end, currency);
    ASSERT_TRUE(name.ends_with(".pdf")) << name << " " << r->Error()->Location() << " " << r->Error()->Description();
    const std::string text = printedText(name);
    for (const char* expected :
         {"SubTotal For Ann Lee:", "$155.00", "SubTotal For Demonstration Organization:", "$175.00",
          "SubTotal For Cy Dee:", "SubTotal For Demonstration East:", "Grand Total:", "$205.00", "€50.00", "$55.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Submitter Subtotal:"), std::string::npos) << "the footers replace the design captions";
    expectAsReviewed(reports() / name, text, "orders-by-organization", KX_REPORT_REFERENCE_DATA, home());
}

TEST_P(SummaryReportsTest, OrdersByCommoditySubtotalEveryLevelAsReviewed) {
    ScopedClock clock(vb::DateSerial(2024, 3, 20));
    const auto r = byCommodity(signedInReporter(director_, root_, "en", "US"));
    std::string list = both(), start = "20240301", end = "20240331", currency = "USD", commodities;
    const std::string name = r->GeneratePOByCommodityFile(list, start, end, currency, commodities);
    ASSERT_TRUE(name.ends_with(".pdf")) << name << " " << r->Error()->Location() << " " << r->Error()->Description();
    const std::string text = printedText(name);
    const std::string caption = "SubTotal For " + std::string(kLongRoot).substr(0, 50) + ":";
    for (const std::string& expected :
         {caption, std::string("SubTotal For Cleaning supplies:"), std::string("SubTotal For Cy Dee:"),
          std::string("$95.00"), std::string("$107.00"), std::string("$75.00")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find(std::string(kLongRoot) + ":"), std::string::npos) << "the caption keeps 50 characters";
    expectAsReviewed(reports() / name, text, "orders-by-commodity", KX_REPORT_REFERENCE_DATA, home());

    // The rows themselves: a root's lines under it, prices and amounts converted into the report currency.
    std::string glassOnly =
        std::to_string(number("SELECT CommodityID FROM Commodity WHERE Description = ?", {Variant(kLongRoot)}));
    const auto rows = byCommodity(signedInReporter(director_, root_, "en", "US"))
                          ->GetPOByCommodityData(list, start, end, currency, glassOnly);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(rows, "FormattedActualPrice"), "$5.00|$10.00|$55.00");
    rows->MoveFirst();
    EXPECT_EQ(column(rows, "ReportExtendedAmt"), "20|20|55");
}

// What pdftotext reads off a report's first page that shows two texts printed against each other: a word
// that is no word, nor piece of a wrapped word, of any one printed text ("PO NumberSupplier": the two
// were read as one), and two words of a line less than 1.5 points apart (less than a space at 8 points)
// as "left|right".
std::vector<std::string> textsNotApart(const std::string& words, const std::vector<std::string>& printed) {
    struct Word {
        double left, top, right;
        std::string text;
    };
    std::vector<std::string> known, found;
    for (const std::string& text : printed) {
        std::istringstream split(text);
        for (std::string w; split >> w;) known.push_back(w);
    }
    std::vector<Word> page;
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (std::sregex_iterator m(words.begin(), words.end(), word), end; m != end; ++m)
        page.push_back({std::stod((*m)[1]), std::round(std::stod((*m)[2]) * 2) / 2, std::stod((*m)[3]), (*m)[4]});
    for (const Word& w : page) {
        if (std::none_of(known.begin(), known.end(),
                         [&](const std::string& k) { return k.find(w.text) != std::string::npos; }))
            found.push_back(w.text);
    }
    std::sort(page.begin(), page.end(),
              [](const Word& a, const Word& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    for (std::size_t i = 1; i < page.size(); ++i) {
        if (page[i].top == page[i - 1].top && page[i].left - page[i - 1].right < 1.5)
            found.push_back(page[i - 1].text + "|" + page[i].text);
    }
    return found;
}

// A long supplier name and part number wrap inside their columns, every heading and field stands apart
// from its neighbours, and lines without a catalogue part (special requests) count under the root of
// the commodity they were requested under: one under no known commodity comes under an empty one.
TEST_P(SummaryReportsTest, OrdersByCommodityKeepColumnsApartAndCountEveryLine) {
    ScopedClock clock(vb::DateSerial(2024, 4, 20));
    // Words longer than their column break anywhere: their first piece fills the column to its edge.
    const std::string longName = "Laborgerätehandelsgesellschaft Nordwest International GmbH";
    const std::int32_t wide = supplier(longName, address(longName, "1 Quay", "Fresno", "93650"), "Al Bo", "555-0101");
    const std::int32_t po = order(root_, "PO-W1", "Eve Park", "2024-04-02 10:00:00", "USD", wide);
    const std::int32_t beakers = number("SELECT CommodityID FROM Commodity WHERE Description = 'Beakers'");
    sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartID, CommodityID, BuyerPartNum, PartDesc, OrderQty, "
        "ActualPrice, CurrencyCode) VALUES (?, 1, 0, ?, NULL, 'GLS2000BOROSILICATE500ML', 'Cleaning cloth', 2, 3, "
        "'USD'), (?, 2, 0, NULL, ?, NULL, 'Custom flask', 1, 40, 'USD'), (?, 3, 0, NULL, NULL, NULL, 'Survey', 1, 100, "
        "'USD')",
        {Variant(po), Variant(cleaning_), Variant(po), Variant(beakers), Variant(po)});

    const auto r = byCommodity(signedInReporter(director_, root_, "en", "US"));
    std::string list = std::to_string(root_), start = "20240401", end = "20240430", currency = "USD", commodities;
    const auto rows = r->GetPOByCommodityData(list, start, end, currency, commodities);
    ASSERT_TRUE(rows) << r->Error()->Description();
    EXPECT_EQ(column(rows, "PartDesc"), "Survey|Cleaning cloth|Custom flask");
    rows->MoveFirst();
    const auto root = [&](const std::string& description) {
        return std::to_string(
            number("SELECT CommodityID FROM Commodity WHERE Description = ?", {Variant(description)}));
    };
    EXPECT_EQ(column(rows, "CommodityID"), "0|" + root("Cleaning supplies") + "|" + root(kLongRoot));
    rows->MoveFirst();
    std::vector<std::string> printed{"Purchase Orders By Commodity/Buying Organization",
                                     "Converted Created PO Number Supplier Part Number Part Description Qty.",
                                     "Actual Price Extended Commodity: Buying Organization: Submitter:",
                                     "SubTotal For Eve Park: Demonstration Organization: Cleaning supplies:",
                                     "SubTotal For " + std::string(kLongRoot).substr(0, 50) + ":",
                                     "SubTotal For : 4 $146.00 Grand Total: Page: 1 of Print Date: Apr 20, 2024"};
    for (auto& rs = *rows; !rs.Eof(); rs.MoveNext())
        for (const char* name :
             {"Description", "BorgName", "SubmitterName", "FormattedCreateDate", "PONum", "SupplierName",
              "BuyerPartNum", "PartDesc", "FormattedOrderQty", "FormattedActualPrice", "FormattedExtendedAmt"})
            printed.push_back(vb::CStr(rs.Collect(Variant(name)).isNull() ? Variant("") : rs.Collect(Variant(name))));

    std::string commodityList, userList = list;
    const std::string name = byCommodity(signedInReporter(director_, root_, "en", "US"))
                                 ->GeneratePOByCommodityFile(userList, start, end, currency, commodityList);
    ASSERT_TRUE(name.ends_with(".pdf")) << name;
    const std::string text = printedText(name);
    const std::string words = output("pdftotext -bbox -f 1 -l 1 " + quoted(reports() / name) + " -");
    EXPECT_EQ(textsNotApart(words, printed), std::vector<std::string>{}) << text;
    for (const char* expected : {"Grand Total:", "$146.00", "Custom flask", "Survey"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_P(SummaryReportsTest, PrivilegesWithoutDescriptionTakeNoLine) {
    // A row the privilege table names no code for (a grant refuses such a code; older rows may hold one).
    sql("INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope) VALUES (?, ?, 'zzz', 1)",
        {Variant(approver_), Variant(root_)});
    ScopedClock clock(vb::DateSerial(2024, 3, 20));
    const auto r = privileges(signedInReporter(director_, root_, "en", "US"));
    std::string list = std::to_string(root_);
    const std::string name = r->GeneratePrivByBorgFile(list, approver_);
    ASSERT_TRUE(name.ends_with(".pdf")) << name << " " << r->Error()->Location() << " " << r->Error()->Description();
    const std::string text = printedText(name);
    for (const char* expected : {"Demonstration Organization", "t-approver", "Approver", "Approve requisitions",
                                 "Report privileges by organization"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The code without description: its role and scope print, its line takes no room.
    const std::size_t scope = text.find("Organization\n", text.find("Privileges within scope:"));
    EXPECT_EQ(text.find("Role:", scope), text.find_first_not_of(' ', scope + 13)) << text;
    expectAsReviewed(reports() / name, text, "privileges-by-organization", KX_REPORT_REFERENCE_DATA, home());
}

// The system's own orders report by commodity: the conversion gives each order line an actual price,
// the requisition line's or, where it has none (as the requisition's line inserts store), its unit price.
TEST_P(SummaryReportsTest, AnOrderConvertedFromARequisitionReportsByCommodity) {
    const std::int32_t req = newReq(demo_, root_, "Glassware");
    sql("INSERT INTO ReqItem (ReqID, LineNum, PartID, BuyerPartNum, PartDesc, SupplierID, OrderQty, UnitPrice, "
        "ActualPrice, CurrencyCode) VALUES (?, 1, ?, 'BP-R1', 'Flask', (SELECT MIN(SupplierID) FROM Supplier), 3, 7, "
        "NULL, 'USD'), (?, 2, ?, 'BP-R2', 'Beaker', (SELECT MIN(SupplierID) FROM Supplier), 2, 9, 8, 'USD')",
        {Variant(req), Variant(glass_), Variant(req), Variant(glass_)});
    sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(req)});
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    ParamArray values{{Variant(req), Variant(demo_), Variant(root_), Variant(0)}};
    ASSERT_TRUE(data->SqlExecSpOut("PO_Ins_ReqToPo", values)) << data->Error()->Description();
    sql("UPDATE PO SET CreateDate = '2024-03-06 10:00:00', SubmitterName = 'Dee Fox' WHERE ReqID = ?", {Variant(req)});
    EXPECT_EQ(number("SELECT CAST(SUM(ActualPrice) AS INTEGER) FROM POItem WHERE ReqID = ?", {Variant(req)}), 15)
        << "7 where the requisition line had none, 8 where it had one";

    const auto lines = byCommodity(signedInReporter(director_, root_, "en", "US"));
    std::string list = std::to_string(root_), start = "20240306", end = "20240306", currency = "USD", commodities;
    const std::string name = lines->GeneratePOByCommodityFile(list, start, end, currency, commodities);
    ASSERT_FALSE(name.empty()) << lines->Error()->Location() << " " << lines->Error()->Description();
    const std::string text = printedText(name);
    for (const char* printed : {"Flask", "$7.00", "$21.00", "Beaker", "$8.00", "$16.00", "$37.00"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

TEST_P(SummaryReportsTest, AnAmountThatDoesNotConvertLeavesNoFile) {
    sql("UPDATE PO SET CurrencyCode = 'CHF' WHERE PONum = 'PO-B3'");
    const auto r = byBorg(signedInReporter(director_, root_, "en", "US"));
    std::string list = both(), start = "20240301", end = "20240331", currency = "USD";
    EXPECT_EQ(r->GeneratePOByBorgFile(list, start, end, currency), "");
    EXPECT_TRUE(r->Error()->Location().starts_with("AR_POByBorg::LocalizePOByBorgRS ")) << r->Error()->Location();
    EXPECT_EQ(reportFiles(), 0u);
}

// Each report asks its catalogue code, then wants every listed organization inside that code's scope.
TEST_P(SummaryReportsTest, OnlyOrganizationsInsideTheScopeAreReported) {
    struct Case {
        const char* what;
        std::int32_t user, borg;
        std::string list;
        std::int32_t userFilter;
        std::int32_t refusal;  // 0: allowed
    };
    const Case table[] = {
        {"the director over both", director_, root_, both(), 0, 0},
        {"scope 1 over its own organization", demo_, root_, std::to_string(root_), 0, 0},
        {"scope 1 naming the child organization", demo_, root_, both(), 0, 11195},
        {"another organization's user", stranger_, elsewhere_, std::to_string(root_), 0, 11195},
        {"hostile list text", director_, root_, std::to_string(root_) + ") OR (1 = 1", 0, 11194},
        {"no report privilege", nobody_, root_, std::to_string(root_), 0, 11190},
        {"scope 0 on its own orders", clerk_, root_, std::to_string(root_), clerk_, 0},
        {"scope 0 asking for another user", clerk_, root_, std::to_string(root_), demo_, 11195},
    };
    for (const Case& c : table) {
        const std::size_t before = reportFiles();
        const auto s = signedInReporter(c.user, c.borg, "en", "US");
        std::string list = c.list, start = "20240301", end = "20240331", currency = "USD", commodities;
        const auto orders = byBorg(s);
        const std::string byBorgName = orders->GeneratePOByBorgFile(list, start, end, currency, c.userFilter);
        list = c.list;
        const auto lines = byCommodity(s);
        const std::string byCommodityName =
            lines->GeneratePOByCommodityFile(list, start, end, currency, commodities, c.userFilter);
        list = c.list;
        const auto rights = privileges(s);
        const std::string privilegesName = rights->GeneratePrivByBorgFile(list, c.userFilter);
        const bool allowed = c.refusal == 0;
        EXPECT_EQ(reportFiles(), before + (allowed ? 3 : 0)) << c.what;
        for (const auto& [name, report] : {std::pair{byBorgName, static_cast<IKxFrame*>(orders.get())},
                                           std::pair{byCommodityName, static_cast<IKxFrame*>(lines.get())},
                                           std::pair{privilegesName, static_cast<IKxFrame*>(rights.get())}}) {
            EXPECT_EQ(!name.empty(), allowed) << c.what << ": " << report->Error()->Location();
            if (!allowed) {
                EXPECT_EQ(report->Error()->Number(), vbObjectError + c.refusal) << c.what;
            }
        }
    }
}

TEST_P(SummaryReportsTest, EmptyParametersTakeTheDefaults) {
    ScopedClock clock(vb::DateSerial(2024, 3, 20));
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const std::int32_t plant = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
    const std::int32_t planner = user("t-planner", plant);
    for (const char* code : {"rpb", "rpv"}) Privileges(db().connectionString()).grant(planner, plant, code, 1);
    struct Case {
        const char* what;
        std::int32_t user, borg;
        std::string list;  // the default organization list
    };
    // The default list is what the user's scope of the report's privilege covers, so a report run with
    // it is never refused.
    const Case table[] = {
        {"scope 2: the organization and all below it", director_, root_,
         std::to_string(root_) + ", " + std::to_string(east_) + ", " + std::to_string(europe) + ", " +
             std::to_string(plant)},
        {"scope 1 in an organization with children: its own", demo_, root_, std::to_string(root_)},
        {"scope 1 in an organization without children: its own", planner, plant, std::to_string(plant)},
    };
    for (const Case& c : table) {
        const auto s = signedInReporter(c.user, c.borg, "en", "US");
        std::string list, start, end, currency;
        const auto r = byBorg(s);
        const std::string name = r->GeneratePOByBorgFile(list, start, end, currency);
        EXPECT_FALSE(name.empty()) << c.what << ": " << r->Error()->Location() << " " << r->Error()->Description();
        EXPECT_EQ(list, c.list) << c.what;
        EXPECT_EQ(start, "19980101");
        EXPECT_EQ(end, "20240320");
        EXPECT_EQ(currency, s->BorgCurrencyCode());
        std::string privilegeList;
        EXPECT_NE(privileges(s)->GeneratePrivByBorgFile(privilegeList), "") << c.what;
        EXPECT_EQ(privilegeList, c.list) << c.what;
    }
}

// The window is the user's days: its bounds move into the stored zone at those dates, to the minute.
TEST_P(SummaryReportsTest, DateWindowsHoldTheOrdersOfTheUsersDays) {
    ScopedClock clock(vb::DateSerial(2024, 6, 1));
    struct Case {
        const char* what;
        std::int32_t zone;
        const char* day;  // first and last day of the window
        const char* orders;
    };
    order(root_, "IST-BEFORE", "Zed", "2024-02-01 18:00:00", "USD");  // 23:30 on the 1st in India
    order(root_, "IST-FIRST", "Zed", "2024-02-01 19:00:00", "USD");   // 00:30 on the 2nd
    order(root_, "IST-LAST", "Zed", "2024-02-02 18:00:00", "USD");    // 23:30 on the 2nd
    order(root_, "IST-AFTER", "Zed", "2024-02-02 19:00:00", "USD");   // 00:30 on the 3rd
    order(root_, "CET-BEFORE", "Zed", "2024-03-30 22:30:00", "USD");  // 23:30 on the 30th in Berlin (winter)
    order(root_, "CET-FIRST", "Zed", "2024-03-30 23:30:00", "USD");   // 00:30 on the 31st
    order(root_, "CET-LAST", "Zed", "2024-03-31 21:30:00", "USD");    // 23:30 on the 31st (summer time)
    order(root_, "CET-AFTER", "Zed", "2024-03-31 22:30:00", "USD");   // 00:30 on the 1st of April
    const Case table[] = {
        {"UTC+05:30", 23, "20240202", "IST-FIRST|IST-LAST"},
        {"Berlin on the day summer time starts", 17, "20240331", "CET-FIRST|CET-LAST"},
        {"the stored zone", 15, "20240331", "CET-LAST|CET-AFTER"},
    };
    for (const Case& c : table) {
        const auto s = signedInReporter(director_, root_, "en", "US", 1033, c.zone);
        std::string list = std::to_string(root_), start = c.day, end = c.day, currency = "USD";
        const auto r = byBorg(s);
        const auto rows = r->GetPOByBorgData(list, start, end, currency);
        ASSERT_TRUE(rows) << c.what << ": " << r->Error()->Location() << " " << r->Error()->Description();
        EXPECT_EQ(column(rows, "PONum"), c.orders) << c.what;
    }
}

KX_INSTANTIATE_ENGINE_TESTS(SummaryReportsTest);

}  // namespace
}  // namespace kx::test
