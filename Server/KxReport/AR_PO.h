// The purchase-order report: one order as a printable file, amounts in the order's own currency, each
// line with its smart-form values, and the order total, followed by its euro equivalent when both the
// organization's and the order's currency are opted in to the euro.
#pragma once
#include "Server/KxReport/ReportFrame.h"

namespace kx::reports {

class AR_PO : public ReportFrame, public IARPO {
public:
    AR_PO();
    std::string GeneratePOFile(std::int32_t p_POID, const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOData(std::int32_t p_POID,
                                              const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> LocalizePORS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                 const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
};

}  // namespace kx::reports
