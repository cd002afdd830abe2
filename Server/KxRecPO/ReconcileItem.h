// One reconciliation line as a property bag: the response's values beside the order line's (the PO...
// properties) with the response's price and availability errors. The six quantities are Decimals
// (Null written or read gives 0). The data layer's line update writes the line back; Deleted, which
// no view fills, marks it for removal.
#pragma once
#include <vector>

#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxRecPO03.h"

namespace kx::recpo {

class ReconcileItem : public utility::RecordFrame, public IReconcileItem {
public:
    ReconcileItem();
    // Its values held in `memory`, which must outlive it (a read's arena).
    explicit ReconcileItem(std::pmr::memory_resource* memory);
    // The properties, each with the view column that fills it.
    static const std::vector<utility::FieldSpec>& fields();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::recpo
