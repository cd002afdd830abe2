// mimalloc's settings for every program of the system, made before main.
#include <mimalloc.h>

#include <cstdlib>

namespace {

// mimalloc gives a span of freed pages back to the system (madvise) 25 ms after it empties, and the next
// allocation there faults its pages in again. SQLite's statement journal, kept in memory, is one 4 MiB
// block for each writing statement inside a transaction, freed at the statement's end: with the default a
// request paid a system call and its page faults for each such statement. A span is kept for a second
// instead. An administrator's MIMALLOC_DECOMMIT_DELAY in the environment still decides.
constexpr long kDecommitDelayMs = 1000;

[[gnu::constructor]] void keepFreedSpansForASecond() {
    if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr) mi_option_set(mi_option_decommit_delay, kDecommitDelayMs);
}

}  // namespace
