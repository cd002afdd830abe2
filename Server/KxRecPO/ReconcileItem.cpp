/*
 * Describes a reconciliation line as one table of properties, used by the record base class, by
 * the dispatch table and by the row copier in ReconcileOrder::readItems. A line is made either
 * through the class factory, on the ordinary heap, or directly on a memory resource of the
 * caller's, as readItems does for the later lines of a long read.
 */
#include "Server/KxRecPO/ReconcileItem.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxRecPO/RecPOTitle.h"
#include "Server/KxRecPO/RecordText.h"

namespace kx::recpo {

using utility::FieldSpec;
using utility::FieldType;

const std::vector<FieldSpec>& ReconcileItem::fields() {
    // AvailabilityErrorID is filled from the column QtyErrorID. Deleted carries an empty column
    // name because no view supplies it; a client sets it.
    static const std::vector<FieldSpec> table = {
        {"ActualPrice", FieldType::Currency},
        {"AdHocFlag", FieldType::Boolean},
        {"AvailabilityErrorID", "QtyErrorID", FieldType::Long},
        keptText("AvailabilityErrorCode"),
        keptText("AvailabilityErrorDescription", "AvailabilityErrorDesc"),
        {"BackOrderQty", FieldType::Decimal},
        keptText("BuyerPartNum"),
        keptText("CurrencyCode"),
        {"Deleted", "", FieldType::Boolean},
        {"InStockQty", FieldType::Decimal},
        {"LineNum", FieldType::Long},
        {"OrderQty", FieldType::Decimal},
        {"PartID", FieldType::Long},
        {"POBackOrderQty", FieldType::Decimal},
        keptText("POCurrencyCode"),
        {"POID", FieldType::Long},
        keptText("POMfrName"),
        {"POOrderQty", FieldType::Decimal},
        keptText("POPartDesc"),
        {"POStatusDate", FieldType::Date},
        {"POStatusID", FieldType::Long},
        {"POSupplierID", FieldType::Long},
        keptText("POUOMID"),
        keptText("PriceErrorCode"),
        keptText("PriceErrorDescription", "PriceErrorDesc"),
        {"PriceErrorID", FieldType::Long},
        {"ShippedQty", FieldType::Decimal},
        {"SmartFormID", FieldType::Long},
        keptText("SupplierName"),
        keptText("SupplierNote"),
        keptText("SupplierPartNum"),
        keptText("SupplierPartNumExt"),
        {"UnitPrice", FieldType::Currency},
        keptText("UOMID"),
    };
    return table;
}

// new_delete_resource lives as long as the program, so the rule that the memory outlives the line
// needs no care on this path.
ReconcileItem::ReconcileItem() : ReconcileItem(std::pmr::new_delete_resource()) {}

// The pointer is passed on without ownership: the caller keeps the resource alive until the line
// is gone.
ReconcileItem::ReconcileItem(std::pmr::memory_resource* memory)
    : RecordFrame({"ReconcileItem", std::string(kRecPOTitle)}, fields(), Reporting::Operations, memory) {}

const DispatchTable& ReconcileItem::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<ReconcileItem>().get("DLLName", &ReconcileItem::DLLName).extends(propertyMembers(fields())).build();
    return table;
}

KX_REGISTER_CLASS("KxRecPO03.ReconcileItem", ReconcileItem);

}  // namespace kx::recpo
