// How the ERP lists (fields of a table, tables of the database) find an item: by a position from 1 or
// by a name in any case; an empty reference when there is none, never an error.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::erpassist {

template <class T>
std::shared_ptr<T> itemAt(const std::vector<std::shared_ptr<T>>& items, const Variant& index) {
    const Variant& wanted = index.deref();
    if (wanted.isString()) {
        for (const auto& item : items)
            if (vb::EqualsText(item->Name(), vb::CStr(wanted))) return item;
        return nullptr;
    }
    try {
        const std::int32_t position = vb::CLng(wanted);
        if (position < 1 || position > static_cast<std::int32_t>(items.size())) return nullptr;
        return items[static_cast<std::size_t>(position - 1)];
    } catch (const ComError&) {
        return nullptr;
    }
}

}  // namespace kx::erpassist
