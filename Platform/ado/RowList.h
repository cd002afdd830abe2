// The rows of a result, row after row in blocks: a row is a span of width() values inside one block.
// The first block grows as rows arrive, up to a whole block's rows (about 2 MB of values); later rows go
// into further blocks of that size, reserved whole. A large result is thus written once, never moved
// into a larger block, and its big blocks sit in huge pages where the system offers them: each fresh
// small page costs a fault at its first write, which on a virtual machine (some 30 µs each) was most
// of the time it took to read 10,000 rows of 46 values.
#pragma once
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx::ado {

using Row = std::vector<Variant>;

namespace blocks {
// Blocks of a megabyte or more are mapped by themselves, aligned to 2 MB and advised as huge pages;
// smaller ones come from the heap.
void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
}  // namespace blocks

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(blocks::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { blocks::release(p, n * sizeof(T)); }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

class RowList {
public:
    // Yields each row in turn, as range-for over the list does.
    template <class List, class Value>
    class Iterator {
    public:
        Iterator(List* list, std::size_t row) : list_(list), row_(row) {}
        std::span<Value> operator*() const { return (*list_)[row_]; }
        Iterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return row_ == other.row_; }

    private:
        List* list_;
        std::size_t row_;
    };

    RowList() = default;
    explicit RowList(std::size_t width);
    // Rows built one at a time, as a procedure of its own does: a row shorter than the longest is
    // completed with Null.
    RowList(std::vector<Row> rows);
    RowList(RowList&& other) noexcept;
    RowList& operator=(RowList&& other) noexcept;
    ~RowList();

    std::size_t width() const { return width_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    std::span<Variant> operator[](std::size_t row) { return {rowStart(row), width_}; }
    std::span<const Variant> operator[](std::size_t row) const { return {rowStart(row), width_}; }
    Iterator<RowList, Variant> begin() { return {this, 0}; }
    Iterator<RowList, Variant> end() { return {this, count_}; }
    Iterator<const RowList, const Variant> begin() const { return {this, 0}; }
    Iterator<const RowList, const Variant> end() const { return {this, count_}; }

    // Appends a row whose value in column c is cell(c), built in its place. A cell that throws leaves
    // the list as it was.
    template <class Cell>
    void appendRow(Cell&& cell) {
        if (width_ > 0) {
            Block& block = roomForRow();
            const std::size_t start = block.size();
            try {
                for (std::size_t c = 0; c < width_; ++c) block.emplace_back(cell(c));
            } catch (...) {
                block.erase(block.begin() + static_cast<std::ptrdiff_t>(start), block.end());
                throw;
            }
        }
        ++count_;
    }
    // Room for `rows` rows in the first block (at most a block's worth), when they are known ahead.
    void reserve(std::size_t rows);
    // Keeps the first `rows` rows.
    void truncate(std::size_t rows);
    // Adds a column of Null after the last one, or removes one, in every row.
    void appendColumn();
    void removeColumn(std::size_t column);

private:
    using Block = std::vector<Variant, BlockAllocator<Variant>>;

    Variant* rowStart(std::size_t row) { return width_ == 0 ? nullptr : blocks_[row >> shift_].data() + offset(row); }
    const Variant* rowStart(std::size_t row) const {
        return width_ == 0 ? nullptr : blocks_[row >> shift_].data() + offset(row);
    }
    std::size_t offset(std::size_t row) const { return (row & (rowsPerBlock() - 1)) * width_; }
    std::size_t rowsPerBlock() const { return std::size_t{1} << shift_; }
    // The block the next row goes into, with room for it.
    Block& roomForRow();

    std::size_t width_ = 0;
    std::size_t count_ = 0;
    unsigned shift_ = 0;  // a block holds 1 << shift_ rows
    std::vector<Block> blocks_;
};

}  // namespace kx::ado
