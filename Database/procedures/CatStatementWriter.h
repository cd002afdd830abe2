// The catalogue's part statements as text: the price table that picks, per part, the organization's
// current searchable price in the preferred currency (buyer-catalogue removals and the commodity filter
// applied), the whole part-list select around it, its columns, and the orderability test. Every value
// goes through a value function that writes a bind marker (or, in literal mode, a safely quoted
// literal), so one text serves every execution mode. The catalogue library builds its searches with it;
// the procedure "Cat_IsPartOrderable" runs the orderability test it writes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Database/procedures/CatSqlDialect.h"

namespace kx::db {

class CatStatementWriter {
public:
    struct Settings {
        std::int32_t searchMaxRecords = 500;
        std::string defaultLanguage = "EN";
    };

    // markerCounter numbers Oracle markers; it belongs to the caller and keeps counting across statements.
    CatStatementWriter(const CatSqlDialect& dialect, std::int32_t executionMode, std::int32_t& markerCounter,
                       Settings settings);

    // The text standing for a value: a bind marker, or in literal mode (1) the value quoted with its
    // quotes doubled (quotedParam), the value itself (textParam: whole numbers only, anything else is
    // refused with a type mismatch) or its decimal digits (numberParam).
    std::string quotedParam(const std::string& name, const std::string& value);
    std::string upperQuotedParam(const std::string& name, const std::string& value);
    std::string textParam(const std::string& name, const std::string& value);
    std::string numberParam(const std::string& name, std::int32_t value);

    std::string makePriceTable(const std::string& organization, std::string& fromList, std::string& hints,
                               std::string& conditions, std::string& rank, const std::string& currency1,
                               const std::string& currency2, bool commodityFilter, bool existence,
                               const std::string& commodityRange, std::int32_t accountForm);
    std::string makeSearchStatement(std::int32_t organization, std::string fromList, std::string hints,
                                    std::string conditions, std::string rank, std::int32_t sortOrder,
                                    const std::string& currency1, const std::string& currency2,
                                    const std::string& displayCurrency, const std::string& langCode,
                                    const std::string& commodityRange, const std::string& pagePrices = "");
    std::string makeDescColumn(const std::string& column, const std::string& tested, const std::string& langCode);
    std::string makeBuyerPartNumColumn() const;
    std::string makeMfrPartNumColumn() const;
    std::string makeDisplayPrice(std::int32_t organization, const std::string& displayCurrency);
    void addPartInfo(std::string& fromList, std::string& hints, bool& added) const;
    // The orderability test: the price table of one part (<PartID>) as the organization (<BorgID>) sees
    // it, in its existence form, then "from Cat_PartInfo pi where pi.PartID = <PartID> and exists " and
    // that table. Two calls, so that markers are numbered in the order the product numbers them.
    std::string orderablePriceTable();
    std::string orderableTest(const std::string& priceTable);
    // The order by of a CatSortOrder value (0 none; unknown values sort by description).
    std::string sortOrder(std::int32_t value) const;
    // Whether a CatSortOrder value sorts by description.
    static bool sortsByDescription(std::int32_t value);

    // The first page by description without pricing every matching part (SQLite and PostgreSQL): the
    // parts of the page, found by walking the descriptions in page order and stopping after the page.
    // The walk sees every part only when no part lacks a description in the language or the default
    // language: pageFirstProbe tells (1 or 0), together with whether at least `enough` prices, current or
    // not, meet the price conditions given (a search that meets few is quicker priced part by part). Its values:
    // LangCode, SupplierID, LNum, RNum, BorgID. The probe's second column is 1 while every price names its
    // part's supplier: a search by supplier then walks only that supplier's descriptions (ownSupplier;
    // 0 walks them all). On PostgreSQL the page is a condition on price.PartID the search adds to its
    // price table (makePageParts); on SQLite it is the page's price table itself (makePagePrices), which
    // makeSearchStatement takes as pagePrices in place of pricing the parts again.
    std::string makePageParts(std::int32_t organization, const std::string& conditions, const std::string& currency1,
                              const std::string& currency2, const std::string& langCode,
                              const std::string& commodityRange, std::int32_t ownSupplier);
    std::string makePagePrices(std::int32_t organization, std::string fromList, std::string hints,
                               std::string conditions, std::string rank, const std::string& currency1,
                               const std::string& currency2, const std::string& langCode,
                               const std::string& commodityRange, std::int32_t ownSupplier);
    // While no supplier has two accounts at the organization (the probe's third column is 0), the walk
    // carries every column of the list and is the whole statement (sort by description).
    std::string makeWalkedPage(std::int32_t organization, std::string fromList, std::string hints,
                               std::string conditions, std::string rank, const std::string& currency1,
                               const std::string& currency2, const std::string& displayCurrency,
                               const std::string& langCode, const std::string& commodityRange,
                               std::int32_t ownSupplier);
    std::string pageFirstProbe(std::int32_t organization, const std::string& langCode,
                               const std::string& priceConditions, std::int32_t enough);

