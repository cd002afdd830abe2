/*
 * Reads a database's kind and search settings into the object, then uses them to build full-text
 * queries and to prepare Oracle statements. LoadCatalogSettings must succeed first, because
 * dbmsType_ both marks the object as loaded and steers the Oracle-only methods. The query methods
 * pass the object itself to the db functions as the dialect and keep the resulting tokens and
 * search word for later reading. A raised load failure goes through reset, which makes the next
 * load start afresh.
 */
#include "Server/KxCat/CatalogInfo.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxCat03.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::cat {
namespace {

// AppIni's answer for a key without a row: vbObjectError + message 11801.
constexpr std::int32_t kNoAppIniRow = vbObjectError + 11801;

// The names BindOracleParameters binds, with the empty value of their type.
const std::map<std::string, Variant>& knownNames() {
    // The lookup is by exact spelling and case, so a marker must say "userID" but "PartID". The
    // value's type matters too: it is what gets bound when the caller supplies nothing for the
    // name.
    static const std::map<std::string, Variant> names = {
        {"BorgID", Variant(0)},
        {"CommodityID", Variant(0)},
        {"DisplayCurrency", Variant("")},
        {"IsPartOrderable", Variant(false)},
        {"LangCode", Variant("")},
        {"LNum", Variant(0)},
        {"ManufacturerName", Variant("")},
        {"ParentID", Variant(0)},
        {"PartID", Variant(0)},
        {"PartNum", Variant("")},
        {"PartNumExt", Variant("")},
        {"PartNumType", Variant(0)},
        {"RNum", Variant(0)},
        {"SearchCurrency1", Variant("")},
        {"SearchCurrency2", Variant("")},
        {"SearchVal1", Variant("")},
        {"SearchVal2", Variant("")},
        {"SupplierID", Variant(0)},
        {"SupplierName", Variant("")},
        {"UOM", Variant("")},
        {"userID", Variant(0)},
        {"MfrID", Variant(0)},
    };
    return names;
}

// A configuration value, or none when the key has no row; any other failure is raised.
std::optional<std::string> catalogSetting(IAppIni& appIni, const std::shared_ptr<IKxSession>& session,
                                          const std::string& key) {
    if (appIni.GetData(session, key, "Catalog", "Ordavia")) return appIni.Value();
    // GetData reports failure by returning false, so the error number has to separate a key
    // without a row from a real failure.
    const auto error = appIni.Error();
    if (error && error->Number() == kNoAppIniRow) return std::nullopt;
    if (!error) raiseVbError(vbErrObjectNotSet);
    throw ComError(error->Number(), error->Location(), error->Description());
}

}  // namespace

void CatalogInfo::reset() {
    dbmsType_ = db::kCatNotLoaded;
    forceOrderQueries_ = true;
    freeTextMaxRecords_ = freeTextSearchType_ = searchMaxRecords_ = 0;
    defaultLanguage_.clear();
    readUnCommitted_ = false;
}

