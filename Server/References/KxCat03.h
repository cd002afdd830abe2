// The catalogue library KxCat03: the part-search object, which searches the catalogue, reads one part's
// detail and attachments, lists a user's favourites and tells whether a part can be ordered; the
// commodity tree and the rebuild of the commodity filters. Its
// operations never raise: they set Success False, fill Error and return nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/InterfaceRegistry.h"
#include "Platform/com/Variant.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// Part numbers by kind (p_sPartNumType): 0 none, 1 the supplier's, 2 the manufacturer's, 3 and 5 other
// kinds, 4 any kind, 6 a part base id, 7 a part id (both as decimal text).
enum CatPartNumType : std::int32_t {
    catPartNumNone = 0,
    catPartNumSupplier = 1,
    catPartNumMfr = 2,
    catPartNumType3 = 3,
    catPartNumAny = 4,
    catPartNumType5 = 5,
    catPartNumPartBaseID = 6,
    catPartNumPartID = 7,
};

// Sort orders (p_eSortOrder); any other value sorts by short description.
enum CatSortOrder : std::int32_t {
    catSortNone = 0,
    catSortShortDesc = 1,
    catSortMfrName = 2,
    catSortMfrPartNum = 3,
    catSortSupplierName = 4,
    catSortSupplierPartNum = 5,
    catSortUnitPrice = 6,
    catSortRank = 7,
};

// Keyword search types (p_eSearchType).
enum CatSearchType : std::int32_t {
    catSearchInflectional = 1,
    catSearchPrefix = 2,
    catSearchExact = 3,
};

class IPartSearch : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::shared_ptr<IKxSession> KxSess() const = 0;
    virtual void setKxSess(const std::shared_ptr<IKxSession>& value) = 0;
    // The statement with its values in LastQueryString: for administrators' diagnosis only.
    virtual bool DebugMode() const = 0;
    virtual void setDebugMode(bool value) = 0;
    virtual bool DebugQryPlan() const = 0;
    virtual void setDebugQryPlan(bool value) = 0;
    virtual std::string LastQueryString() const = 0;
    virtual std::int32_t RecordCount() const = 0;

    virtual std::string GenerateIsPartOrderable(const std::shared_ptr<IKxSession>& p_Session,
                                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPartDetail(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_iPartID, const std::string& p_sSearchCurrency1,
                                                          const std::string& p_sSearchCurrency2,
                                                          const std::string& p_sDisplayCurrency,
                                                          const std::string& p_sLangCode, std::int32_t p_oCursorType,
                                                          std::int32_t p_oCursorLocation = 0, std::int32_t p_borgID = 0,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsPartOrderable(const std::shared_ptr<IKxSession>& p_Session, std::int32_t partid,
                                 const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> ListFavoriteItems(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID, const std::string& p_sSearchCurrency1,
        const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
        std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0, std::int32_t p_eSortOrder = 0,
        const Variant& p_CustomData = Variant::missing()) = 0;
    // The parts whose descriptions match a keyword expression, with their full-text rank, by part;
    // p_sParsedKeywordSearch receives the statement that ran.
    virtual std::shared_ptr<ado::Recordset> ListFreeTextItems(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
        const std::string& p_sLangCode, std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
        std::int32_t p_eSortOrder, std::int32_t p_eSearchType, std::string& p_sParsedKeywordSearch,
        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> ListPartAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                                std::int32_t p_iPartID, const std::string& p_sLangCode,
                                                                std::int32_t p_oCursorType,
                                                                std::int32_t p_oCursorLocation = 0,
                                                                const Variant& p_CustomData = Variant::missing()) = 0;
    // The visible children of a commodity (parent 0: the top level) with their description, icon and
    // whether the commodity itself holds a part the organization can buy, by description.
    virtual std::shared_ptr<ado::Recordset> GetCommodityGetChildRS(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ParentID, bool p_CheckCommFilter,
        std::int32_t p_oCursorType, std::int32_t p_oCursorLocation, bool p_AlwaysReturnUnknownComm,
        std::int32_t p_borgID = 0, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> ListParts(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
        std::int32_t p_sPartNumType, const std::string& p_sPartNum, const std::string& p_sPartNumExt,
        const std::string& p_sSupplierName, std::int32_t p_iSupplierID, const std::string& p_sManufacturerName,
        std::int32_t p_lCommodityID, bool p_fCommoditySubtrees, const std::string& p_sSearchCurrency1,
        const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
        const std::string& p_sUOM, std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
        std::int32_t p_eSortOrder, std::int32_t p_eSearchType, std::int32_t p_borgID,
        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPartSearch);

// The commodity tree as the web tier sees it: children, one commodity's row, its path, and the rebuild
// of the flattened commodity filters.
class ICommodity : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual std::shared_ptr<IKxSession> KxSess() const = 0;
    virtual void setKxSess(const std::shared_ptr<IKxSession>& value) = 0;
    virtual bool DebugMode() const = 0;
    virtual void setDebugMode(bool value) = 0;
    virtual std::int32_t RecordCount() const = 0;
    virtual std::string LastQueryString() const = 0;

    virtual std::shared_ptr<ado::Recordset> GetChild(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_ParentID, std::int32_t p_oCursorType,
                                                     std::int32_t p_oCursorLocation = 0, bool p_CheckCommFilter = false,
                                                     bool p_AlwaysReturnUnknownComm = false, std::int32_t p_borgID = 0,
                                                     const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetDesc(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_CommodityID, std::int32_t p_oCursorType,
                                                    std::int32_t p_oCursorLocation = 0,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetPath(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_CommID,
                                                    std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetTopLevel(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool MakeCommodityImpls(const std::shared_ptr<IKxSession>& p_Session,
                                    const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ICommodity);

// The rebuild of the flattened commodity filters from their specifications.
class ICommodityImpl : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool makeCommImpls(const std::shared_ptr<IKxSession>& p_Session,
                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool deleteImplRows(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool makeImplRow(std::int32_t p_lower, std::int32_t p_upper, std::int32_t p_include,
                             const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ICommodityImpl);

}  // namespace kx
