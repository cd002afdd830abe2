// What the benchmarks of calls that write many lines share: their command line (--runs=N, 1 by default, and
// --sizes=1000,2000,..., the line counts, 1,000 to 8,000 by default), and their loop over every engine at
// hand, each run on a product database of its own, each size in turn.
#pragma once
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Testing/TestDatabase.h"

namespace kx::test {

struct LineRuns {
    int runs = 1;
    std::vector<int> sizes{1000, 2000, 4000, 8000};
};

inline LineRuns lineRuns(int argc, char** argv) {
    LineRuns args;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) args.runs = std::stoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--sizes=", 8) != 0) continue;
        args.sizes.clear();
        std::istringstream in(argv[i] + 8);
        for (std::string size; std::getline(in, size, ',');) args.sizes.push_back(std::stoi(size));
    }
    return args;
}

// Calls `time` with the engine's name, the run's number, its database and the line count, for every engine
// at hand (PostgreSQL under scripts/with-postgres), run and size.
inline void eachEngineRunAndSize(const LineRuns& args, const DatabaseTemplate& product,
                                 const std::function<void(const char*, int, const TestDatabase&, int)>& time) {
    for (const auto& [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}}) {
        if (!TestDatabase::available(engine)) continue;
        for (int run = 1; run <= args.runs; ++run) {
            const TestDatabase db(engine, &product);
            for (const int lines : args.sizes) time(name, run, db, lines);
        }
    }
}

}  // namespace kx::test
