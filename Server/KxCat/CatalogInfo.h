// The catalogue settings of one database connection (its kind, the search row limits, the default
// language, the isolation and join-order switches) with the SQL dialect of that kind, and what ties the
// dialect to an executor: SQL trace on Oracle and the binding of Oracle markers in text order.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Database/procedures/CatFreeText.h"
#include "Database/procedures/CatSqlDialect.h"
#include "Database/procedures/CatStatementWriter.h"
#include "Server/References/KxUtility03.h"

namespace kx::cat {

class CatalogInfo : public db::CatSqlDialect {
public:
    std::int32_t FreeTextMaxRecords() const { return freeTextMaxRecords_; }
    std::int32_t FreeTextSearchType() const { return freeTextSearchType_; }
    std::int32_t SearchMaxRecords() const { return searchMaxRecords_; }
    const std::string& DefaultLanguage() const { return defaultLanguage_; }
    bool ReadUnCommitted() const { return readUnCommitted_; }
    // The tokens of the last translated keyword expression.
    const std::vector<std::string>& FreeTextTokens() const { return freeTextTokens_; }
    // The word whose best descriptions the last full-text query reads from the rank table, or "".
    const std::string& FreeTextSearchWord() const { return freeTextSearchWord_; }

    // A keyword expression in the database's full-text language (CatFreeText.h); expression is left cut.
    std::string ParseFreeTextExpression(std::string& expression, std::int32_t searchType);
    // The full-text query around a keyword, which is replaced by its translation. The settings' search
    // type holds once it is 1, 2 or 3; until then the first request's type is kept as it.
    std::string BuildFullTextQuery(std::string& keyword, bool searchLongDesc, std::int32_t searchType,
                                   std::int16_t wholeStatement);

    // Loads the settings once: the kind from "Cat_DbmsType", the rest from the configuration table
    // (application "Ordavia", section "Catalog"). Nothing on success, else the failure; a failed load
    // leaves the object unloaded, so it is never kept half-filled.
    std::shared_ptr<IKxError> LoadCatalogSettings(const std::shared_ptr<IKxSession>& session);

    void StartSqlTrace(IMDataAccess& executor) const;
    void StopSqlTrace(IMDataAccess& executor) const;
    // On Oracle, turns each marker ":Z<name>Z<n>Z" of the statement into "?" and blanks (the text keeps
    // its length) and adds the value of a known name as the next parameter, in text order.
    void BindOracleParameters(IMDataAccess& executor, std::string& statement,
                              const std::map<std::string, Variant>& values) const;

    db::CatStatementWriter::Settings writerSettings() const { return {searchMaxRecords_, defaultLanguage_}; }

private:
    void reset();

    std::int32_t freeTextMaxRecords_ = 0;
    std::int32_t freeTextSearchType_ = 0;
    std::int32_t searchMaxRecords_ = 0;
    std::string defaultLanguage_;
    bool readUnCommitted_ = false;
    std::vector<std::string> freeTextTokens_;
    std::string freeTextSearchWord_;
};

}  // namespace kx::cat
