#include "Outside/KxSupplier/ConnectorRecord.h"

#include <mutex>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"

namespace kx::supplier {
namespace {

struct Record {
    std::mutex mutex;
    std::vector<std::string> entries;
};

Record& process() {
    static Record r;
    return r;
}

}  // namespace

void record(std::string entry) {
    std::lock_guard lock(process().mutex);
    process().entries.push_back(std::move(entry));
}

void ConnectorRecord::Clear() {
    std::lock_guard lock(process().mutex);
    process().entries.clear();
}

std::vector<std::string> ConnectorRecord::entries() const {
    std::lock_guard lock(process().mutex);
    return process().entries;
}

Variant ConnectorRecord::Entries() const {
    VariantList items;
    for (const auto& e : entries()) items.emplace_back(e);
    return Variant(SafeArray::ofVariants(items));
}

const DispatchTable& ConnectorRecord::dispatchTable() const {
    static const DispatchTable table = Dispatch<ConnectorRecord>()
                                           .method("Clear", &ConnectorRecord::Clear)
                                           .get("Entries", &ConnectorRecord::Entries)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSupplier03.ConnectorRecord", ConnectorRecord);

}  // namespace kx::supplier
