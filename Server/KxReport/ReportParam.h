// A report's parameter definition as a property bag, loaded by report and parameter id or by report
// and name, and the pick lists a report page offers: a generic one over the table and columns that a
// definition names, and the organizations, currencies and commodities.
#pragma once
#include <cstdint>
#include <functional>
#include <set>

#include "Server/KxReport/CatalogueRecord.h"
#include "Server/References/KxReport03.h"

namespace kx::reports {

class ReportParam : public CatalogueRecord, public IReportParam {
public:
    ReportParam();
    void setDirty(bool value) override { RecordFrame::setDirty(value); }
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetReportParamName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReportID,
                            const std::string& p_ReportParamName,
                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetReportPickList(const std::shared_ptr<IKxSession>& p_Session,
                                                      const std::string& p_DisplayField,
                                                      const std::string& p_ValidationField,
                                                      const std::string& p_ValidationTable,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPickListBorgs(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_BorgID,
                                                     const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPickListCommodities(const std::shared_ptr<IKxSession>& p_Session,
                                                           const std::string& p_BorgsList,
                                                           const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPickListCurrencies(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_BorgID,
                                                          const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;

private:
    // Whether a row of a pick list is the user's to see.
    using RowFilter = std::function<bool(ado::Recordset&)>;
    // The three fixed pick lists: a list without rows still records the executor's (empty) error under
    // the operation's location, as the pages expect. `narrowing`, asked before the procedure runs, gives
    // the rows kept; a list it empties answers as one without rows.
    std::shared_ptr<ado::Recordset> fixedPickList(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                                  const std::string& procedure, const Variant& argument,
                                                  const std::function<RowFilter()>& narrowing = {});
    std::set<std::int32_t> reportableBorgs(const std::shared_ptr<IKxSession>& session);
};

}  // namespace kx::reports
