#include "Platform/ado/RowList.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>

#include "Platform/com/ThreadKept.h"

namespace kx::ado {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a block is mapped by itself; below it the heap serves it.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
// The values a full block holds at most: one huge page's worth.
constexpr std::size_t kBlockValues = kHugePage / sizeof(Variant);
// The first block's first room, in rows.
constexpr std::size_t kFirstRows = 8;

// Rows per block as a power of two: the most rows that fit a huge page, at least one.
unsigned blockShift(std::size_t width) {
    const std::size_t rows = std::max<std::size_t>(kBlockValues / std::max<std::size_t>(width, 1), 1);
    return static_cast<unsigned>(std::bit_width(rows) - 1);
}

std::size_t mappedLength(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The value block of the last result this thread released, kept for the next result it reads: a
// query then costs no allocation for its values, and the memory stays mapped instead of going back
// to the system and being faulted in again. Only blocks up to kSpareLimit values are kept.
constexpr std::size_t kSpareLimit = std::size_t{1} << 14;  // 640 KB
struct Spare {
    std::vector<Variant, BlockAllocator<Variant>> values;
};

// Mapped blocks of one huge page released by any thread, kept for the next large result or record
// arena (BlockArena): a block used again costs neither a mapping nor the kernel's clearing of its pages,
// which on a virtual machine whose host has let the memory go costs as much as faulting it in page by
// page (64 MB: some 0.6 s fresh, 6 ms kept). At most kKeptBlocks: the longest order response's rows
// and its lines' records, read at once.
constexpr std::size_t kKeptBlocks = 64;  // 128 MB
struct KeptBlocks {
    KeptBlocks() { blocks.reserve(kKeptBlocks); }
    std::mutex lock;
    std::vector<void*> blocks;
};
// Never destroyed: results held by other static objects may be released after it would have been.
KeptBlocks& kept() {
    static KeptBlocks* const blocks = new KeptBlocks;
    return *blocks;
}

void* keptBlock() {
    KeptBlocks& k = kept();
    const std::lock_guard hold(k.lock);
    if (k.blocks.empty()) return nullptr;
    void* block = k.blocks.back();
    k.blocks.pop_back();
    return block;
}

bool keep(void* block) {
    KeptBlocks& k = kept();
    const std::lock_guard hold(k.lock);
    if (k.blocks.size() >= kKeptBlocks) return false;
    k.blocks.push_back(block);  // within the reserved room: cannot throw
    return true;
}

}  // namespace

namespace blocks {

void* allocate(std::size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    const std::size_t length = mappedLength(bytes);
    if (length == kHugePage) {
        if (void* block = keptBlock()) return block;
    }
    // Mapped with a huge page's slack, then cut to the aligned part, so the kernel can back it with
    // huge pages.
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint: refused, small pages serve
    return reinterpret_cast<void*>(aligned);
}

void release(void* block, std::size_t bytes) noexcept {
    if (bytes < kMappedFrom) return ::operator delete(block, bytes);
    const std::size_t length = mappedLength(bytes);
    if (length == kHugePage && keep(block)) return;
    ::munmap(block, length);
}

}  // namespace blocks

RowList::RowList(std::size_t width) : width_(width), shift_(blockShift(width)) {
    Spare* spare = threadKept<Spare>();
    if (spare && width_ > 0) blocks_.push_back(std::move(spare->values));
}

RowList::RowList(std::vector<Row> rows) : RowList(rows.empty() ? 0 : std::ranges::max(rows, {}, &Row::size).size()) {
    for (Row& row : rows)
        appendRow([&](std::size_t c) { return c < row.size() ? std::move(row[c]) : Variant::null(); });
}

RowList::RowList(RowList&& other) noexcept
    : width_(other.width_),
      count_(std::exchange(other.count_, 0)),
      shift_(other.shift_),
      blocks_(std::move(other.blocks_)) {
    other.blocks_.clear();
}

RowList& RowList::operator=(RowList&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    count_ = std::exchange(other.count_, 0);
    shift_ = other.shift_;
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    return *this;
}

RowList::~RowList() {
    Spare* spare = blocks_.empty() ? nullptr : threadKept<Spare>();
    if (!spare) return;
    Block& first = blocks_.front();
    if (first.capacity() > kSpareLimit || first.capacity() <= spare->values.capacity()) return;
    first.clear();
    spare->values = std::move(first);
}

RowList::Block& RowList::roomForRow() {
    const std::size_t full = rowsPerBlock() * width_;
    if (blocks_.empty() || blocks_.back().size() == full) {
        blocks_.emplace_back();
        // Only the first block grows; the others are reserved whole.
        if (blocks_.size() > 1) blocks_.back().reserve(full);
    }
    Block& block = blocks_.back();
    if (block.size() + width_ > block.capacity())
        block.reserve(std::min(full, std::max(block.capacity() * 2, kFirstRows * width_)));
    return block;
}

void RowList::reserve(std::size_t rows) {
    if (width_ == 0 || blocks_.size() > 1) return;
    if (blocks_.empty()) blocks_.emplace_back();
    blocks_.front().reserve(std::min(rows, rowsPerBlock()) * width_);
}

void RowList::truncate(std::size_t rows) {
    if (rows >= count_) return;
    count_ = rows;
    if (width_ == 0) return;
    const std::size_t kept = (rows + rowsPerBlock() - 1) / rowsPerBlock();
    blocks_.resize(std::max<std::size_t>(kept, 1));
    Block& last = blocks_.back();
    last.resize(std::min(last.size(), (rows - (blocks_.size() - 1) * rowsPerBlock()) * width_));
}

void RowList::appendColumn() {
    RowList widened(width_ + 1);
    for (const auto row : *this)
        widened.appendRow([&](std::size_t c) { return c < row.size() ? std::move(row[c]) : Variant::null(); });
    *this = std::move(widened);
}

void RowList::removeColumn(std::size_t column) {
    RowList narrowed(width_ - 1);
    for (const auto row : *this)
        narrowed.appendRow([&](std::size_t c) { return std::move(row[c < column ? c : c + 1]); });
    *this = std::move(narrowed);
}

}  // namespace kx::ado
