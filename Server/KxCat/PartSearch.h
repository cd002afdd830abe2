// The catalogue's search object: part search, one part's detail and attachments, a user's favourites
// and the orderability test. Each operation fetches the settings of the session's database, opens one
// executor (one connection, one read transaction), writes its statement in that database's dialect with
// every value bound, runs it and finishes the executor, whatever happened.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Database/procedures/CatStatementWriter.h"
#include "Server/KxCat/CatalogInfo.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCat03.h"

namespace kx::cat {

// The library's title, which every class returns from DLLName.
inline constexpr std::string_view kCatTitle = "KxCat03";

class PartSearch : public utility::ClassFrame, public IPartSearch {
public:
    PartSearch();

    std::shared_ptr<IKxSession> KxSess() const override { return kxSess_; }
    void setKxSess(const std::shared_ptr<IKxSession>& value) override { kxSess_ = value; }
    bool DebugMode() const override { return debugMode_; }
    void setDebugMode(bool value) override { debugMode_ = value; }
    bool DebugQryPlan() const override { return debugQryPlan_; }
    void setDebugQryPlan(bool value) override { debugQryPlan_ = value; }
    std::string LastQueryString() const override { return lastQueryString_; }
    std::int32_t RecordCount() const override { return recordCount_; }

    std::string GenerateIsPartOrderable(const std::shared_ptr<IKxSession>& p_Session,
                                        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetCommodityGetChildRS(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_ParentID, bool p_CheckCommFilter,
                                                           std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
                                                           bool p_AlwaysReturnUnknownComm, std::int32_t p_borgID = 0,
                                                           const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetPartDetail(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_iPartID,
                                                  const std::string& p_sSearchCurrency1,
                                                  const std::string& p_sSearchCurrency2,
                                                  const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
                                                  std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                                  std::int32_t p_borgID = 0,
                                                  const Variant& p_CustomData = Variant::missing()) override;
    bool IsPartOrderable(const std::shared_ptr<IKxSession>& p_Session, std::int32_t partid,
                         const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> ListFavoriteItems(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_PartBaseID, const std::string& p_sSearchCurrency1,
                                                      const std::string& p_sSearchCurrency2,
                                                      const std::string& p_sDisplayCurrency,
                                                      const std::string& p_sLangCode, std::int32_t p_oCursorType,
                                                      std::int32_t p_oCursorLocation = 0, std::int32_t p_eSortOrder = 0,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> ListFreeTextItems(const std::shared_ptr<IKxSession>& p_Session,
                                                      const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
                                                      const std::string& p_sLangCode, std::int32_t p_oCursorType,
                                                      std::int32_t p_oCursorLocation, std::int32_t p_eSortOrder,
                                                      std::int32_t p_eSearchType, std::string& p_sParsedKeywordSearch,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> ListPartAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_iPartID, const std::string& p_sLangCode,
                                                        std::int32_t p_oCursorType, std::int32_t p_oCursorLocation = 0,
                                                        const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> ListParts(
        const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sKeywordSearch, bool p_fSearchLongDesc,
        std::int32_t p_sPartNumType, const std::string& p_sPartNum, const std::string& p_sPartNumExt,
        const std::string& p_sSupplierName, std::int32_t p_iSupplierID, const std::string& p_sManufacturerName,
        std::int32_t p_lCommodityID, bool p_fCommoditySubtrees, const std::string& p_sSearchCurrency1,
        const std::string& p_sSearchCurrency2, const std::string& p_sDisplayCurrency, const std::string& p_sLangCode,
        const std::string& p_sUOM, std::int32_t p_oCursorType, std::int32_t p_oCursorLocation,
        std::int32_t p_eSortOrder, std::int32_t p_eSearchType, std::int32_t p_borgID,
        const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // A statement with what runs it: the SQL Server declarations, the values in declaration order, and
    // the values Oracle markers take by name.
    struct Statement {
        std::string text;
        std::string declarations;
        VariantList values;
        std::map<std::string, Variant> oracle;
        // Settings for this search's transaction only ("name = value", each sent as SET LOCAL).
        std::vector<std::string> localSettings = {};
    };
    using Builder = std::function<Statement(db::CatStatementWriter&)>;

    // One search operation from the settings to the finished executor.
    std::shared_ptr<ado::Recordset> search(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                           std::int32_t cursorType, std::int32_t cursorLocation, const Builder& build);
    // The settings of the session's database; the loader's failure is raised with its location as source.
    CatalogInfo& fetchCatalogInfo(const std::shared_ptr<IKxSession>& session);
    // A keyword search for one word on SQLite takes the word as "@SearchWord" (CatFreeText.h).
    void bindSearchWord(Statement& statement) const;
    bool startDataAccess(const std::shared_ptr<IKxSession>& session, std::int32_t cursorType,
                         std::int32_t cursorLocation, bool literal);
    bool endDataAccess();
    // Runs one statement; nothing (with the failure recorded and Success False) when it fails.
    std::shared_ptr<ado::Recordset> makeRecordSet(const Statement& statement);
    // Binds the markers on Oracle and notes the statement as run.
    std::shared_ptr<ado::Recordset> runLookup(Statement statement);
    db::CatStatementWriter writer();

    void getCommodityRange(db::CatStatementWriter& w, std::int32_t commodityID, std::int32_t& lNum, std::int32_t& rNum);
    std::int32_t getSupplierID(const std::string& nameCondition, const std::string& supplierName);
    // What the probe tells of the walk: every price names its part's supplier (ownSuppliers), and no
    // supplier has two accounts at the organization (oneAccountEach).
    struct PageWalk {
        bool ownSuppliers = false;
        bool oneAccountEach = false;
    };
    // Whether the first page is quicker found by walking the descriptions (SQLite and PostgreSQL).
    bool pageFirstPays(db::CatStatementWriter& w, std::int32_t borg, const std::string& lang, std::int32_t supplierID,
                       std::int32_t lNum, std::int32_t rNum, bool subtree, PageWalk& walk);
    std::int32_t getMfrID(const std::string& nameCondition, const std::string& manufacturerName);
    // The caller's organization when it is the session's or within the user's read scope, else the session's.
    std::int32_t organizationFor(const std::shared_ptr<IKxSession>& session, std::int32_t requested);

    std::shared_ptr<IKxSession> kxSess_;
    std::shared_ptr<CatalogInfo> catalogInfo_;
    std::shared_ptr<IMDataAccess> executor_;
    std::int32_t executionMode_ = 1;
    bool debugMode_ = false;
    bool debugQryPlan_ = false;
    std::int32_t recordCount_ = 0;
    std::string lastQueryString_;
    std::int32_t markerCounter_ = 0;
};

}  // namespace kx::cat
