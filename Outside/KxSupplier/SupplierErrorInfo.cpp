/*
 * Keeps the description and source of a refused question: the connector writes both through fill,
 * and automation callers can read them by name but not set them.
 */
#include "Outside/KxSupplier/SupplierErrorInfo.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::supplier {

// Replaces both texts together, so a reused object does not pair one question's reason with
// another's source.
void SupplierErrorInfo::fill(std::string description, std::string source) {
    description_ = std::move(description);
    source_ = std::move(source);
}

const DispatchTable& SupplierErrorInfo::dispatchTable() const {
    static const DispatchTable table = Dispatch<SupplierErrorInfo>()
                                           .get("ErrorDescription", &SupplierErrorInfo::ErrorDescription)
                                           .get("ErrorSource", &SupplierErrorInfo::ErrorSource)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSupplier03.SupplierErrorInfo", SupplierErrorInfo);

}  // namespace kx::supplier
