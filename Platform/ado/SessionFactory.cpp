#include "Platform/ado/SessionFactory.h"

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/ado/sqlite/SqliteSession.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

std::shared_ptr<SqlSession> SessionFactory::open(const ConnectionString& connection, const OpenOptions& options) {
    const std::string provider = connection.provider();
    try {
        if (vb::EqualsText(provider, "SQLite"))
            return std::make_shared<SqliteSession>(connection, options.createIfMissing);
        if (vb::EqualsText(provider, "PostgreSQL")) {
            // The product library teaches the driver the schema's spellings of result column names.
            ProcedureCatalog::instance().loadProductProcedures();
            return std::make_shared<PgSession>(connection, options.connectTimeout);
        }
    } catch (const ComError& e) {
        // An engine may repeat what it was given; a password must not travel on in the text.
        throw ComError(e.number(), e.source(), connection.scrub(e.description()));
    }
    // Connection strings written for the platform's other databases (Oracle's, SQL Server's) end here.
    raiseError(adErrProviderNotFound, "ADODB.Connection",
               adoErrorText(adErrProviderNotFound) + " Only the SQLite and PostgreSQL providers are supported" +
                   (provider.empty() ? " (the connection string names no Provider)." : ", not '" + provider + "'."));
}

}  // namespace kx::ado
