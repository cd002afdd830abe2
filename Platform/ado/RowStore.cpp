#include "Platform/ado/RowStore.h"

#include <algorithm>
#include <cstring>

#include "Platform/com/AsciiText.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

// A name's key, from its length and its first and last eight bytes with the bit that tells a letter's
// case cleared, so names that differ only in the case of the letters a to z share it (and a few others
// do: the key only picks the names to compare). A store's names are keyed when it is made, and a name
// at each look-up that misses the hint, so the key reads a name at two places, not byte by byte.
std::uint64_t keyOf(std::string_view name) {
    constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (const std::size_t n = std::min<std::size_t>(name.size(), 8)) {
        std::memcpy(&head, name.data(), n);
        std::memcpy(&tail, name.data() + name.size() - n, n);
    }
    const std::uint64_t key = ((head & ~kCaseBits) * 0x9E3779B97F4A7C15ull) ^ ((tail & ~kCaseBits) + name.size());
    return key ^ (key >> 31);
}

}  // namespace

RowStore::RowStore(RowSet rows) : fields_(std::move(rows.fields)), rows_(std::move(rows.rows)), states_(rows_.size()) {
    // A procedure's own rows may be narrower or wider than its fields: every record has one value a field.
    while (rows_.width() < fields_.size()) rows_.appendColumn();
    while (rows_.width() > fields_.size()) rows_.removeColumn(rows_.width() - 1);
    keys_.reserve(fields_.size());
    for (const FieldInfo& f : fields_) keys_.push_back(keyOf(f.name));
}

void RowStore::addField(FieldInfo field) {
    keys_.push_back(keyOf(field.name));
    fields_.push_back(std::move(field));
    rows_.appendColumn();
    namesChanged();
}

void RowStore::removeField(std::size_t i) {
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(i));
    rows_.removeColumn(i);
    namesChanged();
}

void RowStore::namesChanged() {
    next_.store(0, std::memory_order_relaxed);
    distinct_.store(-1, std::memory_order_relaxed);
}

// Worked out once, at the first name found at the hint: most stores are looked up in field order.
bool RowStore::namesDistinct() const {
    const std::int8_t known = distinct_.load(std::memory_order_relaxed);
    if (known >= 0) return known == 1;
    std::uint64_t held[64];
    std::vector<std::uint64_t> many;
    std::span<std::uint64_t> sorted(held, keys_.size());
    if (keys_.size() > std::size(held)) {
        many = keys_;
        sorted = many;
    } else {
        std::copy(keys_.begin(), keys_.end(), held);
    }
    std::sort(sorted.begin(), sorted.end());
    const bool distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    distinct_.store(distinct ? 1 : 0, std::memory_order_relaxed);
    return distinct;
}

// Callers mostly ask for a record's fields in their order (a record's copy, a row's Collects), so the
// field after the last one found is tried first. It answers for an ASCII name where no other field has
// the name's key, which keeps the first field of a name the one found (a name outside ASCII may equal
// an earlier one in another case: it takes the full comparison). Otherwise field names are mostly
// ASCII: their keys find the candidates, each then compared in place; other names go to the full
// comparison.
int RowStore::fieldIndex(std::string_view name) const {
    const std::uint32_t next = next_.load(std::memory_order_relaxed);
    if (next < fields_.size() && ascii::equalsIgnoringCase(fields_[next].name, name) && ascii::isAscii(name) &&
        namesDistinct()) {
        next_.store(next + 1, std::memory_order_relaxed);
        return static_cast<int>(next);
    }
    const int found = searchedIndex(name);
    if (found >= 0) next_.store(static_cast<std::uint32_t>(found) + 1, std::memory_order_relaxed);
    return found;
}

int RowStore::searchedIndex(std::string_view name) const {
    if (!ascii::isAscii(name)) {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (vb::EqualsText(fields_[i].name, name)) return static_cast<int>(i);
        return -1;
    }
    const std::uint64_t key = keyOf(name);
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key && ascii::equalsIgnoringCase(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::size_t RowStore::append() {
    rows_.appendRow([](std::size_t) { return Variant::null(); });
    states_.push_back(State{adRecNew, false});
    ++version_;
    return rows_.size() - 1;
}

void RowStore::markDeleted(std::size_t bookmark) {
    states_[bookmark] = State{adRecDeleted, true};
    ++version_;
}

}  // namespace kx::ado
