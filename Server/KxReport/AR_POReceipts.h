// The receipts report: everything received against one purchase order. A first page with the order's
// summary (each line's ordered, received and packing-slip quantities), then every receipt on pages of
// its own, its header followed by its lines.
#pragma once
#include "Server/KxReport/ReportFrame.h"

namespace kx::reports {

class AR_POReceipts : public ReportFrame, public IARPOReceipts {
public:
    AR_POReceipts();
    std::string GeneratePOReceiptsFile(std::int32_t p_POID, const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOReceiptsData(std::int32_t p_POID,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> LocalizePOReceiptsRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                         const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
    void handOver(ReportLayout& layout) override;

    std::int32_t poId_ = 0;
};

}  // namespace kx::reports
