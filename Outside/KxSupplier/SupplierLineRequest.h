// "KxSupplier03.SupplierLineRequest": one document line of a price and availability question; after the
// connector answered True it gives the supplier's unit price and available quantity (0 before). Dispatch
// ids of the automation interface beside each member; the two answers are called by name.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"

namespace kx::supplier {

class SupplierLineRequest : public Object {
public:
    void setLineNumber(std::int32_t value) { lineNumber_ = value; }                      // 126
    void setSupplierPartNumber(const std::string& value) { partNumber_ = value; }        // 102
    void setSupplierPartNumberExt(const std::string& value) { partNumberExt_ = value; }  // 122
    void setRequestingSystem(const std::string& value) { requestingSystem_ = value; }    // 137
    void setUnitOfMeasure(const std::string& value) { unitOfMeasure_ = value; }          // 129
    void setQuantity(double value) { quantity_ = value; }                                // 125
    double getUnitPrice() const { return unitPrice_; }
    double getAvailableQty() const { return availableQty_; }

    const std::string& partNumber() const { return partNumber_; }
    // The line as the connector's record shows it: "LineRequest 1 DESK-160 OAK Velmora EA 2".
    std::string described() const;
    void answer(double unitPrice, double availableQty);

    const DispatchTable& dispatchTable() const override;

private:
    std::int32_t lineNumber_ = 0;
    std::string partNumber_, partNumberExt_, requestingSystem_, unitOfMeasure_;
    double quantity_ = 0;
    double unitPrice_ = 0;
    double availableQty_ = 0;
};

}  // namespace kx::supplier
