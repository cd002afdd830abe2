// The requisition report: one requisition as a printable file, every amount converted into the
// organization's currency at the submission date, each line with its smart-form values and its cost
// distribution, and the requisition's total.
#pragma once
#include "Server/KxReport/ReportFrame.h"

namespace kx::reports {

class AR_Req : public ReportFrame, public IARReq {
public:
    AR_Req();
    std::string GenerateReqFile(std::int32_t p_ReqID, const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReqData(std::int32_t p_ReqID,
                                               const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> LocalizeReqRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                  const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
    void handOver(ReportLayout& layout) override;
};

}  // namespace kx::reports
