/*
 * Keeps the reconciliation header's properties in one table and gives it both to the record base
 * class and to the dispatch table, for access by name. ReconcileOrder::GetHeader hands the same
 * table to copyRowInto, so an entry added here reaches all three.
 */
#include "Server/KxRecPO/ReconcileHeader.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxRecPO/RecPOTitle.h"
#include "Server/KxRecPO/RecordText.h"

namespace kx::recpo {

using utility::FieldSpec;
using utility::FieldType;

const std::vector<FieldSpec>& ReconcileHeader::fields() {
    // With two names, as in Supplier and SupplierName, the first is the property and the second
    // the view column; with one, property and column share it.
    static const std::vector<FieldSpec> table = {
        {"BorgID", FieldType::Long},
        keptText("BorgName"),
        {"CreateDate", FieldType::Date},
        keptText("CurrencyCode"),
        {"OrderedOnDate", FieldType::Date},
        {"OrderStatus", FieldType::Long},
        {"POID", FieldType::Long},
        keptText("POName"),
        keptText("PONum"),
        keptText("POStatus"),
        {"POStatusDate", FieldType::Date},
        {"POStatusID", FieldType::Long},
        {"SalesTaxPct", FieldType::Single},
        {"SubmitterID", FieldType::Long},
        keptText("SubmitterName"),
        {"SubTotal", FieldType::Currency},
        keptText("Supplier", "SupplierName"),
        {"SupplierID", FieldType::Long},
        keptText("SupplierNote"),
        {"TotalAmtDue", FieldType::Currency},
        {"TotalTaxAmt", FieldType::Currency},
    };
    return table;
}

ReconcileHeader::ReconcileHeader() : RecordFrame({"ReconcileHeader", std::string(kRecPOTitle)}, fields()) {}

const DispatchTable& ReconcileHeader::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReconcileHeader>()
                                           .get("DLLName", &ReconcileHeader::DLLName)
                                           .extends(propertyMembers(fields()))
                                           .build();
    return table;
}

// ReconcileOrder's constructor asks for exactly this name, so the two must change together.
KX_REGISTER_CLASS("KxRecPO03.ReconcileHeader", ReconcileHeader);

}  // namespace kx::recpo
