// Benchmark support: a tenant's history of ordered requisitions, so that a step whose cost grows with
// history shows as a ratio between sizes. Each requisition of the demonstration user has three lines,
// two approved steps (the manager, then the director), two approval log entries and an order of three
// lines; all are written in one transaction, then the statistics are refreshed and, on SQLite, the log
// folded into the database, so that what is timed afterwards does not pay for writing the history.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/ado/SqlSession.h"
#include "Testing/TestDatabase.h"

namespace kx::test {

struct RequisitionHistory {
    long requisitions = 0;
    std::int32_t root = 0, demo = 0, manager = 0, director = 0;
};

// Writes the history into the database s is connected to; prints how long it took.
void generate(ado::SqlSession& s, const RequisitionHistory& history);

// The sizes of history a benchmark's command line names (--history=N,M; 10,000 and 100,000 when it names
// none). The option is taken out of the arguments, which are then google benchmark's.
std::vector<long> historySizes(int& argc, char** argv);

// A fresh product database on the engine (a ScopedHome in place).
std::unique_ptr<TestDatabase> productDatabase(Engine engine);

// A benchmark's tenants: one for each engine available (SQLite first) and each size, with a product
// database of its own, its engine's name and its size (Tenant's db, engine and history), the history not
// yet written.
template <class Tenant>
std::vector<std::unique_ptr<Tenant>> historyTenants(const std::vector<long>& sizes) {
    std::vector<std::unique_ptr<Tenant>> tenants;
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        for (const long size : sizes) {
            auto t = std::make_unique<Tenant>();
            t->db = productDatabase(engine);
            t->engine = name;
            t->history = size;
            tenants.push_back(std::move(t));
        }
    }
    return tenants;
}

}  // namespace kx::test
