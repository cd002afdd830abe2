// The report library KxReport03: the report catalogue (Report), the reports' parameters and pick lists
// (ReportParam), and the report classes that write one report as a PDF file (RTF for Japanese,
// Chinese and Korean users) into the temporary report folder and hand back its bare name.
//
// Report and ReportParam are record classes: their properties are read and written by name
// (IRecord). A report class takes the session first (`setSession`), then optionally its plain lets,
// then one Generate...File; its operations never raise and leave a failure in Error, the result then
// empty (no file name, no recordset).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

class IReport : public virtual IRecord {
public:
    // The rows of rsInput, from its current row on, whose PrivilegeCode the user holds; raises a failure.
    virtual std::shared_ptr<ado::Recordset> FilterRSByPrivileges(const std::shared_ptr<IKxSession>& p_Session,
                                                                 const std::shared_ptr<ado::Recordset>& rsInput,
                                                                 const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetReportByFileName(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReportFileName,
                                     const Variant& p_CustomData = Variant::missing()) = 0;
    // The catalogue rows the user may run.
    virtual std::shared_ptr<ado::Recordset> GetReportsForBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                                  const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::int32_t MaxReportMenuRow(const std::shared_ptr<IKxSession>& p_Session,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    // The folder of the report files, ending in a separator.
    virtual std::string ReportsPath(const std::shared_ptr<IKxSession>& p_Session,
                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool ValidateUser(const std::shared_ptr<IKxSession>& p_Session, const std::string& sPrivilegeCode,
                              const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReport);

class IReportParam : public virtual IRecord {
public:
    virtual void setDirty(bool value) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetReportParamName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReportID,
                                    const std::string& p_ReportParamName,
                                    const Variant& p_CustomData = Variant::missing()) = 0;
    // Only the (display, value, table) triples that parameter definitions name are answered.
    virtual std::shared_ptr<ado::Recordset> GetReportPickList(const std::shared_ptr<IKxSession>& p_Session,
                                                              const std::string& p_DisplayField,
                                                              const std::string& p_ValidationField,
                                                              const std::string& p_ValidationTable,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPickListBorgs(const std::shared_ptr<IKxSession>& p_Session,
                                                             std::int32_t p_BorgID,
                                                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPickListCommodities(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_BorgsList,
        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPickListCurrencies(const std::shared_ptr<IKxSession>& p_Session,
                                                                  std::int32_t p_BorgID,
                                                                  const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReportParam);

// What every report class takes before it runs: the session, and copies of its values that the plain
// lets may replace.
class IReportObject : public virtual IKxFrame {
public:
    virtual void setSession(const std::shared_ptr<IKxSession>& value) = 0;
    virtual void setBorgCurrencyCode(const std::string& value) = 0;
    virtual void setBorgID(std::int32_t value) = 0;
    virtual void setConnString(const std::string& value) = 0;
    virtual void setLocaleID(std::int32_t value) = 0;
    virtual void setUserTimeZoneID(std::int32_t value) = 0;
};
KX_REGISTER_INTERFACE(IReportObject);

class IARReq : public virtual IReportObject {
public:
    virtual std::string GenerateReqFile(std::int32_t p_ReqID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetReqData(std::int32_t p_ReqID,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> LocalizeReqRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARReq);

class IARPO : public virtual IReportObject {
public:
    virtual std::string GeneratePOFile(std::int32_t p_POID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOData(std::int32_t p_POID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> LocalizePORS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                         const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARPO);

class IARPOReceipts : public virtual IReportObject {
public:
    virtual std::string GeneratePOReceiptsFile(std::int32_t p_POID,
                                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOReceiptsData(std::int32_t p_POID,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> LocalizePOReceiptsRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                                 const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARPOReceipts);

// The summary reports take their parameters by reference: Generate...File writes the defaults it
// applies back (the organization list, the first and last day as "yyyymmdd", the report currency).
class IARPOByBorg : public virtual IReportObject {
public:
    virtual std::string GeneratePOByBorgFile(std::string& p_BorgIDList, std::string& p_StartDate,
                                             std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                             std::int32_t p_UserID = 0,
                                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOByBorgData(std::string& p_BorgIDList, std::string& p_StartDate,
                                                            std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                            std::int32_t p_UserID = 0,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> LocalizePOByBorgRS(const std::shared_ptr<ado::Recordset>& rsInput,
                                                               const std::string& p_ReportCurrencyCode,
                                                               const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARPOByBorg);

class IARPrivByBorg : public virtual IReportObject {
public:
    virtual std::string GeneratePrivByBorgFile(std::string& p_BorgIDList, std::int32_t p_UserID = 0,
                                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPrivByBorgData(std::string& p_BorgIDList, std::int32_t p_UserID = 0,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARPrivByBorg);

class IARPOByCommodity : public virtual IReportObject {
public:
    virtual std::string GeneratePOByCommodityFile(std::string& p_BorgIDList, std::string& p_StartDate,
                                                  std::string& p_EndDate, std::string& p_ReportCurrencyCode,
                                                  std::string& p_CommodityIDList, std::int32_t p_UserID = 0,
                                                  const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPOByCommodityData(std::string& p_BorgIDList, std::string& p_StartDate,
                                                                 std::string& p_EndDate,
                                                                 std::string& p_ReportCurrencyCode,
                                                                 std::string& p_CommodityIDList,
                                                                 std::int32_t p_UserID = 0,
                                                                 const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> LocalizePOByCommodityRS(
        const std::shared_ptr<ado::Recordset>& rsInput, const std::string& p_ReportCurrencyCode,
        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IARPOByCommodity);

}  // namespace kx
