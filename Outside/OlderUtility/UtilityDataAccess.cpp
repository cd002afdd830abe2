/*
 * Runs a stored procedure on a connection opened for that call and returns its rows;
 * setConnectString has to come first, because the connection text starts out empty.
 */
#include "Outside/OlderUtility/UtilityDataAccess.h"

#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"

namespace kx::olderutility {

std::shared_ptr<ado::Recordset> UtilityDataAccess::ExecProcRs(const std::string& procedure,
                                                              const VariantList& values) const {
    auto command = std::make_shared<ado::Command>();
    command->setConnection(ado::Connection::openNew(connectString_));
    command->setCommandText(procedure);
    command->setCommandType(ado::adCmdStoredProc);
    // Execute needs a place for the affected count, which is dropped because only the rows are
    // handed back.
    Variant affected;
    return command->Execute(affected, Variant(SafeArray::ofVariants(values)));
}

}  // namespace kx::olderutility
