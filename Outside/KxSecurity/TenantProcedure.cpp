#include "Outside/KxSecurity/TenantProcedure.h"

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"

namespace kx::security {

std::shared_ptr<ado::Recordset> runProcedure(const std::string& connectionString, const std::string& name,
                                             const VariantList& values) {
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(connectionString);
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection));
    command->setCommandText(name);
    command->setCommandType(ado::adCmdStoredProc);
    Variant affected;
    return command->Execute(affected, Variant(SafeArray::ofVariants(values)));
}

}  // namespace kx::security
