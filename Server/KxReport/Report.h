// The report catalogue: one catalogue entry as a property bag, loaded by id or by report page file
// name; the entries the signed-in user may run (each names the privilege code it needs); the highest
// menu row; and the folder of the report files.
#pragma once
#include "Server/KxReport/CatalogueRecord.h"
#include "Server/References/KxReport03.h"

namespace kx::reports {

class Report : public CatalogueRecord, public IReport {
public:
    Report();
    std::shared_ptr<ado::Recordset> FilterRSByPrivileges(const std::shared_ptr<IKxSession>& p_Session,
                                                         const std::shared_ptr<ado::Recordset>& rsInput,
                                                         const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetReportByFileName(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReportFileName,
                             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReportsForBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) override;
    std::int32_t MaxReportMenuRow(const std::shared_ptr<IKxSession>& p_Session,
                                  const Variant& p_CustomData = Variant::missing()) override;
    std::string ReportsPath(const std::shared_ptr<IKxSession>& p_Session,
                            const Variant& p_CustomData = Variant::missing()) override;
    bool ValidateUser(const std::shared_ptr<IKxSession>& p_Session, const std::string& sPrivilegeCode,
                      const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::reports
