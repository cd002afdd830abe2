// "DsnLocator.DsnLocator": the product's data-source locator, outside the system, stood in for. It
// turns the name of a data source into its connection string from the installation's list of named
// data sources (DataSourceList). Nothing it raises or answers besides the connection string itself
// carries one.
#pragma once
#include <string>

#include "Platform/com/Object.h"

namespace kx {

class IDsnLocator : public virtual Object {
public:
    // True with the connection string when the list names the data source; False (the string left
    // as it was) for a name it does not know, an empty one included.
    virtual bool LocateDsn(const std::string& p_DsnName, std::string& p_ConnectionString) = 0;
};

namespace dsnlocator {

class DsnLocator : public IDsnLocator {
public:
    bool LocateDsn(const std::string& p_DsnName, std::string& p_ConnectionString) override;
    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "DsnLocator"; }
};

}  // namespace dsnlocator
}  // namespace kx
