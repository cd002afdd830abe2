// UtilityDataAccess of the product's older utility component, outside this system: runs a stored
// procedure with positional values on a connection string and hands back its rows.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Recordset;
}

namespace kx::olderutility {

class UtilityDataAccess {
public:
    void setConnectString(const std::string& value) { connectString_ = value; }
    // The procedure's first result; values bind in order. Failures are raised unchanged.
    std::shared_ptr<ado::Recordset> ExecProcRs(const std::string& procedure, const VariantList& values) const;

private:
    std::string connectString_;
};

}  // namespace kx::olderutility
