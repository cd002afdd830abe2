// What the supplier connector stand-in (Outside/KxSupplier) answers, as the tenant database configures it.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

// "SupplierConnector_Sel": @SupplierID. Whether the supplier answers, its failure texts and the order
// status it reports; no row for a supplier the connector does not reach.
void connectorSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT SupplierID, Answers, ErrorDescription, ErrorSource, StatusCode FROM SupplierConnector "
        "WHERE SupplierID = ?",
        {call.arg(0)});
}

// "SupplierConnectorPart_Sel": @SupplierID, @SupplierPartNum. The supplier's price and available
// quantity of the part; no row for a part the supplier does not know.
void partSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT UnitPrice, AvailableQty FROM SupplierConnectorPart WHERE SupplierID = ? "
        "AND SupplierPartNum = ?",
        {call.arg(0), call.arg(1)});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"SupplierConnector_Sel",
     connectorSel,
     {{"@SupplierID", ado::adInteger}},
     "What a supplier answers the connector",
     ado::ProcedureAccess::Reads},
    {"SupplierConnectorPart_Sel",
     partSel,
     {{"@SupplierID", ado::adInteger}, {"@SupplierPartNum", ado::adVarWChar, ado::adParamInput, 50}},
     "A supplier's price and stock of a part",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
