#include "Database/procedures/CatStatementWriter.h"

#include <cctype>
#include <utility>

#include "Platform/ado/SqlText.h"
#include "Platform/ado/TextCache.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

bool isWholeNumber(const std::string& text) {
    std::size_t i = text.starts_with("-") ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

CatStatementWriter::CatStatementWriter(const CatSqlDialect& dialect, std::int32_t executionMode,
                                       std::int32_t& markerCounter, Settings settings)
    : d_(dialect), mode_(executionMode), counter_(markerCounter), settings_(std::move(settings)) {}

std::string CatStatementWriter::quotedParam(const std::string& name, const std::string& value) {
    if (mode_ == 1) return "'" + ado::SqlText::doubledQuotes(value) + "'";
    return d_.BindMarker(name, counter_);
}

std::string CatStatementWriter::upperQuotedParam(const std::string& name, const std::string& value) {
    return d_.UpperValue(quotedParam(name, value));
}

// In literal mode the value stands in the text unquoted, so only a whole number may pass.
std::string CatStatementWriter::textParam(const std::string& name, const std::string& value) {
    if (mode_ != 1) return d_.BindMarker(name, counter_);
    if (!isWholeNumber(value)) raiseVbError(vbErrTypeMismatch);
    return value;
}

std::string CatStatementWriter::numberParam(const std::string& name, std::int32_t value) {
    return mode_ == 1 ? std::to_string(value) : d_.BindMarker(name, counter_);
}

std::string CatStatementWriter::defaultLanguageLiteral() const {
    return "'" + ado::SqlText::doubledQuotes(settings_.defaultLanguage) + "'";
}

// One include value of the commodity filter around price.LNum: the include of the filter range that
// ends nearest above the price's position, for one supplier or organization-wide.
std::string CatStatementWriter::includeSubquery(const std::string& minimum, const std::string& alias,
                                                const std::string& table, const std::string& organization,
                                                const std::string& supplierCondition,
                                                const std::string& commodityRange) {
    if (d_.DbmsType() == kCatPostgreSQL)
        return firstRangeInclude(table, organization, supplierCondition, commodityRange);
    std::string fromPart, extra;
    const std::string condition = d_.AnySubquery(minimum, alias, table + ".RNum =", "minRNum", fromPart, extra);
    fromPart = d_.FromClause("Cat_CommFilterImpl", table, fromPart, extra, 1);
    const std::string head = d_.QueryHint(1, 1, extra);
    const std::string borg = textParam("BorgID", organization);
    return "(select " + head + "include " + fromPart + "where " + table + ".BorgID = " + borg + " and " +
           supplierCondition + " and " + table + ".LNum <= price.LNum and " + table + ".RNum >= price.LNum " +
           condition + commodityRange + ") ";
}

// The same include in one look-up (PostgreSQL, where the minimum is a plan of its own for every price):
// the first range ending at or above the position, by end and then start, counts when it starts at or
// below the position. Of the ranges ending nearest above, the one that holds the position comes first
// if any does, since it starts lowest; ranges of one organization and supplier never share an end.
std::string CatStatementWriter::firstRangeInclude(const std::string& table, const std::string& organization,
                                                  const std::string& supplierCondition,
                                                  const std::string& commodityRange) {
    const std::string borg = textParam("BorgID", organization);
    return "(select case when " + table + ".LNum <= price.LNum then include end from Cat_CommFilterImpl " + table +
           " where " + table + ".BorgID = " + borg + " and " + supplierCondition + " and " + table +
           ".RNum >= price.LNum " + commodityRange + "order by " + table + ".RNum, " + table + ".LNum limit 1) ";
}

// A currency code mapped for choosing: currency 1 to "AA", currency 2 to "AB", which sort before every
// currency code; any other code stays itself.
std::string CatStatementWriter::currencyMapping(const std::string& code, const std::string& currency1,
                                                const std::string& currency2) {
    std::string mapping = d_.CaseStart(code);
    {
        const std::string cur1 = upperQuotedParam("SearchCurrency1", currency1);
        const std::string code1 = quotedParam("SearchVal1", "AA");
        mapping = d_.CaseWhen(mapping, cur1, code1);
    }
    if (!currency2.empty()) {
        const std::string cur2 = upperQuotedParam("SearchCurrency2", currency2);
        const std::string code2 = quotedParam("SearchVal2", "AB");
        mapping = d_.CaseWhen(mapping, cur2, code2);
    }
    return d_.CaseEnd(mapping, code);
}

// A mapped code back as the currency it stands for.
std::string CatStatementWriter::currencyUnmapping(const std::string& mapped, const std::string& currency1,
                                                  const std::string& currency2) {
    std::string choice = d_.CaseStart(mapped);
    {
        const std::string code1 = quotedParam("SearchVal1", "AA");
        const std::string cur1 = upperQuotedParam("SearchCurrency1", currency1);
        choice = d_.CaseWhen(choice, code1, cur1);
    }
    if (!currency2.empty()) {
        const std::string code2 = quotedParam("SearchVal2", "AB");
        const std::string cur2 = upperQuotedParam("SearchCurrency2", currency2);
        choice = d_.CaseWhen(choice, code2, cur2);
    }
    return d_.CaseEnd(choice, mapped);
}

// The preferred currency of a part: currency 1 when it has a price in it, else currency 2, else the
// first of its currencies.
std::string CatStatementWriter::currencyChoice(const std::string& currency1, const std::string& currency2) {
    if (currency1.empty()) return "min(price1.CurrencyCode) ";
    const std::string mapping = currencyMapping("price1.CurrencyCode", currency1, currency2);
    return currencyUnmapping("min(" + mapping + ")", currency1, currency2);
}

// The price is in the part's preferred currency among the prices of its account. PostgreSQL asks
// instead whether the account has a price of the part in a currency that maps lower: the price itself
// is one of the account's, so none maps lower exactly when its own mapped code is the minimum, and it
// is then the choice when its code maps back to itself; a missing code is never chosen. An aggregate
// per price, which the planner takes to keep few rows, joins the rest of the search row by row over
// whole tables.
std::string CatStatementWriter::currencyCondition(const std::string& currency1, const std::string& currency2) {
    const std::string accountPrices =
        "from Cat_Price price1, Cat_SupplierPrice sp where price1.PriceCatalogID = sp.PriceCatalogID and "
        "sp.SupplierAccountID = ba.SupplierAccountID and price1.PartID = price.PartID ";
    if (d_.DbmsType() != kCatPostgreSQL)
        return "and price.CurrencyCode " + d_.EqualsOneRow() + "(select " + d_.QueryHint(1, 1, "") +
               currencyChoice(currency1, currency2) + "as CurrencyCode " + accountPrices + ") ";
    if (currency1.empty())
        return "and price.CurrencyCode is not null and not exists (select 1 " + accountPrices +
               "and price1.CurrencyCode < price.CurrencyCode) ";
    const std::string own = currencyMapping("price.CurrencyCode", currency1, currency2);
    return "and price.CurrencyCode = " + currencyUnmapping(own, currency1, currency2) + "and not exists (select 1 " +
           accountPrices + "and " + currencyMapping("price1.CurrencyCode", currency1, currency2) + "< " + own + ") ";
}

// That the commodity filter shows the price: the organization-wide include and the supplier's add up
// to more than 0.
std::string CatStatementWriter::commodityFilterCondition(const std::string& organization,
                                                         const std::string& commodityRange) {
    const std::string minimumHead = "select min(cf1.RNum) as minRNum from Cat_CommFilterImpl cf1 where cf1.BorgID = ";
    std::string minimum = minimumHead + textParam("BorgID", organization) + " and cf1.RNum >= price.LNum ";
    const std::string supplier = includeSubquery(minimum + "and cf1.SupplierID = ba.SupplierID ", "cMin1", "cfsb",
                                                 organization, "cfsb.SupplierID = ba.SupplierID", commodityRange);
    minimum = minimumHead + textParam("BorgID", organization) + " and cf1.RNum >= price.LNum ";
    const std::string organizationWide = includeSubquery(minimum + "and cf1.SupplierID = 0 ", "cMin2", "cfb",
                                                         organization, "cfb.SupplierID = 0", commodityRange);
    const std::string nf = d_.NullFunction();
    return "and 0 < " + d_.AnyOfOneRow() + "(select " + nf + "(" + organizationWide + ", 0) + " + nf + "(" + supplier +
           ", 0) " + d_.FromDual() + ") ";
}

// That the organization's buyer catalogue does not remove the part.
std::string CatStatementWriter::notRemoved() const {
    return d_.AllZero("bpi.IsRemoved",
                      "from Cat_BuyerPartInfo bpi where bpi.PartId = price.PartId and bpi.BuyerCatId = ba.BuyerCatId");
}

std::string CatStatementWriter::makePriceTable(const std::string& organization, std::string& fromList,
                                               std::string& hints, std::string& conditions, std::string& rank,
                                               const std::string& currency1, const std::string& currency2,
                                               bool commodityFilter, bool existence, const std::string& commodityRange,
                                               std::int32_t accountForm) {
    return priceTable(organization, fromList, hints, conditions, rank, currency1, currency2, commodityFilter,
                      existence ? PriceRows::Existence : PriceRows::PerPart, commodityRange, accountForm);
}

std::string CatStatementWriter::priceTable(const std::string& organization, std::string& fromList, std::string& hints,
                                           std::string& conditions, std::string& rank, const std::string& currency1,
                                           const std::string& currency2, bool commodityFilter, PriceRows rows,
                                           const std::string& commodityRange, std::int32_t accountForm) {
    const bool existence = rows == PriceRows::Existence;
    rank = vb::Trim(rank);
    if (rank.empty()) rank = "0";
    rank += " ";
    fromList = vb::Trim(fromList);
    if (!fromList.empty()) fromList += " ";
    conditions = vb::Trim(conditions) + " ";

    const std::string filter = commodityFilter ? commodityFilterCondition(organization, commodityRange) : "";

    // Written here, so that Oracle's markers are numbered in the order the product numbers them.
    const std::string currency = existence ? "" : currencyCondition(currency1, currency2);

    std::string account;
    const auto accountCondition = [&] {
        return "and sp.PriceCatalogID = price.PriceCatalogID and ba.SupplierAccountID = sp.SupplierAccountID and "
               "ba.BorgID = " +
               textParam("BorgID", organization) + " ";
    };
    if (accountForm == 0 && criterionFirst_) {
        fromList += "cross join Cat_Price price cross join Cat_BorgAccount ba cross join Cat_SupplierPrice sp ";
        account = accountCondition();
    } else if (accountForm == 0) {
        for (const auto& [table, alias] :
             {std::pair{"Cat_Price", "price"}, {"Cat_SupplierPrice", "sp"}, {"Cat_BorgAccount", "ba"}})
            fromList = d_.FromClause(table, alias, fromList, hints, 1);
        account = accountCondition();
    } else if (!commodityFilter) {
        for (const auto& [table, alias] :
             {std::pair{"Cat_BorgAccount", "ba"}, {"Cat_SupplierPrice", "sp"}, {"Cat_Price", "price"}})
            fromList = d_.FromClause(table, alias, fromList, hints, 1);
        account = accountCondition();
    } else {
        std::string ownHints, ownFrom;
        ownFrom = d_.FromClause("Cat_BorgAccount", "ba", ownFrom, ownHints, 1);
        ownFrom = d_.FromClause("Cat_SupplierPrice", "sp", ownFrom, ownHints, 1);
        const std::string head = d_.QueryHint(1, 1, ownHints);
        const std::string accounts =
            "(select " + head + "distinct ba.SupplierID, sp.PriceCatalogID, ba.BuyerCatId " + ownFrom +
            "where ba.SupplierAccountID = sp.SupplierAccountID and ba.BorgID = " + textParam("BorgID", organization) +
            " ) ";
        fromList = d_.FromClause(accounts, "ba", fromList, hints, 1);
        fromList = d_.FromClause("Cat_Price", "price", fromList, hints, 1);
        account = "and ba.PriceCatalogID = price.PriceCatalogID ";
    }

    std::string where =
        "where ba.SupplierID = price.SupplierID and price.isCurrent = 1 and price.isSearchable = 1 and " +
        notRemoved() + account + conditions + filter;
    std::string select = "1 ", grouping;
    if (rows == PriceRows::PerPart) {
        where += currency;
        select = "min(price.UnitPrice) as UnitPrice, max(" + rank +
                 ") as Rank, price.partID, min(price.CurrencyCode) as CurrencyCode ";
        grouping = "group by price.PartID ";
    } else if (rows == PriceRows::Each) {
        where += currency;
        select = "price.UnitPrice as UnitPrice, " + rank +
                 "as Rank, price.PartID as PartID, price.CurrencyCode as CurrencyCode ";
    }
    return "(select " + d_.QueryHint(1, 1, hints) + select + fromList + where + grouping + ") ";
}

std::string CatStatementWriter::makeBuyerPartNumColumn() const {
    return "(select BuyerPartNum from Cat_BuyerPartInfo bpi where bpi.PartId = pi.PartId and bpi.BuyerCatId = "
           "ba.BuyerCatId)";
}

std::string CatStatementWriter::makeMfrPartNumColumn() const {
    return "(select PartNum from Cat_PartNum pn where pn.PartID = pi.PartID and pn.BuyerCatID = 0 and "
           "pn.PartNumType = 2) ";
}

std::string CatStatementWriter::makeDisplayPrice(std::int32_t organization, const std::string& displayCurrency) {
    std::string text = d_.CaseStart("price.CurrencyCode");
    text = d_.CaseWhen(text, upperQuotedParam("DisplayCurrency", displayCurrency), "price.UnitPrice");
    const std::string borg = numberParam("BorgID", organization);
    const std::string to = upperQuotedParam("DisplayCurrency", displayCurrency);
    return d_.CaseEnd(text,
                      "(select price.UnitPrice * bcs.ConversionRate from BorgCurrencySnapshot bcs where "
                      "bcs.BorgID = " +
                          borg + " and bcs.FromCurrencyCode = price.CurrencyCode and bcs.ToCurrencyCode = " + to +
                          ") ");
}

// The description from the organization's buyer catalogue when it has one in the chosen language, else
// from the general catalogue; the requested language when a description exists in it, else the default.
std::string CatStatementWriter::makeDescColumn(const std::string& column, const std::string& tested,
                                               const std::string& langCode) {
    const std::string nf = d_.NullFunction();
    const std::string d = defaultLanguageLiteral();
    const std::string l1 = quotedParam("LangCode", langCode);
    const std::string l2 = quotedParam("LangCode", langCode);
    if (column == tested && d_.DbmsType() == kCatPostgreSQL) return firstDescription(column, l1, l2);
    return "(select pd." + column + " from Cat_PartDesc pd where pd.PartID = pi.PartID and pd.BuyerCatID " +
           d_.EqualsOneRow() + "(select " + nf +
           "((select pdLeft.BuyerCatID from Cat_PartDesc pdLeft where pdLeft.PartID = pi.PartID and "
           "pdLeft.BuyerCatID = ba.BuyerCatID and pdLeft.LangCode = pd.LangCode and pdLeft." +
           tested + " is not null ), 0 ) as BuyerCatID " + d_.FromDual() + ") and pd.LangCode " + d_.EqualsOneRow() +
           "(select " + nf +
           "((select min(pdLeft.LangCode) from Cat_PartDesc pdLeft where pdLeft.PartID = pi.PartID and "
           "(pdLeft.BuyerCatID = 0 or pdLeft.BuyerCatID = ba.BuyerCatID) and pdLeft.LangCode = " +
           l1 + " and pdLeft." + tested + " is not null ), " + d + " ) as LangCode " + d_.FromDual() +
           ") and (pd.BuyerCatID = 0 or pd.BuyerCatID = ba.BuyerCatID) and (pd.LangCode = " + l2 +
           " or pd.LangCode = " + d + ") " + ") ";
}

// The same description by look-ups of the part's descriptions that have the text, in the order the
// three sub-queries above prefer them (PostgreSQL, where each of those costs a plan of its own for every
// row): the buyer catalogue's in the language, the general one's in the language, then the same two in
// the default language. The chosen language is the requested one exactly when such a description is in
// it, and the chosen catalogue the buyer's exactly when that language has one there; with no description
// that has the text both give none. A part's first description is usually the one shown: one look-up.
std::string CatStatementWriter::firstDescription(const std::string& column, const std::string& lang,
                                                 const std::string& sameLang) const {
    const auto described = [&](const std::string& catalogue, const std::string& language) {
        return "(select pd." + column +
               " from Cat_PartDesc pd where pd.PartID = pi.PartID and pd.BuyerCatID = " + catalogue +
               " and pd.LangCode = " + language + " and pd." + column + " is not null)";
    };
    const std::string d = defaultLanguageLiteral();
    return "coalesce(" + described("ba.BuyerCatID", lang) + ", " + described("0", sameLang) + ", " +
           described("ba.BuyerCatID", d) + ", " + described("0", d) + ") ";
}

std::string CatStatementWriter::oemErpFilter(std::int32_t organization) {
    std::string substring = "SUBSTRING", isNull = "ISNULL", setId = "SetID", innerSetId = "SetID";
    std::string end = ")";
    switch (d_.DbmsType()) {
        case kCatSqlServer: break;
        case kCatOracle: substring = "SUBSTR", isNull = "NVL", setId = "TRIM(SetID)", innerSetId = "TRIM(SetID)"; break;
        // Set ids are compared without their trailing blanks, as fixed-width columns hand them over.
        case kCatSQLite:
        case kCatPostgreSQL:
            substring = "substr", isNull = "coalesce", setId = "RTRIM(SetID)", innerSetId = "RTRIM(SetID)", end = ") ";
            break;
        default: return "";
    }
    const std::string group = substring + "(" + isNull + "(pi.MaterialGroup, 'NOTHV'), 1, 4)";
    return " and ((" + group +
           " = 'HLVY' AND EXISTS (SELECT SetID FROM KxHvCat_PartInfo WHERE PartID = pi.PartID AND " + setId +
           " = (SELECT " + innerSetId + " FROM KxHvBUSetIDXRef, Borg WHERE BorgName = Business_Unit And BorgID = " +
           numberParam("BorgID", organization) + " AND Chartfield = 'KxHvItem'))) OR " + group + " <> 'HLVY'" + end;
}

std::string CatStatementWriter::outerConditions(std::int32_t organization) {
    return "pi.SupplierID = ba.SupplierID and ba.BorgID = " + numberParam("BorgID", organization) +
           " and pi.IsObsolete = 0" + oemErpFilter(organization);
}

bool CatStatementWriter::sortsByDescription(std::int32_t value) { return value < 0 || value == 1 || value > 7; }

std::string CatStatementWriter::sortOrder(std::int32_t value) const {
    const auto by = [&](const std::string& keys) { return "order by " + keys + " "; };
    switch (value) {
        case 0: return "";
        case 2: return by(d_.SortKey("MfrName", false));
        case 3: return by(d_.SortKey("MfrPartNum", false));
        case 4: return by(d_.SortKey("SupplierName", false));
        case 5: return by(d_.SortKey("SupplierPartNum", false) + ", " + d_.SortKey("SupplierPartNumExt", false));
        case 6: return by(d_.SortKey("UnitPrice", false));
        // Equal ranks by part, so a page boundary never moves between two runs.
        case 7: return by(d_.SortKey("Rank", true) + (d_.IsEmbeddedKind() ? ", PartID" : ""));
        // On SQLite and PostgreSQL equal descriptions by part, so a page is the same in every run.
        default: return by(d_.SortKey("ShortDesc", false) + (d_.IsEmbeddedKind() ? ", PartID" : ""));
    }
}

// The list's columns of the part, its supplier, manufacturer and commodity, in the list's order; read
// back by name from a walk that carries them (`carried`).
std::string CatStatementWriter::partColumns(bool carried) const {
    const std::string nf = d_.NullFunction();
    const std::pair<const char*, std::string> fields[] = {
        {"PartID", "pi.PartID"},
        {"UnitOfMeasure", "pi.UnitOfMeasure"},
        {"CommodityID", "pi.CommodityID"},
        {"CommodityName", nf + "(c.Alias, c.Description)"},
        {"MaterialGroup", "pi.MaterialGroup"},
        {"SupplierName", "s.Name"},
        {"SupplierID", "ba.SupplierID"},
        {"SupplierPartNum", "pi.SupplierPartNum"},
        {"SupplierPartNumExt", "pi.SupplierPartNumExt"},
        {"BuyerPartNum", nf + "(" + makeBuyerPartNumColumn() + ", pi.BuyerPartNum)"},
        {"MfrName", "m.Name"},
        {"MfrPartNum", "pi.MfrPartNum"}};
    std::string text;
    for (const auto& [name, expression] : fields)
        text += (carried ? "price." + std::string(name) : expression) + " as " + name + ", ";
    return text;
}

// The list's columns of the price and the description, up to Rank.
std::string CatStatementWriter::pricedColumns(const std::string& displayPrice, const std::string& displayCurrency,
                                              const std::string& description, const std::string& langCode) {
    const std::string display = quotedParam("DisplayCurrency", displayCurrency);
    const std::string lang = quotedParam("LangCode", langCode);
    return displayPrice + "as DisplayUnitPrice, " + display +
           " as DisplayCurrencyCode, price.UnitPrice as ActualUnitPrice, price.CurrencyCode as ActualCurrencyCode, " +
           description + "as ShortDesc, " + lang + " as LangCode, price.Rank as Rank, ";
}

// A statement with bound values is the same text for every search of the same shape: the values stand
// as markers, so the text depends on the dialect, the settings, whether each search currency is given,
// and the pieces the caller wrote, and nothing else. The process keeps the texts written by those (only
// text: every value, privilege and setting is still read for each search; a handful of shapes make every
// search, and past 64 the cache starts again); literal texts and Oracle's numbered markers are written
// each time.
std::string CatStatementWriter::makeSearchStatement(std::int32_t organization, std::string fromList, std::string hints,
                                                    std::string conditions, std::string rank,
                                                    std::int32_t sortOrderValue, const std::string& currency1,
                                                    const std::string& currency2, const std::string& displayCurrency,
                                                    const std::string& langCode, const std::string& commodityRange,
                                                    const std::string& pagePrices) {
    const auto write = [&] {
        const std::string priceTable = pagePrices.empty()
                                           ? makePriceTable(std::to_string(organization), fromList, hints, conditions,
                                                            rank, currency1, currency2, true, false, commodityRange, 0)
                                           : pagePrices;
        const std::string description = makeDescColumn("ShortDesc", "ShortDesc", langCode);
        const std::string displayPrice = makeDisplayPrice(organization, displayCurrency);
        std::string outerHints;
        const std::string from = searchFrom(priceTable, outerHints);
        const std::string where =
            "where pi.CommodityID = c.CommodityID and pi.MfrID = m.MfrID and s.SupplierID = "
            "ba.SupplierID and price.PartID = pi.PartID and " +
            outerConditions(organization);
        const std::string select =
            partColumns(false) + pricedColumns(displayPrice, displayCurrency, description, langCode) + "pi.PartBaseID ";
        return "select " + d_.QueryHint(1, 1, outerHints) + d_.TopClause(settings_.searchMaxRecords) + select + from +
               where + sortOrder(sortOrderValue) + d_.QueryHint(1, 0, "") + d_.LimitClause(settings_.searchMaxRecords);
    };
    if (mode_ != 2 || d_.IsOracle()) return write();
    static ado::TextCache<std::string> written(64);
    return *written.get(searchKey(sortOrderValue, currency1.empty(), currency2.empty(),
                                  {&fromList, &hints, &conditions, &rank, &commodityRange, &pagePrices}),
                        write);
}

// What a search's text depends on besides its values (makeSearchStatement): each piece after its length,
// so that no two different lists of pieces make the same key.
std::string CatStatementWriter::searchKey(std::int32_t sortOrderValue, bool noCurrency1, bool noCurrency2,
                                          std::initializer_list<const std::string*> pieces) const {
    std::string key;
    key.reserve(64 + settings_.defaultLanguage.size());
    for (const std::int32_t number :
         {d_.DbmsType(), std::int32_t{d_.ForceOrderQueries()}, std::int32_t{criterionFirst_},
          settings_.searchMaxRecords, sortOrderValue, std::int32_t{noCurrency1}, std::int32_t{noCurrency2}})
        key.append(std::to_string(number)).push_back(',');
    const auto append = [&key](const std::string& piece) {
        key.append(std::to_string(piece.size())).append(1, ':').append(piece);
    };
    append(settings_.defaultLanguage);
    for (const std::string* piece : pieces) append(*piece);
    return key;
}

// The search's outer tables: the priced parts first, then what the list shows of them.
std::string CatStatementWriter::searchFrom(const std::string& priceTable, std::string& outerHints) {
    if (criterionFirst_)
        return "from " + priceTable +
               " price cross join Cat_PartInfo pi cross join Cat_BorgAccount ba cross join Mfr m cross join Supplier s "
               "cross join Commodity c ";
    std::string from;
    for (const auto& [table, alias] : {std::pair<std::string, std::string>{priceTable, "price"},
                                       {"Cat_PartInfo", "pi"},
                                       {"Cat_BorgAccount", "ba"},
                                       {"Mfr", "m"},
                                       {"Supplier", "s"},
                                       {"Commodity", "c"}})
        from = d_.FromClause(table, alias, from, outerHints, 1);
    return from;
}

// The descriptions a first page walks: those in the language or the default language, of the supplier's
// parts when the walk keeps within one supplier.
std::string CatStatementWriter::walkedDescriptions(const std::string& langCode, std::int32_t ownSupplier,
                                                   const std::string& alias) {
    const std::string lang = quotedParam("LangCode", langCode);
    std::string described =
        "(" + alias + ".LangCode = " + lang + " or " + alias + ".LangCode = " + defaultLanguageLiteral() + ") ";
    if (ownSupplier > 0) described += "and " + alias + ".SupplierID = " + numberParam("SupplierID", ownSupplier) + " ";
    return described;
}

std::string CatStatementWriter::walkedPage() const {
    return "order by pdk.ShortDesc, pdk.PartID " + d_.LimitClause(settings_.searchMaxRecords);
}

// A description row walked in page order is a part's when it is the one the list shows for its part
// (the same text); the part must also be listed (its joins and filters) and priced (its price table
// has a row). A part shown under two accounts or by two equal rows counts once.
std::string CatStatementWriter::makePageParts(std::int32_t organization, const std::string& conditions,
                                              const std::string& currency1, const std::string& currency2,
                                              const std::string& langCode, const std::string& commodityRange,
                                              std::int32_t ownSupplier) {
    const std::string description = makeDescColumn("ShortDesc", "ShortDesc", langCode);
    const std::string described = walkedDescriptions(langCode, ownSupplier);
    return "and price.PartID = any(array(select PartID from (select distinct pdk.ShortDesc, pdk.PartID from "
           "Cat_PartDesc pdk where " +
           described + "and " +
           walkTests(organization, conditions + " and price.PartID = pdk.PartID ", currency1, currency2, description,
                     commodityRange) +
           walkedPage() + ") page)) ";
}

// The list then reads the page's parts with their prices from the walk instead of pricing them again.
std::string CatStatementWriter::makePagePrices(std::int32_t organization, std::string fromList, std::string hints,
                                               std::string conditions, std::string rank, const std::string& currency1,
                                               const std::string& currency2, const std::string& langCode,
                                               const std::string& commodityRange, std::int32_t ownSupplier) {
    return "(select distinct PartID, UnitPrice, Rank, CurrencyCode from (select pdk.ShortDesc, pdk.PartID as PartID, " +
           walkedPrices() +
           walk(organization, fromList, hints, conditions, rank, currency1, currency2, langCode, commodityRange,
                ownSupplier) +
           ") page) ";
}

// When no supplier has two accounts at the organization, a group of the walk (a description and its
// part) is one row of the list: the part, its listing and its account are one row each, and the
// description is the one the list shows. The walk then carries every column of the list and is the
// whole statement, instead of the list reading the page's parts, their listing and descriptions again.
std::string CatStatementWriter::makeWalkedPage(std::int32_t organization, std::string fromList, std::string hints,
                                               std::string conditions, std::string rank, const std::string& currency1,
                                               const std::string& currency2, const std::string& displayCurrency,
                                               const std::string& langCode, const std::string& commodityRange,
                                               std::int32_t ownSupplier) {
    const bool lateral = d_.DbmsType() == kCatPostgreSQL;
    const std::string prices =
        lateral ? "p.UnitPrice as UnitPrice, p.Rank as Rank, p.CurrencyCode as CurrencyCode " : walkedPrices();
    const std::string rows = lateral ? lateralWalk(organization, fromList, hints, conditions, rank, currency1,
                                                   currency2, langCode, commodityRange, ownSupplier)
                                     : walk(organization, fromList, hints, conditions, rank, currency1, currency2,
                                            langCode, commodityRange, ownSupplier);
    const std::string page = "(select pdk.ShortDesc as ShortDesc, " + prices + ", " + partColumns(false) +
                             "pi.PartBaseID as PartBaseID " + rows + ") price ";
    const std::string displayPrice = makeDisplayPrice(organization, displayCurrency);
    return "select " + partColumns(true) + pricedColumns(displayPrice, displayCurrency, "price.ShortDesc ", langCode) +
           "price.PartBaseID from " + page + sortOrder(1) + d_.LimitClause(settings_.searchMaxRecords);
}

// A walked group's price row, as the price table computes it (the lowest price, the highest rank, the
// first currency: the same over the rows of any group of the part).
std::string CatStatementWriter::walkedPrices() {
    return "min(p.UnitPrice) as UnitPrice, max(p.Rank) as Rank, min(p.CurrencyCode) as CurrencyCode ";
}

// A walked description row's part is listed (its joins and filters) and the row is the description the
// list shows for it.
std::string CatStatementWriter::walkedListing(std::int32_t organization, const std::string& langCode) {
    const std::string description = makeDescColumn("ShortDesc", "ShortDesc", langCode);
    return "and pi.PartID = pdk.PartID and pi.CommodityID = c.CommodityID and pi.MfrID = m.MfrID and s.SupplierID = "
           "ba.SupplierID and " +
           outerConditions(organization) + " and pdk.ShortDesc = " + description;
}

// The walk joins each description row to every price row of its part that qualifies (a row whose part
// has none is passed over by that look-up), then to the part and its listing, and groups the rows of
// one description and part, in page order, so it stops after the page. "cross join" keeps SQLite
// walking the descriptions first, whatever it guesses of the bound values.
std::string CatStatementWriter::walk(std::int32_t organization, std::string& fromList, std::string& hints,
                                     std::string& conditions, std::string& rank, const std::string& currency1,
                                     const std::string& currency2, const std::string& langCode,
                                     const std::string& commodityRange, std::int32_t ownSupplier) {
    const std::string described = walkedDescriptions(langCode, ownSupplier);
    const std::string prices = priceTable(std::to_string(organization), fromList, hints, conditions, rank, currency1,
                                          currency2, true, PriceRows::Each, commodityRange, 0);
    return "from Cat_PartDesc pdk cross join " + prices +
           "p cross join Cat_PartInfo pi cross join Cat_BorgAccount ba cross join Mfr m cross join Supplier s cross "
           "join Commodity c where " +
           described + walkedListing(organization, langCode) +
           "and p.PartID = pdk.PartID group by pdk.ShortDesc, pdk.PartID " + walkedPage();
}

// PostgreSQL's form of the walk carrying every column: the description rows in page order, each joined
// to its part, listing, manufacturer, supplier and commodity by look-ups (the statement runs without hash
// and merge joins) and laterally to its part's row of the price table, which has none when no price
// qualifies. A row whose part has no price meeting the search's conditions is passed over by one index
// look-up first. Rows of one part with the same text would be one group of SQLite's walk: here the first
// by key stands for them.
std::string CatStatementWriter::lateralWalk(std::int32_t organization, std::string& fromList, std::string& hints,
                                            std::string& conditions, std::string& rank, const std::string& currency1,
                                            const std::string& currency2, const std::string& langCode,
                                            const std::string& commodityRange, std::int32_t ownSupplier) {
    const std::string described = walkedDescriptions(langCode, ownSupplier);
    const std::string early =
        "exists (select 1 from Cat_Price price where price.isCurrent = 1 and "
        "price.isSearchable = 1 " +
        conditions + " and price.PartID = pdk.PartID offset 0) ";
    std::string partPrices = conditions + " and price.PartID = pdk.PartID ";
    const std::string prices = priceTable(std::to_string(organization), fromList, hints, partPrices, rank, currency1,
                                          currency2, true, PriceRows::PerPart, commodityRange, 0);
    return "from Cat_PartDesc pdk cross join Cat_PartInfo pi cross join Cat_BorgAccount ba cross join Mfr m cross "
           "join Supplier s cross join Commodity c cross join lateral " +
           prices + "p where " + described + "and " + early + walkedListing(organization, langCode) +
           "and not exists (select 1 from Cat_PartDesc pdd where pdd.PartID = pdk.PartID and pdd.ShortDesc = "
           "pdk.ShortDesc and pdd.PartDescID < pdk.PartDescID and " +
           walkedDescriptions(langCode, ownSupplier, "pdd") + ") " + walkedPage();
}

// PostgreSQL plans a join of the walk's tables over every part, and joins a sub-query's small tables
// by hashes it builds again for every row. Walking the description index alone, with each test a
// sub-query per row ("offset 0" keeps it so) that reaches one table by an index look-up and asks the
// next as a sub-query of its own, it stops after the page. The tests are the list's joins and its
// price table, nested: the part with its commodity and manufacturer, and an account of its supplier
// at the organization under which the row is the description shown; a price meeting the search's
// conditions (they name the price only) in a price catalogue of an account of its supplier at the
// organization, not removed, shown by the commodity filter, in the chosen currency. A row whose part
// has no price meeting the conditions is passed over by one index look-up before the costly tests.
std::string CatStatementWriter::walkTests(std::int32_t organization, const std::string& conditions,
                                          const std::string& currency1, const std::string& currency2,
                                          const std::string& description, const std::string& commodityRange) {
    const std::string borg = numberParam("BorgID", organization);
    const std::string price =
        "(select 1 from Cat_Price price where price.isCurrent = 1 and price.isSearchable = 1 " + conditions;
    const std::string listed =
        "exists (select 1 from Cat_PartInfo pi where pi.PartID = pdk.PartID and pi.IsObsolete = 0" +
        oemErpFilter(organization) +
        " and exists (select 1 from Commodity c where c.CommodityID = pi.CommodityID offset 0) and exists (select 1 "
        "from Mfr m where m.MfrID = pi.MfrID offset 0) and exists (select 1 from Cat_BorgAccount ba where ba.BorgID "
        "= " +
        borg +
        " and ba.SupplierID = pi.SupplierID and exists (select 1 from Supplier s where s.SupplierID = ba.SupplierID "
        "offset 0) and pdk.ShortDesc = " +
        description + "offset 0) offset 0) ";
    const std::string priced =
        "exists " + price + "and exists (select 1 from Cat_BorgAccount ba where ba.BorgID = " + borg +
        " and ba.SupplierID = price.SupplierID and exists (select 1 from Cat_SupplierPrice sp where sp.PriceCatalogID "
        "= price.PriceCatalogID and sp.SupplierAccountID = ba.SupplierAccountID offset 0) and " +
        notRemoved() + commodityFilterCondition(std::to_string(organization), commodityRange) +
        currencyCondition(currency1, currency2) + "offset 0) offset 0) ";
    return "exists " + price + "offset 0) and " + listed + "and " + priced;
}

// The prices are counted whether current or not: the count then reads the index of the conditions alone
// (a supplier's or a commodity range's), not the thousands of price rows it finds, which took longer
// than the walk the count decides on.
std::string CatStatementWriter::pageFirstProbe(std::int32_t organization, const std::string& langCode,
                                               const std::string& priceConditions, std::int32_t enough) {
    const std::string lang = quotedParam("LangCode", langCode);
    return "select case when exists (select 1 from Cat_PartDescCoverage every, Cat_PartDescCoverage lang where "
           "every.LangKey = '' and (lang.LangKey = lower(" +
           lang + ") or lang.LangKey = lower(" + defaultLanguageLiteral() +
           ")) and lang.Parts = every.Parts) and (select count(*) from (select 1 from Cat_Price price where 1 = 1 " +
           priceConditions + d_.LimitClause(enough) + ") enough) >= " + std::to_string(enough) +
           " then 1 else 0 end, (select count(*) from Cat_PriceSupplierOther where Prices = 0) " +
           sharedAccounts(organization);
}

// The probe's third column: 1 when a supplier has two accounts at the organization, else 0.
std::string CatStatementWriter::sharedAccounts(std::int32_t organization) {
    return ", (select count(*) from (select 1 from Cat_BorgAccount where BorgID = " +
           numberParam("BorgID", organization) + " group by SupplierID having count(*) > 1 " + d_.LimitClause(1) +
           ") shared) ";
}

void CatStatementWriter::addPartInfo(std::string& fromList, std::string& hints, bool& added) const {
    if (!added) fromList = d_.FromClause("Cat_PartInfo", "pi", fromList, hints, 1);
    added = true;
}

std::string CatStatementWriter::orderablePriceTable() {
    const std::string borg = d_.BindMarker("BorgID", counter_);
    std::string fromList, hints, rank;
    std::string conditions = "and price.PartID = " + d_.BindMarker("PartID", counter_) + " ";
    return makePriceTable(borg, fromList, hints, conditions, rank, "", "", true, true, "", 0);
}

std::string CatStatementWriter::orderableTest(const std::string& priceTable) {
    return "from Cat_PartInfo pi where pi.PartID = " + d_.BindMarker("PartID", counter_) + " and exists " + priceTable;
}

}  // namespace kx::db
