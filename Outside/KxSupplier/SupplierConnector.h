// "KxSupplier03.SupplierConnector": puts price, availability and order-status questions to a supplier.
// The stand-in reaches no supplier: it answers from what the tenant database configures (tables
// SupplierConnector and SupplierConnectorPart, Outside/KxSupplier/README.md) and writes every question
// into the process's record ("KxSupplier03.ConnectorRecord"). It answers False, with its reasons in the
// SupplierErrorInfo passed, for a supplier it does not reach, one configured not to answer, a part the
// supplier does not know, or a tenant database it cannot read. Dispatch ids of the automation interface
// beside each member; the by-reference arguments are neither read back nor changed.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"
#include "Platform/com/Variant.h"

namespace kx::supplier {

class SupplierConnector : public Object {
public:
    // 109. Requests: an array of SupplierLineRequest objects; True when every line was answered.
    virtual bool QueryPriceAvailability(std::int32_t EBOID, std::int32_t BorgID, Variant& SupplierID,
                                        Variant& CustomerAccount, const std::string& CurrencyCode, Variant& RequestTime,
                                        const Variant& Requests, Variant& WaitLimit, const std::string& Reference,
                                        const ObjectPtr& ErrorInfo);
    // 101. Requests: an array of SupplierStatusRequest objects; True when the supplier answered.
    virtual bool QueryOrderStatus(std::int32_t EBOID, std::int32_t BorgID, std::int32_t SupplierID,
                                  const Variant& Requests, Variant& WaitLimit, const std::string& Reference,
                                  const ObjectPtr& ErrorInfo);

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::supplier
