// Every summary and document report from rows that leave numbers, texts and dates empty (Null): the
// fixture's order of the demonstration organization has two lines with nothing but a description and
// neither currency, total nor status; one of them is given a quantity, a unit price and a tax but no
// actual price. A requisition with such lines, and a receipt without a receive date. Each report is made,
// and such a line is printed with its amount as the documents' totals count it: a missing quantity or
// price counts 0, a missing actual price is the line's unit price, a missing currency the order's or the
// organization's own; a missing date prints nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

class LinesWithoutValuesTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (IsSkipped()) return;
        grantReports({"rpr", "rpb", "rpc"});
        sql("UPDATE PO SET CreateDate = '2025-05-02 10:00:00' WHERE POID = ?", {Variant(rootPO_)});
        sql("UPDATE POItem SET OrderQty = 3, UnitPrice = 12, SalesTaxAmt = 1.5 WHERE POID = ? AND LineNum = 1",
            {Variant(rootPO_)});
        req_ = newReq(demo_, root_, "Without values");
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, OrderQty, UnitPrice, SalesTaxAmt) VALUES "
            "(?, 1, 'Paper', 3, 12, 1.5), (?, 2, NULL, NULL, NULL, NULL)",
            {Variant(req_), Variant(req_)});
        sql("INSERT INTO Receipt (DocID, DocType, DocNum, BorgID, SysUserID, CreateDate) VALUES "
            "(?, 2, 'PO-ROOT', ?, ?, '2025-05-03 10:00:00')",
            {Variant(rootPO_), Variant(root_), Variant(demo_)});
        sql("INSERT INTO ReceiptItem (ReceiptID, LineNum, ReceivedQty) VALUES ((SELECT MAX(ReceiptID) FROM Receipt), "
            "2, 1)");
    }

    template <class Report>
    std::shared_ptr<Report> report(const char* progId, std::int32_t user) {
        auto r = make<Report>(progId);
        r->setSession(signedInReporter(user, root_, "en", "US"));
        return r;
    }
    // The summary reports' request: the organization, May 2025, in dollars.
    struct Summary {
        std::string borgs, start = "20250501", end = "20250531", currency = "USD", commodities;
    };

    std::int32_t req_ = 0;
};

TEST_P(LinesWithoutValuesTest, EveryReportPrintsTheLineAndIsMade) {
    using Columns = std::vector<std::pair<const char*, const char*>>;
    struct Case {
        const char* what;
        // The localised rows and the file, with the report's error where either is missing.
        std::function<std::pair<std::shared_ptr<ado::Recordset>, std::string>(std::string& error)> run;
        Columns expected;  // each column's rows, "|" between
    };
    const auto summary = [&] {
        Summary s;
        s.borgs = std::to_string(root_);
        return s;
    };
    const std::vector<Case> cases = {
        {"order",
         [&](std::string& error) {
             const auto r = report<IARPO>("KxReport03.AR_PO", demo_);
             auto rows = r->GetPOData(rootPO_);
             const std::string file = r->GeneratePOFile(rootPO_);
             error = r->Error()->Description();
             return std::pair{rows, file};
         },
         {{"FormattedOrderQty", "3|0"},
          {"FormattedPrice", "12.00|0.00"},
          {"FormattedTotalAmt", "37.50|0.00"},
          {"FormattedGrandTotal", "37.50|37.50"},
          {"FormattedDeliverByDate", ""}}},
        {"requisition",
         [&](std::string& error) {
             const auto r = report<IARReq>("KxReport03.AR_Req", demo_);
             auto rows = r->GetReqData(req_);
             const std::string file = r->GenerateReqFile(req_);
             error = r->Error()->Description();
             return std::pair{rows, file};
         },
         {{"FormattedCreateDate", ""},
          {"FormattedOrderQty", "3|0"},
          {"FormattedPrice", "$12.00|0"},
          {"FormattedTotalAmt", "$37.50|$0.00"},
          {"FormattedGrandTotal", "$37.50|$37.50"}}},
        {"orders by commodity",
         [&](std::string& error) {
             const auto r = report<IARPOByCommodity>("KxReport03.AR_POByCommodity", director_);
             Summary s = summary();
             auto rows = r->GetPOByCommodityData(s.borgs, s.start, s.end, s.currency, s.commodities);
             const std::string file = r->GeneratePOByCommodityFile(s.borgs, s.start, s.end, s.currency, s.commodities);
             error = r->Error()->Description();
             return std::pair{rows, file};
         },
         {{"FormattedOrderQty", "3|0"},
          {"FormattedActualPrice", "$12.00|$0.00"},
          {"FormattedExtendedAmt", "$36.00|$0.00"},
          {"ReportExtendedAmt", "36|0"}}},
        {"orders by organization",
         [&](std::string& error) {
             const auto r = report<IARPOByBorg>("KxReport03.AR_POByBorg", director_);
             Summary s = summary();
             auto rows = r->GetPOByBorgData(s.borgs, s.start, s.end, s.currency);
             const std::string file = r->GeneratePOByBorgFile(s.borgs, s.start, s.end, s.currency);
             error = r->Error()->Description();
             return std::pair{rows, file};
         },
         {{"PONum", "PO-ROOT"}, {"FormattedPOAmount", "$0.00"}, {"FormattedReportPOAmount", "$0.00"}}},
        {"receipts",
         [&](std::string& error) {
             const auto r = report<IARPOReceipts>("KxReport03.AR_POReceipts", demo_);
             auto rows = r->GetPOReceiptsData(rootPO_);
             const std::string file = r->GeneratePOReceiptsFile(rootPO_);
             error = r->Error()->Description();
             return std::pair{rows, file};
         },
         {{"FormattedReceiveDate", ""}, {"FormattedOrderQty", "0"}, {"FormattedPackingSlipQty", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto [rows, file] = c.run(error);
        ASSERT_TRUE(rows) << error;
        EXPECT_FALSE(file.empty()) << error;
        for (const auto& [name, expected] : c.expected) {
            rows->MoveFirst();
            EXPECT_EQ(column(rows, name), expected) << name;
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(LinesWithoutValuesTest);

}  // namespace
}  // namespace kx::test
