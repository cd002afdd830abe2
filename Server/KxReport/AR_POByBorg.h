// The orders-by-organization report: the purchase orders of buying organizations within a date window,
// grouped by organization and by submitter, each with its amount in its own currency and converted
// into one report currency, with subtotals per submitter and organization and a grand total.
#pragma once
#include "Server/KxReport/SummaryReport.h"

namespace kx::reports {

class AR_POByBorg : public SummaryReport, public IARPOByBorg {
public:
    AR_POByBorg();
    std::string GeneratePOByBorgFile(std::string& p_BorgIDList, std::string& p_StartDate, std::string& p_EndDate,
                                     std::string& p_ReportCurrencyCode, std::int32_t p_UserID = 0,
                                     const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPOByBorgData(std::string& p_BorgIDList, std::string& p_StartDate,
                                                    std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                    std::int32_t p_UserID = 0,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> LocalizePOByBorgRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                       const std::string& p_ReportCurrencyCode,
                                                       const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    // request: the organization list, first day, last day, report currency, user filter.
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
    void handOver(ReportLayout& layout) override;
};

}  // namespace kx::reports
