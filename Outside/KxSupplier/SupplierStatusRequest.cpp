/*
 * Carries one order into a status question and the supplier's code back out: setters fill it by
 * name, the connector records its text form and calls answer, and getStatusCode hands the code
 * over.
 */
#include "Outside/KxSupplier/SupplierStatusRequest.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbDate.h"

namespace kx::supplier {

std::string SupplierStatusRequest::described() const {
    // The first ten characters of the ISO text are the date, as in "2026-01-05"; a time of day is
    // cut off.
    return "StatusRequest " + accountNumber_ + " " + orderNumber_ + " " + vb::formatIso(orderDate_).substr(0, 10);
}

const DispatchTable& SupplierStatusRequest::dispatchTable() const {
    // The setters are methods here, not assignable properties, so scripts call them with an
    // argument.
    static const DispatchTable table = Dispatch<SupplierStatusRequest>()
                                           .method("SetAccountNumber", &SupplierStatusRequest::SetAccountNumber)
                                           .method("SetOrderNumber", &SupplierStatusRequest::SetOrderNumber)
                                           .method("SetOrderDate", &SupplierStatusRequest::SetOrderDate)
                                           .method("getStatusCode", &SupplierStatusRequest::getStatusCode)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSupplier03.SupplierStatusRequest", SupplierStatusRequest);

}  // namespace kx::supplier
