/*
 * Answers a data source name with its connection string by asking DataSourceList on every call, so
 * an edited list takes effect at once.
 */
#include "Outside/DsnLocator/DsnLocator.h"

#include "Outside/DsnLocator/DataSourceList.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::dsnlocator {

bool DsnLocator::LocateDsn(const std::string& p_DsnName, std::string& p_ConnectionString) {
    const std::string found = DataSourceList::connectionString(p_DsnName);
    // A section whose connection string is empty counts as unknown too, and the caller's string
    // stays untouched.
    if (found.empty()) return false;
    p_ConnectionString = found;
    return true;
}

const DispatchTable& DsnLocator::dispatchTable() const {
    static const DispatchTable table = Dispatch<DsnLocator>().method("LocateDsn", &DsnLocator::LocateDsn).build();
    return table;
}

KX_REGISTER_CLASS("DsnLocator.DsnLocator", DsnLocator);

}  // namespace kx::dsnlocator
