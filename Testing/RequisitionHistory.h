// Benchmark support: a tenant's history of ordered requisitions, so that a step whose cost grows with
// history shows as a ratio between sizes. Each requisition of the demonstration user has three lines,
// two approved steps (the manager, then the director), two approval log entries and an order of three
// lines; all are written in one transaction, then the statistics are refreshed and, on SQLite, the log
// folded into the database, so that what is timed afterwards does not pay for writing the history.
#pragma once
#include <cstdint>

#include "Platform/ado/SqlSession.h"

namespace kx::test {

struct RequisitionHistory {
    long requisitions = 0;
    std::int32_t root = 0, demo = 0, manager = 0, director = 0;
};

// Writes the history into the database s is connected to; prints how long it took.
void generate(ado::SqlSession& s, const RequisitionHistory& history);

}  // namespace kx::test
