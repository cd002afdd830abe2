/*
 * Answers catalogue questions through two business objects made in the constructor and kept in
 * members. A query forwards its arguments to one of them, then copies that object's outcome into
 * the facade before returning the rows. The part search settings are passed straight through to
 * the held search object, so they stay in force for later ListParts calls.
 */
#include "Server/KxUI/UICat.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"

namespace kx::ui {

using utility::required;

UICat::UICat() : FacadeFrame("UICat", Deferred{}) {
    // If the commodity object cannot be made, search_ is already set while commodity_ stays null.
    // This is why the members reach both objects through required() instead of using the pointers
    // directly.
    initialise([this] {
        search_ = create<IPartSearch>("KxCat03.PartSearch");
        commodity_ = create<ICommodity>("KxCat03.Commodity");
        makeErrorObject();
    });
}

// These three accessors are not wrapped in run(), so an exception in them goes to the caller
// instead of being recorded in Error.
bool UICat::DebugMode() const { return required(search_).DebugMode(); }
void UICat::setDebugMode(bool value) { required(search_).setDebugMode(value); }
std::string UICat::LastQueryString() const { return required(search_).LastQueryString(); }

// The success flag is the catalogue object's; FailureOnly makes it False when the call raises.
std::shared_ptr<ado::Recordset> UICat::GetChild(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ParentID,
                                                std::int32_t p_CursorType, std::int32_t p_CursorLocation,
                                                bool p_CheckCommFilter, bool p_AlwaysReturnUnknownComm,
                                                const Variant& p_CustomData) {
    return run<Outcome::FailureOnly>("GetChild", [&] {
        ICommodity& commodity = required(commodity_);
        auto rows = commodity.GetChild(p_Session, p_ParentID, p_CursorType, p_CursorLocation, p_CheckCommFilter,
                                       p_AlwaysReturnUnknownComm, 0, p_CustomData);
        // Read after the call, because the count belongs to the query just made. When GetChild
        // raises, this line is skipped and recordCount_ keeps the number of the earlier query.
        recordCount_ = commodity.RecordCount();
        // The rows are returned whatever this flag says, so a caller has to read Success to tell a
        // reported failure from a good result.
        setSuccess(commodity.Success());
        return rows;
    });
}

std::shared_ptr<ado::Recordset> UICat::GetPath(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommID,
                                               std::int32_t p_CursorType, std::int32_t p_CursorLocation,
                                               const Variant& p_CustomData) {
    // The record count is not touched here: after GetChild has found 8 rows, RecordCount still
    // gives 8 when GetPath has run.
    return run<Outcome::FailureOnly>("GetPath", [&] {
        ICommodity& commodity = required(commodity_);
        auto rows = commodity.GetPath(p_Session, p_CommID, p_CursorType, p_CursorLocation, p_CustomData);
        setSuccess(commodity.Success());
        return rows;
    });
}

std::shared_ptr<ado::Recordset> UICat::ListParts(
    const std::shared_ptr<IKxSession>& p_Session, const std::string& p_KeywordSearch, bool p_SearchLongDesc,
    std::int32_t p_PartNumType, const std::string& p_PartNum, const std::string& p_PartNumExt,
    const std::string& p_SupplierName, std::int32_t p_SupplierID, const std::string& p_ManufacturerName,
    std::int32_t p_CommodityID, bool p_CommoditySubtrees, const std::string& p_SearchCurrency1,
    const std::string& p_SearchCurrency2, const std::string& p_DisplayCurrency, const std::string& p_LangCode,
    const std::string& p_UOM, std::int32_t p_CursorType, std::int32_t p_CursorLocation, std::int32_t p_SortOrder,
    std::int32_t p_SearchType, const Variant& p_CustomData) {
    return run<Outcome::FailureOnly>("ListParts", [&] {
        IPartSearch& search = required(search_);
        auto rows =
            search.ListParts(p_Session, p_KeywordSearch, p_SearchLongDesc, p_PartNumType, p_PartNum, p_PartNumExt,
                             p_SupplierName, p_SupplierID, p_ManufacturerName, p_CommodityID, p_CommoditySubtrees,
                             p_SearchCurrency1, p_SearchCurrency2, p_DisplayCurrency, p_LangCode, p_UOM, p_CursorType,
                             p_CursorLocation, p_SortOrder, p_SearchType, 0, p_CustomData);
        // Shares recordCount_ with GetChild, so RecordCount tells of whichever of the two finished
        // last.
        recordCount_ = search.RecordCount();
        setSuccess(search.Success());
        return rows;
    });
}

const DispatchTable& UICat::dispatchTable() const {
    // The default lists fill the last parameters in order. For GetChild they cover cursor
    // location, filter, unknown commodity and custom data, and they repeat the defaults declared
    // in the class, so both places have to change together. The cursor type has no default and
    // must be passed.
    static const DispatchTable table =
        Dispatch<UICat>()
            .extends(facadeMembersWithSuccess())
            .prop("DebugMode", &UICat::DebugMode, &UICat::setDebugMode)
            .get("LastQueryString", &UICat::LastQueryString)
            .get("RecordCount", &UICat::RecordCount)
            .method("GetChild", &UICat::GetChild,
                    {Variant(ado::adUseClient), Variant(true), Variant(false), Variant::missing()})
            .method("GetPath", &UICat::GetPath, {Variant(ado::adUseClient), Variant::missing()})
            .method("ListParts", &UICat::ListParts,
                    {Variant(ado::adUseClient), Variant(0), Variant(0), Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UICat", UICat);

}  // namespace kx::ui
