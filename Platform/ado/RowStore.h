// The rows behind a recordset and all of its clones: field descriptions and records in the order they
// arrived, each with its status. A record's index is its bookmark and never changes; deleted records
// stay in place, marked, so that clones keep their positions.
#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ado/ResultSet.h"

namespace kx::ado {

enum RecordStatus : std::int32_t {
    adRecOK = 0,
    adRecNew = 1,
    adRecModified = 2,
    adRecDeleted = 4,
    adRecUnmodified = 8,
};

class RowStore {
public:
    RowStore() = default;
    explicit RowStore(RowSet rows);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    const std::vector<FieldInfo>& fields() const { return fields_; }
    // A field's description to change in place; its name stays as it is (the look-up by name keeps it).
    FieldInfo& field(std::size_t index) { return fields_.at(index); }
    void addField(FieldInfo field);
    void removeField(std::size_t index);
    // -1 when no field has the name (compared without regard to case).
    int fieldIndex(std::string_view name) const;

    // Records by bookmark, deleted ones included.
    std::size_t size() const { return rows_.size(); }
    std::span<Variant> values(std::size_t bookmark) { return rows_[bookmark]; }
    std::span<const Variant> values(std::size_t bookmark) const { return rows_[bookmark]; }
    std::int32_t status(std::size_t bookmark) const { return states_[bookmark].status; }
    void setStatus(std::size_t bookmark, std::int32_t status) { states_[bookmark].status = status; }
    bool deleted(std::size_t bookmark) const { return states_[bookmark].deleted; }
    // Appends an empty record (every value Null) and returns its bookmark.
    std::size_t append();
    void markDeleted(std::size_t bookmark);

    // Changes whenever records are added or removed, so views know to rebuild.
    std::uint64_t version() const { return version_; }

private:
    struct State {
        std::int32_t status = adRecUnmodified;
        bool deleted = false;
    };

    int searchedIndex(std::string_view name) const;
    bool namesDistinct() const;
    void namesChanged();

    std::vector<FieldInfo> fields_;
    std::vector<std::uint64_t> keys_;  // by field: the key of its name, for the look-up by name
    // The field after the one found last: callers mostly ask for a record's fields in their order.
    mutable std::atomic<std::uint32_t> next_{0};
    // Whether every name has a key of its own (so an ASCII name found at the hint is its first field):
    // 1 yes, 0 no, -1 not yet worked out.
    mutable std::atomic<std::int8_t> distinct_{-1};
    RowList rows_;
    std::vector<State> states_;  // by bookmark
    std::uint64_t version_ = 0;
};

}  // namespace kx::ado