    // From here on the list and its price table join their tables in the order written (SQLite), the
    // criterion's table first: a part number with a literal head names few parts, which are then read
    // through the part number index, priced and listed alone. Left to choose, SQLite reads a small
    // catalogue whole instead, pricing and testing every price (the commodity filter, the currency) and
    // building a table of them all. A large catalogue's plan is this order already.
    void joinCriterionFirst() { criterionFirst_ = true; }

    std::int32_t executionMode() const { return mode_; }

private:
    // The price table's rows: an existence test, one row per part (its lowest price, highest rank and
    // first currency), or every price row that qualifies.
    enum class PriceRows { Existence, PerPart, Each };
    std::string priceTable(const std::string& organization, std::string& fromList, std::string& hints,
                           std::string& conditions, std::string& rank, const std::string& currency1,
                           const std::string& currency2, bool commodityFilter, PriceRows rows,
                           const std::string& commodityRange, std::int32_t accountForm);
    std::string searchKey(std::int32_t sortOrder, bool noCurrency1, bool noCurrency2,
                          std::initializer_list<const std::string*> pieces) const;
    std::string searchFrom(const std::string& priceTable, std::string& outerHints);
    std::string includeSubquery(const std::string& minimum, const std::string& alias, const std::string& table,
                                const std::string& organization, const std::string& supplierCondition,
                                const std::string& commodityRange);
    std::string firstRangeInclude(const std::string& table, const std::string& organization,
                                  const std::string& supplierCondition, const std::string& commodityRange);
    std::string walkedDescriptions(const std::string& langCode, std::int32_t ownSupplier,
                                   const std::string& alias = "pdk");
    std::string walkedPage() const;
    static std::string walkedPrices();
    std::string walk(std::int32_t organization, std::string& fromList, std::string& hints, std::string& conditions,
                     std::string& rank, const std::string& currency1, const std::string& currency2,
                     const std::string& langCode, const std::string& commodityRange, std::int32_t ownSupplier);
    std::string walkedListing(std::int32_t organization, const std::string& langCode);
    std::string lateralWalk(std::int32_t organization, std::string& fromList, std::string& hints,
                            std::string& conditions, std::string& rank, const std::string& currency1,
                            const std::string& currency2, const std::string& langCode,
                            const std::string& commodityRange, std::int32_t ownSupplier);
    std::string firstDescription(const std::string& column, const std::string& lang, const std::string& sameLang) const;
    std::string partColumns(bool carried) const;
    std::string sharedAccounts(std::int32_t organization);
    std::string pricedColumns(const std::string& displayPrice, const std::string& displayCurrency,
                              const std::string& description, const std::string& langCode);
    std::string walkTests(std::int32_t organization, const std::string& conditions, const std::string& currency1,
                          const std::string& currency2, const std::string& description,
                          const std::string& commodityRange);
    std::string commodityFilterCondition(const std::string& organization, const std::string& commodityRange);
    std::string notRemoved() const;
    std::string currencyMapping(const std::string& code, const std::string& currency1, const std::string& currency2);
    std::string currencyUnmapping(const std::string& mapped, const std::string& currency1,
                                  const std::string& currency2);
    std::string currencyChoice(const std::string& currency1, const std::string& currency2);
    std::string currencyCondition(const std::string& currency1, const std::string& currency2);
    std::string oemErpFilter(std::int32_t organization);
    std::string defaultLanguageLiteral() const;
    std::string outerConditions(std::int32_t organization);

    const CatSqlDialect& d_;
    std::int32_t mode_;
    std::int32_t& counter_;
    Settings settings_;
    bool criterionFirst_ = false;
};

}  // namespace kx::db
