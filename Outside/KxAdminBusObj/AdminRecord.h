// What the administration stand-ins share: the tenant they were pointed at (its database through the
// host's tenant list) and the one row they loaded, read by column.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Platform/com/Object.h"

namespace kx::adminbusobj {

class AdminRecord : public Object {
protected:
    void setTenant(std::int32_t EBOID) { tenant_ = EBOID; }
    // The tenant's database; error 5 before a tenant was set or for one the host does not serve.
    std::string tenantDatabase() const;
    // Loads the first row of the procedure; error 5 (naming what was asked) when there is none.
    void load(const std::string& database, const std::string& procedure, const VariantList& values);
    // A loaded column; a whole number reads 0 for Null, a text "". Error 91 before a row was loaded.
    std::int32_t number(const char* column) const;
    double amount(const char* column) const;
    std::string text(const char* column) const;

private:
    const Variant& column(const char* name) const;

    std::int32_t tenant_ = -1;
    std::map<std::string, Variant> row_;
};

}  // namespace kx::adminbusobj
