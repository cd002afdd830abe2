/*
 * Carries one line into a price question and its answer back out: the caller sets the fields by
 * name, the connector reads the part number and the text form and calls answer, and the caller
 * then fetches the two results.
 */
#include "Outside/KxSupplier/SupplierLineRequest.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"

namespace kx::supplier {

std::string SupplierLineRequest::described() const {
    // An empty field still gets its separating blank, so a line without an extension shows two
    // blanks after the part number. The quantity goes through vb::CStr because std::to_string
    // would write 2 as "2.000000".
    return "LineRequest " + std::to_string(lineNumber_) + " " + partNumber_ + " " + partNumberExt_ + " " +
           requestingSystem_ + " " + unitOfMeasure_ + " " + vb::CStr(Variant(quantity_));
}

void SupplierLineRequest::answer(double unitPrice, double availableQty) {
    unitPrice_ = unitPrice;
    availableQty_ = availableQty;
}

const DispatchTable& SupplierLineRequest::dispatchTable() const {
    // The request fields are registered for assignment only. answer, described and partNumber are
    // left out, so only C++ code reaches them.
    static const DispatchTable table = Dispatch<SupplierLineRequest>()
                                           .let("LineNumber", &SupplierLineRequest::setLineNumber)
                                           .let("SupplierPartNumber", &SupplierLineRequest::setSupplierPartNumber)
                                           .let("SupplierPartNumberExt", &SupplierLineRequest::setSupplierPartNumberExt)
                                           .let("RequestingSystem", &SupplierLineRequest::setRequestingSystem)
                                           .let("UnitOfMeasure", &SupplierLineRequest::setUnitOfMeasure)
                                           .let("Quantity", &SupplierLineRequest::setQuantity)
                                           .method("getUnitPrice", &SupplierLineRequest::getUnitPrice)
                                           .method("getAvailableQty", &SupplierLineRequest::getAvailableQty)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSupplier03.SupplierLineRequest", SupplierLineRequest);

}  // namespace kx::supplier
