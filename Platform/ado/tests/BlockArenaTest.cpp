// The arena of a long read's records: allocations of every size and alignment apart and intact, objects
// that outlive every other holder of their arena, and the release of the blocks with the last of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "Platform/ado/BlockArena.h"

namespace kx::ado {
namespace {

TEST(BlockArena, AllocationsAreAlignedApartAndKeepWhatIsWrittenInThem) {
    struct Case {
        std::size_t bytes, alignment;
        int count;
    } cases[] = {
        {1, 1, 5000},     {24, 8, 5000},  {1600, 16, 3000},  // a read's records, past one block
        {48, 64, 100},    {300000, 8, 3},                    // larger than a block's eighth: a block each
        {3 << 20, 16, 2},                                    // larger than a block
    };
    BlockArena arena;
    struct Piece {
        unsigned char* at;
        std::size_t bytes;
        unsigned char mark;
    };
    std::vector<Piece> pieces;
    for (const auto& c : cases)
        for (int i = 0; i < c.count; ++i) {
            auto* at = static_cast<unsigned char*>(arena.allocate(c.bytes, c.alignment));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % c.alignment, 0u) << c.bytes << " at " << c.alignment;
            const auto mark = static_cast<unsigned char>(pieces.size() % 251);
            std::memset(at, mark, c.bytes);
            pieces.push_back({at, c.bytes, mark});
        }
    for (const Piece& p : pieces)
        ASSERT_TRUE(std::all_of(p.at, p.at + p.bytes, [&](unsigned char b) { return b == p.mark; })) << p.bytes;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < pieces.size(); ++i) ASSERT_GE(pieces[i].at, pieces[i - 1].at + pieces[i - 1].bytes);
}

// A record as a read makes them: its values in the arena, the record itself made by allocate_shared.
struct Record {
    Record(std::pmr::memory_resource* memory, int n, bool& released_)
        : values(static_cast<std::size_t>(n), std::to_string(n) + " a value longer than a short text", memory),
          released(released_) {}
    ~Record() { released = true; }
    std::pmr::vector<std::string> values;
    bool& released;
};

TEST(BlockArena, ObjectsMadeThroughItKeepItUntilTheLastIsReleased) {
    struct Case {
        const char* name;
        std::vector<int> releaseOrder;
    } cases[] = {
        {"first made first released", {0, 1, 2}},
        {"last made first released", {2, 1, 0}},
        {"middle first", {1, 2, 0}},
    };
    for (const auto& c : cases) {
        bool released[3] = {false, false, false};
        std::weak_ptr<BlockArena> watched;
        std::vector<std::shared_ptr<Record>> records;
        {
            const auto arena = std::make_shared<BlockArena>();
            watched = arena;
            for (int i = 0; i < 3; ++i)
                records.push_back(
                    std::allocate_shared<Record>(ArenaAllocator<Record>(arena), arena.get(), 10 + i, released[i]));
        }
        for (const int i : c.releaseOrder) {
            EXPECT_FALSE(watched.expired()) << c.name;
            for (const auto& r : records) {
                if (!r) continue;
                EXPECT_EQ(r->values.back(), std::to_string(r->values.size()) + " a value longer than a short text");
            }
            records[static_cast<std::size_t>(i)].reset();
            EXPECT_TRUE(released[i]) << c.name;
        }
        EXPECT_TRUE(watched.expired()) << c.name;
    }
}

}  // namespace
}  // namespace kx::ado
