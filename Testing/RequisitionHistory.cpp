/*
 * Fills a database with finished requisitions in bulk, and sets up the databases and sizes for
 * benchmarks. generate builds everything with INSERT ... SELECT inside the database, so no row
 * passes through this process. Its statements depend on their order: requisitions come first,
 * their lines, approvals, log entries and orders select from them, and order lines are copied last
 * from orders and requisition lines.
 */
#include "Testing/RequisitionHistory.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "Database/Migrator.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/com/Vb.h"
#include "Testing/RowSource.h"

namespace kx::test {

void generate(ado::SqlSession& s, const RequisitionHistory& h) {
    const auto started = std::chrono::steady_clock::now();
    const std::string when = "'2026-01-05 10:00:00'";
    // The lowest id the new requisitions can get; every later statement filters on it, so rows
    // already present gain nothing. With a highest id of 40 it is 41, with an empty table 1.
    const std::string first = std::to_string(vb::CLng(s.scalar("SELECT COALESCE(MAX(ReqID), 0) FROM Req")) + 1);
    const std::string root = std::to_string(h.root), demo = std::to_string(h.demo);
    s.setTimeout(0);  // bulk statements run as long as they take
    s.begin(ado::adXactReadCommitted);
    // The text from numbers() has to define n with its column i, which this INSERT selects from.
    s.execute(numbers(h.requisitions) +
              "INSERT INTO Req (BorgID, ReqNum, ReqName, ReqStatusID, RequisitionerID, SubmitterID, CreateDate, "
              "SubmitDate) SELECT " +
              root + ", 'H' || i, 'History ' || i, 6, " + demo + ", " + demo + ", " + when + ", " + when + " FROM n");
    const std::string reqs = "(SELECT ReqID FROM Req WHERE ReqID >= " + first + ") r";
    // A cross join: each requisition gets three lines for each Cat_PartInfo row of part base 1003.
    // The three lines per requisition therefore need exactly one such row; with none there would
    // be no lines and no orders.
    s.execute(
        "INSERT INTO ReqItem (ReqID, LineNum, ReqStatusID, PartID, PartDesc, SupplierID, SupplierPartNum, OrderQty, "
        "UnitPrice, CurrencyCode) SELECT r.ReqID, l.LineNum, 6, pi.PartID, 'History line', pi.SupplierID, "
        "pi.SupplierPartNum, 2, 5.5, 'USD' FROM " +
        reqs +
        ", (SELECT 1 AS LineNum UNION ALL SELECT 2 UNION ALL SELECT 3) l, Cat_PartInfo pi WHERE pi.PartBaseID = 1003");
    // The steps are linked by number, with 0 for no neighbour: step 1 (manager) has previous 0 and
    // next 2, step 2 (director) previous 1 and next 0.
    s.execute(
        "INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
        "ApprovalStatusID, PrevSeqNum, NextSeqNum) SELECT r.ReqID, a.SeqNum, 1, " +
        demo + ", CASE a.SeqNum WHEN 1 THEN " + std::to_string(h.manager) + " ELSE " + std::to_string(h.director) +
        " END, " + root + ", 1, a.SeqNum - 1, CASE a.SeqNum WHEN 1 THEN 2 ELSE 0 END FROM " + reqs +
        ", (SELECT 1 AS SeqNum UNION ALL SELECT 2) a");
    s.execute("INSERT INTO ReqLog (ReqID, BorgID, SysUserID, Source, Category, Comment, DateLogged) SELECT r.ReqID, " +
              root + ", " + demo + ", 'Workflow', 'Approval', 'Approved.', " + when + " FROM " + reqs +
              ", (SELECT 1 AS k UNION ALL SELECT 2) k");
    // The total of 33 is three lines of 2 at 5.5, so it must change together with the quantities
    // and prices above.
    s.execute(
        "INSERT INTO PO (BorgID, ReqID, PONum, POName, POStatusID, PurchaserID, SubmitterID, CreateDate, SupplierID, "
        "SubTotal, TotalAmtDue, CurrencyCode) SELECT " +
        root + ", r.ReqID, 'HPO' || r.ReqID, 'History', 1, " + demo + ", " + demo + ", " + when +
        ", pi.SupplierID, 33, 33, 'USD' FROM " + reqs + ", Cat_PartInfo pi WHERE pi.PartBaseID = 1003");
    // Joined through ReqID, so each order repeats its requisition's lines and keeps their numbers
    // in ReqLineNum.
    s.execute(
        "INSERT INTO POItem (POID, LineNum, POStatusID, PartID, PartDesc, SupplierID, OrderQty, UnitPrice, "
        "CurrencyCode, ReqID, ReqLineNum) SELECT p.POID, i.LineNum, 1, i.PartID, i.PartDesc, i.SupplierID, "
        "i.OrderQty, i.UnitPrice, i.CurrencyCode, i.ReqID, i.LineNum FROM PO p JOIN ReqItem i ON i.ReqID = p.ReqID "
        "WHERE p.ReqID >= " +
        first);
    s.commit();
    s.execute("ANALYZE");
    // What is timed next should not pay for writing the history out: SQLite's log is folded into the
    // database and the file system's dirty pages written.
    if (s.engine() == "SQLite") s.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ::sync();
    // The time includes the statistics, the checkpoint and the sync, not just the inserts.
    std::fprintf(stderr, "%s: %ld requisitions of history generated in %.1f s\n", s.engine().c_str(), h.requisitions,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Compacts argv in place: "bench --history=5,50 --x" returns 5 and 50 and leaves "bench --x" with
// argc 2.
std::vector<long> historySizes(int& argc, char** argv) {
    std::vector<long> sizes{10000, 100000};
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--history=", 10) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        // Drops the defaults, and also the sizes of an earlier --history, so the last one wins. An
        // empty list leaves no sizes; std::stol throws on an entry that is not a number.
        sizes.clear();
        std::stringstream list(argv[i] + 10);
        for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::stol(n));
    }
    argc = kept;
    return sizes;
}

std::unique_ptr<TestDatabase> productDatabase(Engine engine) {
    // Static because its address is handed to each TestDatabase: it outlives this call, and all
    // calls share one template.
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    return std::make_unique<TestDatabase>(engine, &product);
}

}  // namespace kx::test
