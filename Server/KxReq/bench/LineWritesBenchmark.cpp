// Calls that write every line of a requisition of N lines, N from 1,000 to 8,000, on each engine at hand:
// one cost row for each line through "ReqCostDistrib_Ins" in one transaction (as a cost split saved line
// by line), and Requisition.UpdateItemsQtys over every line (with the tax pass it sets off). A call of N
// lines should cost N times a line: the time a line stays flat across the sizes.
//
//   build-release/bin/kxreq_bench [--runs=3] [--sizes=1000,2000,4000,8000]                        SQLite
//   scripts/with-postgres build-release/bin/kxreq_bench [--runs=3] [--sizes=1000,2000,4000,8000]  both
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Migrator.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"
#include "Testing/LineBenchmarks.h"
#include "Testing/ProductTesting.h"
#include "Testing/ScopedHome.h"
#include "Testing/SignedInSession.h"

namespace {

using namespace kx;
using namespace kx::test;

struct Requisition {
    std::shared_ptr<IKxSession> session;
    std::int32_t reqId = 0;
};

std::int32_t number(ado::SqlSession& s, const std::string& sql) { return vb::CLng(s.scalar(sql)); }

// A requisition of the demonstration user with `lines` lines of two desks at 250, written straight into
// the tables, and the user signed in.
Requisition newRequisition(const TestDatabase& db, int lines) {
    auto connection = db.connect();
    auto& s = connection->session();
    const std::int32_t borg = number(s, "SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const std::int32_t user = number(s, "SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    const std::int32_t supplier = number(s, "SELECT MIN(SupplierID) FROM Supplier");
    s.execute(
        "INSERT INTO Req (BorgID, ReqName, ReqNum, ReqStatusID, RequisitionerID, SubmitterID, CreateDate) "
        "VALUES (" +
        std::to_string(borg) + ", 'Bench', 'Bench', -1, " + std::to_string(user) + ", " + std::to_string(user) +
        ", CURRENT_TIMESTAMP)");
    Requisition req;
    req.reqId = number(s, "SELECT MAX(ReqID) FROM Req");
    s.begin(ado::adXactReadCommitted);
    for (int from = 1; from <= lines; from += 500) {
        std::ostringstream sql;
        sql << "INSERT INTO ReqItem (ReqID, LineNum, PartDesc, SupplierID, OrderQty, UnitPrice, CurrencyCode, "
               "Taxable) VALUES ";
        for (int line = from; line < from + 500 && line <= lines; ++line)
            sql << (line == from ? "" : ", ") << "(" << req.reqId << ", " << line << ", 'Desk', " << supplier
                << ", 2, 250, 'USD', FALSE)";
        s.execute(sql.str());
    }
    s.commit();
    req.session = signedInSession(db.connectionString(), user, borg);
    return req;
}

double seconds(const std::function<void()>& work) {
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// One cost row for each line, every row through "ReqCostDistrib_Ins" in one transaction.
double costRows(const TestDatabase& db, int lines) {
    const Requisition req = newRequisition(db, lines);
    const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, db.connectionString());
    return seconds([&] {
        utility::inTransaction(*data, [&] {
            for (int line = 1; line <= lines; ++line) {
                ParamArray values{{Variant(req.reqId), Variant(line), Variant(1), Variant(1001), Variant(0), Variant(0),
                                   Variant(0), Variant(100.0f)}};
                while (values.items.size() < 39) values.items.push_back(Variant(" "));
                if (!data->SqlExecSp("ReqCostDistrib_Ins", values))
                    throw std::runtime_error("ReqCostDistrib_Ins: " + data->Error()->Description());
            }
        });
    });
}

// Every line's quantity from 2 to 3 in one Requisition.UpdateItemsQtys call.
double quantities(const TestDatabase& db, int lines) {
    const Requisition req = newRequisition(db, lines);
    VariantList numbers, quantities;
    for (int line = 1; line <= lines; ++line) {
        numbers.push_back(Variant(line));
        quantities.push_back(Variant(3));
    }
    const auto requisition = make<IRequisition>("KxReq03.Requisition");
    return seconds([&] {
        if (!requisition->UpdateItemsQtys(req.session, req.reqId, Variant(SafeArray::ofVariants(numbers)),
                                          Variant(SafeArray::ofVariants(quantities)), ","))
            throw std::runtime_error("UpdateItemsQtys: " + requisition->Error()->Description());
    });
}

}  // namespace

int main(int argc, char** argv) {
    const LineRuns args = lineRuns(argc, argv);
    ScopedHome home;
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    std::printf("%-10s %4s %6s %12s %12s %16s %16s\n", "engine", "run", "lines", "cost rows s", "us a row",
                "UpdateItemsQtys s", "us a line");
    eachEngineRunAndSize(args, product, [](const char* name, int run, const TestDatabase& db, int lines) {
        const double cost = costRows(db, lines), qtys = quantities(db, lines);
        std::printf("%-10s %4d %6d %12.2f %12.0f %16.2f %16.0f\n", name, run, lines, cost, cost * 1e6 / lines, qtys,
                    qtys * 1e6 / lines);
        std::fflush(stdout);
    });
    return 0;
}
