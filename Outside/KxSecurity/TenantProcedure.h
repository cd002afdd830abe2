// How the outside stand-ins run a procedure of the product database on a tenant's (or the host's)
// database: a connection of their own for the call, the values by position.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Recordset;
}

namespace kx::security {

// The rows of the procedure's first result (a closed recordset for a procedure that returns none).
// A failure raises the provider's error; its text never carries the connection string.
std::shared_ptr<ado::Recordset> runProcedure(const std::string& connectionString, const std::string& name,
                                             const VariantList& values);

}  // namespace kx::security
