// The catalogue's procedures: the database kind its statements are written for, and whether a part
// can be ordered by an organization (the orderability test the catalogue library also writes).
#include "Database/procedures/CatSqlDialect.h"
#include "Database/procedures/CatStatementWriter.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"

namespace kx::db {
namespace {

// "Cat_DbmsType": @DbmsType in-out, up to 20 characters: "SQLite" or "PostgreSQL".
void catDbmsType(ado::ProcedureCall& call) { call.setOutput(0, Variant(call.session().engine())); }

// "Cat_IsPartOrderable": @BorgID, @PartID, @Orderable in-out: 1 when the part is in the
// organization's visible price table (current, searchable, not removed, inside its commodity filter).
void catIsPartOrderable(ado::ProcedureCall& call) {
    const CatSqlDialect dialect(catKindOfEngine(call.session().engine()));
    std::int32_t counter = 0;
    CatStatementWriter writer(dialect, 2, counter, {});
    const std::string test = writer.orderableTest(writer.orderablePriceTable());
    const auto bound = call.named("select 1 " + test, {{"BorgID", call.arg(0)}, {"PartID", call.arg(1)}});
    const Variant found = call.session().scalar(bound.sql, bound.values);
    call.setOutput(2, Variant(static_cast<std::int16_t>(found.isNull() || found.isEmpty() ? 0 : 1)));
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"Cat_DbmsType",
     catDbmsType,
     {{"@DbmsType", ado::adVarWChar, ado::adParamInputOutput, 20}},
     "The kind of database the catalogue writes its statements for",
     ado::ProcedureAccess::Reads},
    {"Cat_IsPartOrderable",
     catIsPartOrderable,
     {{"@BorgID", ado::adInteger},
      {"@PartID", ado::adInteger},
      {"@Orderable", ado::adSmallInt, ado::adParamInputOutput}},
     "Whether an organization can order a part",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
