// The report facade ("KxUI03.UIReport"): report files, the report menu, the report folder, parameter
// definitions and pick lists, each handed to the report component. Unlike the other facades it keeps the
// last report and the last parameter looked up (nine values the page reads after the lookup); the
// lookups copy them whatever the answer, so a page reads what the component's object held.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIReport : public FacadeFrame {
public:
    UIReport() : FacadeFrame("UIReport") {}

    std::string DisplayField() const { return displayField_; }
    std::string DisplayObject() const { return displayObject_; }
    std::string HelpText() const { return helpText_; }
    bool MultiSelect() const { return multiSelect_; }
    std::int32_t ReportID() const { return reportId_; }
    std::int32_t ReportParamID() const { return reportParamId_; }
    std::string ReportParamName() const { return reportParamName_; }
    std::string ValidationField() const { return validationField_; }
    std::string ValidationTable() const { return validationTable_; }

    // The report files: the bare name the report class wrote, as it came; empty when it wrote none, with
    // the report object's failure in Error. The summary reports write the defaults they apply back into
    // the page's variables.
    std::string GenerateReqFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_ReqID,
                                Variant& p_CustomData);
    std::string GeneratePOByBorgFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                     std::string& p_StartDate, std::string& p_EndDate,
                                     std::string& p_ReportCurrencyCode, std::int32_t& p_UserID, Variant& p_CustomData);
    std::string GeneratePOByCommodityFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                          std::string& p_StartDate, std::string& p_EndDate,
                                          std::string& p_ReportCurrencyCode, std::string& p_CommodityIDList,
                                          std::int32_t& p_UserID, Variant& p_CustomData);
    std::string GeneratePOFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_POID,
                               Variant& p_CustomData);
    std::string GeneratePOReceiptsFile(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_POID,
                                       Variant& p_CustomData);
    std::string GeneratePrivByBorgFile(const std::shared_ptr<IKxSession>& p_Session, std::string& p_BorgIDList,
                                       std::int32_t& p_UserID, Variant& p_CustomData);

    // Pick lists and the menu: Nothing from the component is its failure, recorded here.
    std::shared_ptr<ado::Recordset> GetPickListBorgs(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t& p_BorgID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetPickListCommodities(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::string& p_BorgsList, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetPickListCurrencies(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t& p_BorgID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetReportPickList(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::string& p_DisplayField, std::string& p_ValidationField,
                                                      std::string& p_ValidationTable, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetReportsForBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                          Variant& p_CustomData);

    // The lookups: the component's answer (a False records nothing), then its values copied in order.
    bool GetReportByFileName(const std::shared_ptr<IKxSession>& p_Session, std::string& p_ReportFileName,
                             Variant& p_CustomData);
    bool GetReportParamName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_ReportID,
                            std::string& p_ReportParamName, Variant& p_CustomData);
    // The component's folder text, unchanged.
    std::string ReportsPath(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    // A report file: the class made, given the session, asked for its file.
    template <class I, class Generate>
    std::string generate(std::string_view member, const char* progId, const std::shared_ptr<IKxSession>& session,
                         Generate&& file);
    // A pick list of the parameter catalogue.
    template <class List>
    std::shared_ptr<ado::Recordset> pickList(std::string_view member, List&& list);

    std::int32_t reportParamId_ = 0;
    std::int32_t reportId_ = 0;
    std::string reportParamName_, displayObject_, validationTable_, validationField_, displayField_;
    bool multiSelect_ = false;
    std::string helpText_;
};

}  // namespace kx::ui
