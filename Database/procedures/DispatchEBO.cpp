// The host database's tenant table and which dispatch service serves each tenant.
//
// A tenant is the key of DispatchEBO, and "DispatchEBO_Ins" adds a tenant only while no dispatcher
// holds it (one insert that passes over a taken key), so two dispatchers saving at once never share a
// tenant: the second waits for the first's row and then leaves it alone. Tenant lists come as text
// ("1, 4, 7") and are read as ids, never written into a statement.
#include <string>

#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// The dispatcher's identity; a call without one cannot assign anything to anybody.
Variant dispatcherOf(ado::ProcedureCall& call) {
    const Variant& id = call.arg(0);
    if (id.isNull() || id.isEmpty() || vb::Trim(vb::CStr(id)).empty())
        call.raise("Procedure '" + call.name() + "' needs the dispatcher's id.");
    return id;
}

// "EBO_Sel": the host's tenants.
void eboSel(ado::ProcedureCall& call) { call.returnRows("SELECT EBOID, EBOName FROM EBO ORDER BY EBOID"); }

// "DispatchEBO_Lst_Assign": @DispatchID. The tenants no other dispatcher serves, with whether this
// one serves them already.
void dispatchLstAssign(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT e.EBOID, e.EBOName, CASE WHEN d.EBOID IS NULL THEN FALSE ELSE TRUE END AS Assigned "
        "FROM EBO e LEFT JOIN DispatchEBO d ON d.EBOID = e.EBOID "
        "WHERE d.EBOID IS NULL OR d.DispatchID = ? ORDER BY e.EBOID",
        {call.arg(0)}, {{"Assigned", ado::adBoolean}});
}

// "DispatchEBO_Ins": @DispatchID, @EBOList. Assigns the listed tenants of the host that no dispatcher
// holds yet; the others are passed over.
void dispatchIns(ado::ProcedureCall& call) {
    const Variant dispatcher = dispatcherOf(call);
    const auto tenants = call.idList(1);
    VariantList values{dispatcher, Variant(call.now())};
    for (const Variant& v : ado::IdList::values(tenants)) values.push_back(v);
    call.execute(
        "INSERT INTO DispatchEBO (EBOID, DispatchID, AssignDate) SELECT EBOID, ?, ? FROM EBO "
        "WHERE EBOID IN " +
            ado::IdList::markers(tenants.size()) + " ON CONFLICT (EBOID) DO NOTHING",
        values);
}

// "DispatchEBO_del": @DispatchID, @EBOList. Gives up the listed tenants this dispatcher holds.
void dispatchDel(ado::ProcedureCall& call) {
    const Variant dispatcher = dispatcherOf(call);
    const auto tenants = call.idList(1);
    VariantList values{dispatcher};
    for (const Variant& v : ado::IdList::values(tenants)) values.push_back(v);
    call.execute("DELETE FROM DispatchEBO WHERE DispatchID = ? AND EBOID IN " + ado::IdList::markers(tenants.size()),
                 values);
}

const ado::ProcedureParameter kDispatchID{"@DispatchID", ado::adVarWChar, ado::adParamInput, 36};
const ado::ProcedureParameter kEBOList{"@EBOList", ado::adVarWChar, ado::adParamInput, 4000};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"EBO_Sel", eboSel, {}, "The host's tenants", ado::ProcedureAccess::Reads},
    {"DispatchEBO_Lst_Assign",
     dispatchLstAssign,
     {kDispatchID},
     "The tenants no other dispatcher serves",
     ado::ProcedureAccess::Reads},
    {"DispatchEBO_Ins", dispatchIns, {kDispatchID, kEBOList}, "Assigns free tenants to a dispatcher"},
    {"DispatchEBO_del", dispatchDel, {kDispatchID, kEBOList}, "Takes tenants from a dispatcher"},
});

}  // namespace kx::db