std::shared_ptr<IKxError> CatalogInfo::LoadCatalogSettings(const std::shared_ptr<IKxSession>& session) {
    // A loaded object ignores the session it is given, so one object cannot be switched to another
    // database.
    if (dbmsType_ != db::kCatNotLoaded) return nullptr;
    try {
        const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session->ConnectionString());
        // The string of 20 blanks is passed in and read back after the call, which is how the name
        // is returned; Trim then removes the padding.
        ParamArray kind{{Variant(std::string(20, ' '))}};
        if (!data->SqlExecSpOut("Cat_DbmsType", kind)) return data->Error();
        const std::string name = vb::Trim(vb::CStr(kind.items[0]));
        // Oracle is the fallback for a name that matches none of the three below, and the
        // comparison is case-sensitive.
        std::int32_t type = db::kCatOracle;
        if (name == "SqlServer") type = db::kCatSqlServer;
        if (name == "SQLite") type = db::kCatSQLite;
        if (name == "PostgreSQL") type = db::kCatPostgreSQL;

        const auto appIni = createThroughFactory<IAppIni>("KxUtility03.AppIni");
        const auto whole = [&](const std::string& key) {
            const auto value = catalogSetting(*appIni, session, key);
            return value ? vb::CLng(Variant(*value)) : 0;
        };
        // A missing row counts as true, and so does other text: " False " gives false, while "0"
        // gives true.
        const auto notFalse = [&](const std::string& key) {
            const auto value = catalogSetting(*appIni, session, key);
            return !value || vb::UCase(vb::Trim(*value)) != "FALSE";
        };
        freeTextMaxRecords_ = whole("FreeTextMaxRecords");
        freeTextSearchType_ = whole("FreeTextSearchType");
        searchMaxRecords_ = whole("SearchMaxRecords");
        defaultLanguage_ = catalogSetting(*appIni, session, "DefaultLanguage").value_or("");
        readUnCommitted_ = notFalse("ReadUnCommitted");
        forceOrderQueries_ = notFalse("ForceOrderQueries");
        // A zero may come from a missing row or from a stored 0; both take the default, so 0
        // cannot be used to mean "no limit".
        if (freeTextMaxRecords_ == 0) freeTextMaxRecords_ = 2500;
        if (searchMaxRecords_ == 0) searchMaxRecords_ = 500;
        if (defaultLanguage_.empty()) defaultLanguage_ = "EN";
        defaultLanguage_ = vb::Trim(defaultLanguage_);
        // Set last, because a value other than kCatNotLoaded makes later calls skip the load.
        dbmsType_ = type;
        return nullptr;
    } catch (...) {
        const ComError e = utility::currentError();
        // Runs before the error object is created, so the settings are cleared even if that
        // creation fails.
        reset();
        auto error = createThroughFactory<IKxError>("KxUtility03.KxError");
        error->setNumber(e.number());
        error->setDescription(e.description());
        error->setLocation("CatalogInfo::LoadCatalogSettings " + e.source());
        return error;
    }
}

std::string CatalogInfo::ParseFreeTextExpression(std::string& expression, std::int32_t searchType) {
    return db::ParseFreeTextExpression(*this, expression, searchType, freeTextTokens_);
}

std::string CatalogInfo::BuildFullTextQuery(std::string& keyword, bool searchLongDesc, std::int32_t searchType,
                                            std::int16_t wholeStatement) {
    // The adopted type stays in the object for later calls: with 0 configured, a first request for
    // 2 makes a later request for 3 run as 2 as well.
    if (freeTextSearchType_ < catSearchInflectional || freeTextSearchType_ > catSearchExact)
        freeTextSearchType_ = searchType;
    // Cleared so that a query which sets no word does not show the previous query's word.
    freeTextSearchWord_.clear();
    return db::BuildFullTextQuery(*this, keyword, searchLongDesc, freeTextSearchType_, freeTextMaxRecords_,
                                  wholeStatement != 0, freeTextTokens_, &freeTextSearchWord_);
}

void CatalogInfo::StartSqlTrace(IMDataAccess& executor) const {
    if (IsOracle()) executor.SqlExecString("alter session set SQL_TRACE = true");
}

void CatalogInfo::StopSqlTrace(IMDataAccess& executor) const {
    if (IsOracle()) executor.SqlExecString("alter session set SQL_TRACE = false");
}

void CatalogInfo::BindOracleParameters(IMDataAccess& executor, std::string& statement,
                                       const std::map<std::string, Variant>& values) const {
    if (!IsOracle()) return;
    // Walks the markers from left to right. For ":ZPartIDZ1Z" the name runs up to the next capital
    // Z, giving "PartID", and the following Z closes the number; a name therefore cannot contain a
    // capital Z. A marker that is not closed ends the scan and leaves the rest of the text
    // unchanged.
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = statement.find(":Z", from);
        if (start == std::string::npos) return;
        const std::size_t nameEnd = statement.find('Z', start + 2);
        if (nameEnd == std::string::npos) return;
        const std::size_t numberEnd = statement.find('Z', nameEnd + 1);
        if (numberEnd == std::string::npos) return;
        const std::string name = statement.substr(start + 2, nameEnd - start - 2);
        const std::string marker = statement.substr(start, numberEnd - start + 1);
        // The 11 characters of ":ZPartIDZ1Z" become "?" and 10 blanks. Keeping the length is what
        // keeps numberEnd valid as the place to resume.
        statement.replace(start, marker.size(), "?" + std::string(marker.size() - 1, ' '));
        const auto known = knownNames().find(name);
        if (known == knownNames().end()) {
            from = start + 1;
            continue;
        }
        const auto given = values.find(name);
        // "?" carries no name, so parameters must be added in the order of their markers. A name
        // that occurs twice is added twice.
        executor.ParameterAdd(marker, given != values.end() ? given->second : known->second);
        from = numberEnd + 1;
    }
}

}  // namespace kx::cat
