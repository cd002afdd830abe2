// The privileges-by-organization report: for buying organizations, their users, each user's roles, each
// role's scopes and the privileges granted under each scope, printed as the procedure returns them.
#pragma once
#include "Server/KxReport/SummaryReport.h"

namespace kx::reports {

class AR_PrivByBorg : public SummaryReport, public IARPrivByBorg {
public:
    AR_PrivByBorg();
    std::string GeneratePrivByBorgFile(std::string& p_BorgIDList, std::int32_t p_UserID = 0,
                                       const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPrivByBorgData(std::string& p_BorgIDList, std::int32_t p_UserID = 0,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    // request: the organization list, the user filter.
    VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) override;
    std::unique_ptr<ReportLayout> makeLayout() override;
};

}  // namespace kx::reports
