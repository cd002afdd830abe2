// "KxSupplier03.SupplierStatusRequest": one order of a status question; after the connector answered
// True it gives the supplier's status code of the order ("" before). Dispatch ids of the automation
// interface beside each member; the answer is called by name.
#pragma once
#include <string>

#include "Platform/com/Object.h"
#include "Platform/com/Variant.h"

namespace kx::supplier {

class SupplierStatusRequest : public Object {
public:
    void SetAccountNumber(const std::string& value) { accountNumber_ = value; }  // 117
    void SetOrderNumber(const std::string& value) { orderNumber_ = value; }      // 132
    void SetOrderDate(Date value) { orderDate_ = value; }                        // 102
    std::string getStatusCode() const { return statusCode_; }

    // The order as the connector's record shows it: "StatusRequest ACC-PAPER PO-7 2026-01-05".
    std::string described() const;
    void answer(std::string statusCode) { statusCode_ = std::move(statusCode); }

    const DispatchTable& dispatchTable() const override;

private:
    std::string accountNumber_, orderNumber_, statusCode_;
    Date orderDate_{};
};

}  // namespace kx::supplier
