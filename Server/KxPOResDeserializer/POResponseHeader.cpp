/*
 * Holds the table of header property names, each with what it reads as while empty, and gives that
 * one table both to the record that stores the values and to the dispatch members that expose
 * them.
 */
#include "Server/KxPOResDeserializer/POResponseHeader.h"

namespace kx::poresdeserializer {

const std::vector<ResponseProperty>& POResponseHeader::properties() {
    // A value is stored under its place in this table and the record keeps a reference to it, so
    // the table is static and must not change at run time.
    static const std::vector<ResponseProperty> table = {
        {"OrderError", WhenEmpty::Text},
        {"TaxAmount", WhenEmpty::Stored},
        {"TaxableAmount", WhenEmpty::Zero},
        {"TaxPercent", WhenEmpty::Zero},
        {"TotallineItems", WhenEmpty::Zero},
        {"TotalAmount", WhenEmpty::Zero},
        {"Status", WhenEmpty::Zero},
        {"POIssueDate", WhenEmpty::NoObject},
        {"LangCode", WhenEmpty::Text},
        {"CurrencyCode", WhenEmpty::Text},
        {"SupplierNote", WhenEmpty::Text},
        {"SupplierReferenceDate", WhenEmpty::NoObject},
        {"SupplierReferenceNumber", WhenEmpty::Text},
        {"BuyerReferenceDate", WhenEmpty::NoObject},
        {"BuyerReferenceNumber", WhenEmpty::Text},
        {"AccountDate", WhenEmpty::NoObject},
        {"AccountNumber", WhenEmpty::Text},
    };
    return table;
}

POResponseHeader::POResponseHeader() : ResponseRecord(properties()) {}

const DispatchTable& POResponseHeader::dispatchTable() const {
    static const DispatchTable table = propertyMembers(properties());
    return table;
}

}  // namespace kx::poresdeserializer
