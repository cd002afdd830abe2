/*
 * Does for a response line what the header's table does for the header: the base record stores the
 * values by place in it, and the dispatch members are built from the same list.
 */
#include "Server/KxPOResDeserializer/POResponseItem.h"

namespace kx::poresdeserializer {

const std::vector<ResponseProperty>& POResponseItem::properties() {
    // TaxAmount reads 0 while unset here, unlike the header's, which stays Empty. UOMCode and
    // LineItemNum also convert what was stored, so they may read differently from what was
    // written.
    static const std::vector<ResponseProperty> table = {
        {"TaxAmount", WhenEmpty::Zero},
        {"TaxableAmount", WhenEmpty::Zero},
        {"TaxPercent", WhenEmpty::Zero},
        {"SuppplierNote", WhenEmpty::Text},
        {"UOMCode", WhenEmpty::Trimmed},
        {"AvailabilityError", WhenEmpty::Text},
        {"PriceError", WhenEmpty::Text},
        {"BuyerUnitPrice", WhenEmpty::Zero},
        {"SupplierUnitPriceCurrency", WhenEmpty::Text},
        {"SupplierUnitPrice", WhenEmpty::Zero},
        {"VarianceQty", WhenEmpty::Zero},
        {"OrderQty", WhenEmpty::Zero},
        {"SupplierPartExt", WhenEmpty::Text},
        {"SupplierPartNum", WhenEmpty::Text},
        {"LineItemNum", WhenEmpty::Number},
        {"BackOrderQty", WhenEmpty::Zero},
    };
    return table;
}

POResponseItem::POResponseItem() : ResponseRecord(properties()) {}

const DispatchTable& POResponseItem::dispatchTable() const {
    static const DispatchTable table = propertyMembers(properties());
    return table;
}

}  // namespace kx::poresdeserializer
