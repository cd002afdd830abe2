// The catalogue facade: the commodity tree and the part search of the web pages ("KxUI03.UICat").
// Unlike the other facades it keeps its catalogue objects for its whole life, made before its error
// object (when the catalogue cannot be made, the object has no error object either), so the part
// search's debug switch and last statement carry over from call to call. Results are the catalogue's
// own recordsets, and Success and RecordCount are the catalogue objects': a failure the catalogue
// reports stays in its own Error, and only one raised during the call reaches UICat's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ado/AdoEnums.h"
#include "Server/KxUI/FacadeFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::ui {

class UICat : public FacadeFrame {
public:
    UICat();

    // For in-process callers only: the statement with its values is for administrators' diagnosis.
    bool DebugMode() const;
    void setDebugMode(bool value);
    std::string LastQueryString() const;
    std::int32_t RecordCount() const { return recordCount_; }

    std::shared_ptr<ado::Recordset> GetChild(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ParentID,
                                             std::int32_t p_CursorType,
                                             std::int32_t p_CursorLocation = ado::adUseClient,
                                             bool p_CheckCommFilter = true, bool p_AlwaysReturnUnknownComm = false,
                                             const Variant& p_CustomData = Variant::missing());
    std::shared_ptr<ado::Recordset> GetPath(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommID,
                                            std::int32_t p_CursorType, std::int32_t p_CursorLocation = ado::adUseClient,
                                            const Variant& p_CustomData = Variant::missing());
    std::shared_ptr<ado::Recordset> ListParts(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_KeywordSearch, bool p_SearchLongDesc,
        std::int32_t p_PartNumType, const std::string& p_PartNum, const std::string& p_PartNumExt,
        const std::string& p_SupplierName, std::int32_t p_SupplierID, const std::string& p_ManufacturerName,
        std::int32_t p_CommodityID, bool p_CommoditySubtrees, const std::string& p_SearchCurrency1,
        const std::string& p_SearchCurrency2, const std::string& p_DisplayCurrency, const std::string& p_LangCode,
        const std::string& p_UOM, std::int32_t p_CursorType, std::int32_t p_CursorLocation = ado::adUseClient,
        std::int32_t p_SortOrder = 0, std::int32_t p_SearchType = 0, const Variant& p_CustomData = Variant::missing());

    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<IPartSearch> search_;
    std::shared_ptr<ICommodity> commodity_;
    std::int32_t recordCount_ = 0;
};

}  // namespace kx::ui
