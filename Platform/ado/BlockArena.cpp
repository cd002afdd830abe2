#include "Platform/ado/BlockArena.h"

#include <cstdint>

#include "Platform/ado/RowList.h"

namespace kx::ado {
namespace {

// A huge page: the blocks the row lists keep for reuse are of this size.
constexpr std::size_t kBlock = std::size_t{2} << 20;
// Larger requests get a block of their own rather than ending the current one early.
constexpr std::size_t kOwnBlockFrom = kBlock / 8;

}  // namespace

BlockArena::~BlockArena() {
    for (const auto& [block, bytes] : blocks_) blocks::release(block, bytes);
}

void* BlockArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (bytes >= kOwnBlockFrom) {
        const std::size_t size = bytes + alignment;
        blocks_.reserve(blocks_.size() + 1);
        void* block = blocks::allocate(size);
        blocks_.emplace_back(block, size);
        void* start = block;
        std::size_t room = size;
        return std::align(alignment, bytes, start, room);
    }
    const auto at = (reinterpret_cast<std::uintptr_t>(next_) + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (next_ == nullptr || at + bytes > reinterpret_cast<std::uintptr_t>(end_)) {
        blocks_.reserve(blocks_.size() + 1);
        auto* block = static_cast<std::byte*>(blocks::allocate(kBlock));
        blocks_.emplace_back(block, kBlock);
        next_ = block;
        end_ = block + kBlock;
        return do_allocate(bytes, alignment);
    }
    next_ = reinterpret_cast<std::byte*>(at + bytes);
    return reinterpret_cast<void*>(at);
}

}  // namespace kx::ado
