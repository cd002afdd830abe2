// "UniversalTime": the database server's clock in universal time, for the middle-tier hosts to agree
// on one time. It reads the procedures' one clock (Platform/ado/Clock.h), which tests can fix.
#include "Platform/ado/Clock.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// @UtcNow in-out: receives the time. On a server the clock's read can be named ahead (ReadAhead.h).
void universalTime(ado::ProcedureCall& call) { call.setOutput(0, Variant(call.now())); }

ado::AheadRead clockRead(const VariantList&) { return {ado::Clock::kQuery, {}}; }

}  // namespace

KX_REGISTER_PROCEDURES({
    {"UniversalTime",
     universalTime,
     {{"@UtcNow", ado::adDBTimeStamp, ado::adParamInputOutput}},
     "The server's current time in universal time",
     ado::ProcedureAccess::Reads,
     clockRead},
});

}  // namespace kx::db
