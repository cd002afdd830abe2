// The reconciliation tests' fixture, on the order tests' one: the demonstration user's order for Acme
// (lines 1 and 2) with an open reconciliation whose lines the procedure that adds missing lines made.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ado/SqlSession.h"
#include "Platform/com/Decimal.h"
#include "Server/References/KxRecPO03.h"
#include "Testing/OrderTesting.h"
#include "Testing/ProcedureDoubles.h"

namespace kx::test {

class ReconcileTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        po_ = acmeOrder(demo_, req_);
        demo = signedIn(demo_, "AAAAAAAA-0000-0000-0000-0000000000A1");
        openReconciliation(po_);
    }

    // An open reconciliation of the order with a line for each order line, nothing shipped yet.
    void openReconciliation(std::int32_t po) {
        sql("INSERT INTO ReconcilePO (POID) VALUES (?)", {Variant(po)});
        run("ReconcilePOItem_Ins_All", {{Variant(po), Variant(Decimal())}});
    }
    // Runs a procedure through an executor; the executor's description when it fails, else "".
    std::string run(const std::string& procedure, const ParamArray& values) {
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        return data->SqlExecSp(procedure, values) ? std::string() : data->Error()->Description();
    }
    // A number of a reconciliation line or an order line as text ("7", "12.5"; "" for Null).
    std::string value(const std::string& query, const VariantList& params) {
        const auto rows = db().connect()->session().query(query, params);
        if (!rows.isRowSet() || rows.rowSet->rows.empty() || rows.rowSet->rows[0][0].isNull()) return "";
        return vb::CStr(rows.rowSet->rows[0][0]);
    }
    // What an acceptance writes, as text: the order's status and totals, each line's quantities, prices,
    // currency and status, and the reconciliation's status.
    std::string storedOrder(std::int32_t po) {
        std::string text;
        for (const char* query :
             {"SELECT POStatusID, SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO WHERE POID = ?",
              "SELECT LineNum, OrderQty, BackOrderQty, UnitPrice, ActualPrice, CurrencyCode, POStatusID FROM POItem "
              "WHERE POID = ? ORDER BY LineNum",
              "SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?"}) {
            text += stored(query, {Variant(po)}) + "\n";
        }
        return text;
    }
    // The order's lines that name a currency other than the order's.
    std::int32_t linesInAnotherCurrency(std::int32_t po) {
        return number(
            "SELECT COUNT(*) FROM POItem i JOIN PO p ON p.POID = i.POID WHERE i.POID = ? AND "
            "COALESCE(TRIM(i.CurrencyCode), '') <> '' AND UPPER(TRIM(i.CurrencyCode)) <> UPPER(TRIM(p.CurrencyCode))",
            {Variant(po)});
    }
    // Runs the two calls on two threads, each starting once both threads are up, and waits for both.
    static void atOnce(const std::function<void()>& first, const std::function<void()>& second) {
        std::atomic<int> ready{0};
        const auto run = [&](const std::function<void()>& call) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            call();
        };
        std::thread one(run, std::cref(first)), two(run, std::cref(second));
        one.join();
        two.join();
    }
    std::shared_ptr<IReconcileItem> item(std::int32_t po, std::int32_t line) {
        const auto i = make<IReconcileItem>("KxRecPO03.ReconcileItem");
        i->LetProperty("POID", Variant(po));
        i->LetProperty("LineNum", Variant(line));
        return i;
    }

    std::int32_t req_ = 0, po_ = 0;
    std::shared_ptr<IKxSession> demo;
};

}  // namespace kx::test
