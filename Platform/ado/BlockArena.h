// Memory for many small objects made together and let go together, such as the records of one long
// read: each allocation is cut in turn from a block of a huge page (blocks::allocate), so the first
// touch of fresh memory costs one fault for 2 MB instead of one for every 4 KB page (some 30 µs each on
// a virtual machine), and nothing is given back alone: the blocks go when the arena goes. Objects made
// by allocate_shared through an ArenaAllocator keep their arena until the last of them is released.
// An arena is for one thread's allocations at a time; objects in it may be released on any thread.
#pragma once
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

namespace kx::ado {

class BlockArena final : public std::pmr::memory_resource {
public:
    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena() override;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) noexcept override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::vector<std::pair<void*, std::size_t>> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

// An allocator over a shared arena that holds the arena while anything it allocated may still be
// released: allocate_shared keeps a copy with the object's control block, which is given back last.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    explicit ArenaAllocator(std::shared_ptr<BlockArena> arena_) noexcept : arena(std::move(arena_)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena(other.arena) {}
    T* allocate(std::size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { arena->deallocate(p, n * sizeof(T), alignof(T)); }
    template <class U>
    friend bool operator==(const ArenaAllocator& a, const ArenaAllocator<U>& b) noexcept {
        return a.arena == b.arena;
    }

    std::shared_ptr<BlockArena> arena;
};

}  // namespace kx::ado
