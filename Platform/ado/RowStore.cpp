#include "Platform/ado/RowStore.h"

#include "Platform/com/AsciiText.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

// A name's key: a hash of its bytes with the letters a to z upper-cased, so names that differ only in
// the case of those letters share it.
std::uint64_t keyOf(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(ascii::upper(c))) * 1099511628211ull;
    return hash;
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
}

void RowStore::removeField(std::size_t i) {
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(i));
    rows_.removeColumn(i);
}

// Field names are mostly ASCII: their keys find the candidates (a record's copy looks up each of its
// columns by name), each then compared in place; other names go to the full comparison. The first
// field of the name wins.
int RowStore::fieldIndex(std::string_view name) const {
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
