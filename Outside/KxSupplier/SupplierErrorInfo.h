// "KxSupplier03.SupplierErrorInfo": why the connector could not ask a supplier, filled by the connector
// when it answers False. Dispatch ids of the automation interface beside each member.
#pragma once
#include <string>

#include "Platform/com/Object.h"

namespace kx::supplier {

class SupplierErrorInfo : public Object {
public:
    std::string ErrorDescription() const { return description_; }  // 103
    std::string ErrorSource() const { return source_; }            // 100

    void fill(std::string description, std::string source);

    const DispatchTable& dispatchTable() const override;

private:
    std::string description_;
    std::string source_;
};

}  // namespace kx::supplier
