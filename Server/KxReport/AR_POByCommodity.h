// The orders-by-commodity report: the order lines of buying organizations within a date window, grouped
// by root commodity, organization and submitter, prices and amounts converted into one report currency,
// with quantity and amount subtotals per group and grand totals.
#pragma once
#include "Server/KxReport/SummaryReport.h"

namespace kx::reports {

class AR_POByCommodity : public SummaryReport, public IARPOByCommodity {
public:
    AR_POByCommodity();
    std::string GeneratePOByCommodityFile(std::string& p_BorgIDList, std::string& p_StartDate, std::string& p_EndDate,
                                          std::string& p_ReportCurrencyCode, std::string& p_CommodityIDList,
                                          std::int32_t p_UserID = 0,
                                          const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOByCommodityData(std::string& p_BorgIDList, std::string& p_StartDate,
                                                         std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                         std::string& p_CommodityIDList, std::int32_t p_UserID = 0,
                                                         const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> LocalizePOByCommodityRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                            const std::string& p_ReportCurrencyCode,
                                                            const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    // request: the organization list, first day, last day, report currency, commodity list, user filter.
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
    void handOver(ReportLayout& layout) override;
};

}  // namespace kx::reports
