// One reconciliation's header as a property bag: the order's values beside the response's currency,
// sales-tax percentage and note. The reconciliation service fills it from the header view; the data
// layer's header update writes POID, POStatusID, SalesTaxPct, CurrencyCode and SupplierNote back.
#pragma once
#include <vector>

#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxRecPO03.h"

namespace kx::recpo {

class ReconcileHeader : public utility::RecordFrame, public IReconcileHeader {
public:
    ReconcileHeader();
    // The properties, each with the view column that fills it.
    static const std::vector<utility::FieldSpec>& fields();
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::recpo
