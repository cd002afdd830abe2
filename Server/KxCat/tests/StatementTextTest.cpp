// The catalogue's statement texts without a database: the dialect fragments of the four database kinds
// (SQL Server and Oracle exactly as the product writes them), the tokeniser, and the builders' texts.
#include <gtest/gtest.h>

#include <thread>

#include "Database/procedures/CatSqlDialect.h"
#include "Database/procedures/CatStatementWriter.h"
#include "Platform/com/ComError.h"

namespace kx::db {
namespace {

// The kinds are the four named here. FragmentsByKind also passes 0, which none of them is, to pin
// what the dialect writes for a kind it doesn't know.
constexpr std::int32_t kSql = kCatSqlServer, kOra = kCatOracle, kLite = kCatSQLite, kPg = kCatPostgreSQL;

// The fragments are glued into statements as they stand, so most carry their own trailing blank,
// and one a kind doesn't have is an empty string. A row limit is written as top or as limit, never
// as both, and Oracle and the unknown kind write neither.
TEST(CatSqlDialect, FragmentsByKind) {
    struct Case {
        std::int32_t kind;
        std::string nullFunction, upper, upperColumn, top, limit, fromDual, equalsAny;
        // What ExecutionMode answers for 1 and for 0. The numbers are the modes CatStatementWriter
        // takes: 1 writes values into the text, 2 writes @ markers, 3 writes Oracle's numbered
        // markers. Of these rows only SQL Server's answer depends on the argument.
        std::int32_t literalMode, boundMode;
    };
    for (const Case& c : {
             Case{kSql, "IsNull", "v", "Name", "top 5 ", "", "", "= any ", 1, 2},
             Case{kOra, "NVL", "NLS_UPPER(v)", "NameUpper", "", "", "from dual ", "= any ", 3, 3},
             Case{kLite, "coalesce", "upper(v)", "Name", "", "limit 5 ", "", "in ", 2, 2},
             Case{kPg, "coalesce", "upper(v)", "Name", "", "limit 5 ", "", "in ", 2, 2},
             Case{0, "unknown", "v", "Name", "", "", "unknown ", "= any ", 1, 1},
         }) {
        const CatSqlDialect d(c.kind);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(d.NullFunction(), c.nullFunction);
        EXPECT_EQ(d.UpperValue("v"), c.upper);
        EXPECT_EQ(d.UpperColumn("Name"), c.upperColumn);
        EXPECT_EQ(d.TopClause(5), c.top);
        EXPECT_EQ(d.LimitClause(5), c.limit);
        EXPECT_EQ(d.FromDual(), c.fromDual);
        EXPECT_EQ(d.EqualsAny(), c.equalsAny);
        EXPECT_EQ(d.ExecutionMode(1), c.literalMode);
        EXPECT_EQ(d.ExecutionMode(0), c.boundMode);
    }
}

TEST(CatSqlDialect, MarkersCaseExpressionsAndJoins) {
    const CatSqlDialect sql(kSql), ora(kOra), pg(kPg);
    // BindMarker counts up before it writes: from 0, Oracle's first marker gets 1 and reads
    // :ZPartIDZ1Z. The @ markers carry no number, so the same name yields the same marker however
    // often it is used.
    std::int32_t counter = 0;
    EXPECT_EQ(ora.BindMarker("PartID", counter), ":ZPartIDZ1Z");
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(sql.BindMarker("PartID", counter), "@PartID");
    EXPECT_EQ(pg.BindMarker("PartID", counter), "@PartID");
    EXPECT_EQ(counter, 1) << "only Oracle markers count";

    // Each call takes the text built so far and extends it. The two blanks before else are the
    // when part's trailing one and the else part's leading one; the comparison is exact, so they
    // count. Oracle's decode lists value and result in pairs, then the default.
    EXPECT_EQ(sql.CaseEnd(sql.CaseWhen(sql.CaseStart("x"), "1", "2"), "3"), "case x when 1 then 2  else 3 end ");
    EXPECT_EQ(ora.CaseEnd(ora.CaseWhen(ora.CaseStart("x"), "1", "2"), "3"), "decode(x, 1, 2, 3) ");
    EXPECT_EQ(pg.CaseEnd(pg.CaseWhen(pg.CaseStart("x"), "1", "2"), "3"), "case x when 1 then 2  else 3 end ");
    EXPECT_EQ(sql.JoinCondition("a", "b", "c = 1"), "a = b and c = 1");
    // In Oracle (+) marks b as the optional side of an outer join: rows of a without a partner
    // stay, with NULLs for b.
    EXPECT_EQ(ora.JoinCondition("a", "b", ""), "a = b (+) ");
}

// FromClause returns the list extended by one table and appends that table's join hint to the
// hints argument. Both happen for SQL Server and SQLite too, though of these three kinds only
// Oracle's QueryHint puts the hints into the statement.
TEST(CatSqlDialect, FromListsAndHints) {
    for (const std::int32_t kind : {kSql, kOra, kLite}) {
        const CatSqlDialect d(kind);
        std::string hints = "kept ";
        // An empty list so far makes this the first table, which starts with from; later tables
        // are added after a comma. The last argument is the join method: 3 gives USE_HASH here,
        // and 7 falls back to USE_NL.
        const std::string first = d.FromClause("Cat_PartInfo", "p", "", hints, 3);
        EXPECT_EQ(first, "from Cat_PartInfo p ");
        EXPECT_EQ(hints, "kept ") << "the first table gets no join hint";
        EXPECT_EQ(d.FromClause("Cat_Price", "price", first, hints, 3), "from Cat_PartInfo p , Cat_Price price ");
        EXPECT_EQ(hints, "kept USE_HASH(price) ");
        d.FromClause("Mfr", "m", first, hints, 7);
        EXPECT_EQ(hints, "kept USE_HASH(price) USE_NL(m) ") << "an unknown join method is a nested loop";
    }
    const CatSqlDialect ora(kOra), sql(kSql), lite(kLite), oraFree(kOra, false), sqlFree(kSql, false);
    // The second argument is the place in the statement: 1 right after select, where Oracle reads
    // its hint comment, and 0 at the end, where SQL Server takes its option clause. Each answers
    // with an empty string at the other's place. The join order is forced only if both the call
    // and the dialect's constructor ask for it.
    EXPECT_EQ(ora.QueryHint(1, 1, "USE_NL(price) "), "/*+ ORDERED USE_NL(price) */ ");
    EXPECT_EQ(oraFree.QueryHint(1, 1, "USE_NL(price) "), "/*+ USE_NL(price) */ ");
    EXPECT_EQ(ora.QueryHint(1, 0, "x"), "");
    EXPECT_EQ(sql.QueryHint(1, 0, ""), "option (loop join , force order, maxdop 1 ) ");
    EXPECT_EQ(sql.QueryHint(0, 0, ""), "option (loop join ) ");
    EXPECT_EQ(sqlFree.QueryHint(1, 0, ""), "option (loop join ) ");
    EXPECT_EQ(sql.QueryHint(1, 1, "x"), "");
    EXPECT_EQ(lite.QueryHint(1, 0, "x") + lite.QueryHint(1, 1, "x"), "") << "no hints where the kind has none";
    // For Oracle the hint is appended to the text passed in. SQL Server returns an empty string,
    // without that text.
    EXPECT_EQ(ora.IndexHint("pi", "ixCat_PI_PartID", "a "), "a INDEX(pi ixCat_PI_PartID) ");
    EXPECT_EQ(sql.IndexHint("pi", "ixCat_PI_PartID", "a "), "");
}

TEST(CatSqlDialect, LikeClauses) {
    struct Case {
        std::int32_t kind;
        // A value that is a marker stays in the clause, and the pattern is what gets bound to it.
        // Otherwise the pattern itself is written into the clause as a quoted literal, with its
        // quotes doubled.
        std::string value, pattern;  // as given
        bool prefix;
        // Wildcards the user typed are made literal, by brackets on SQL Server and by a backslash
        // elsewhere, while * becomes %. With prefix set each word also gets a closing %. So ab_c*
        // turns into ab[_]c* , then ab[_]c%, then ab[_]c%%, and the two blanks in "red  pen"
        // shrink to one.
        std::string expectedPattern, expectedText;
    };
    for (const Case& c : {
             Case{kSql, "ab_c*", "ab_c*", true, "ab[_]c%%", "p.PartNum like 'ab[_]c%%' "},
             Case{kOra, "ab_c*", "ab_c*", true, "ab\\_c%%", "p.PartNum like NLS_UPPER('ab\\_c%%') escape '\\' "},
             Case{kSql, "@PartNum", "red  pen", true, "red% pen%", "p.PartNum like @PartNum "},
             Case{kSql, "@PartNum", "[a]%", false, "[[]a][%]", "p.PartNum like @PartNum "},
             Case{kSql, "it's", "it's", false, "it''s", "p.PartNum like 'it''s' "},
             Case{kLite, "@PartNum", "a\\b%c_d*", true, "a\\\\b\\%c\\_d%%", "p.PartNum LIKE +@PartNum ESCAPE '\\' "},
             Case{kPg, "@PartNum", "x", true, "x%",
                  "LOWER(p.PartNum COLLATE \"C\") LIKE LOWER(CAST(@PartNum AS TEXT) COLLATE \"C\") ESCAPE '\\' "},
         }) {
        const CatSqlDialect d(c.kind);
        // LikeClause rewrites the pattern in place, so it works on copies of the constant case,
        // and the pattern is compared only after the call.
        std::string value = c.value, pattern = c.pattern;
        EXPECT_EQ(d.LikeClause("p.PartNum", value, pattern, c.prefix), c.expectedText) << c.pattern;
        EXPECT_EQ(pattern, c.expectedPattern) << c.pattern;
    }
}

TEST(CatSqlDialect, SubqueriesOverOneRowAndSortKeys) {
    const CatSqlDialect sql(kSql), ora(kOra), lite(kLite), pg(kPg);
    // Both are outputs, filled with x beforehand to show that AnySubquery replaces their content
    // and doesn't append to it.
    std::string from = "x", extra = "x";
    // SQL Server joins the subquery as a derived table, so the caller must add the returned from
    // text to its own list or the alias cMin1 is unknown. Oracle and SQLite compare with the
    // subquery directly and hand back an empty from.
    EXPECT_EQ(sql.AnySubquery("S", "cMin1", "cfsb.RNum =", "minRNum", from, extra), "and cfsb.RNum = cMin1.minRNum ");
    EXPECT_EQ(from, "from (S) cMin1 ");
    EXPECT_EQ(extra, "");
    EXPECT_EQ(ora.AnySubquery("S", "cMin1", "cfsb.RNum =", "minRNum", from, extra), "and cfsb.RNum = any (S) ");
    EXPECT_EQ(from, "");
    EXPECT_EQ(lite.AnySubquery("S", "cMin1", "cfsb.RNum =", "minRNum", from, extra), "and cfsb.RNum = (S) ");
    // Both forms hold when the subquery finds no row at all: a part without an entry in the table
    // counts as all zero.
    EXPECT_EQ(sql.AllZero("b.X", "from T b where b.K = 1"), "0 = all (select b.X from T b where b.K = 1) ");
    EXPECT_EQ(pg.AllZero("b.X", "from T b where b.K = 1"),
              "not exists (select b.X from T b where b.K = 1 and b.X <> 0) ");
    EXPECT_EQ(sql.AnyOfOneRow() + lite.AnyOfOneRow(), "any ");
    // SQL Server and SQLite treat NULL as the lowest value: first when ascending, last when
    // descending. PostgreSQL treats it as the highest, so its keys must say where NULLs go to give
    // the same order.
    EXPECT_EQ(sql.SortKey("Rank", true), "Rank DESC");
    EXPECT_EQ(lite.SortKey("Rank", true), "Rank DESC") << "SQLite sorts NULLs as SQL Server does";
    EXPECT_EQ(pg.SortKey("Rank", true), "Rank DESC NULLS LAST");
    EXPECT_EQ(pg.SortKey("ShortDesc", false), "ShortDesc NULLS FIRST");
}

// Blanks separate tokens and are dropped, while each special character is a token of its own even
// without blanks around it. The suffix goes on every token, the special ones included, so "(x"
// with * gives (* and x*.
TEST(CatSqlDialect, Tokenizer) {
    struct Case {
        std::string text, special, suffix;
        std::vector<std::string> tokens;
    };
    for (const Case& c : {
             Case{"red  pen", "", "%", {"red%", "pen%"}},
             Case{" \t ", "", "", {}},
             Case{"", "", "", {}},
             Case{"a(b) c", "()", "", {"a", "(", "b", ")", "c"}},
             Case{"(x", "(", "*", {"(*", "x*"}},
         }) {
        std::string text = c.text;
        EXPECT_EQ(Tokenize(text, c.special, c.suffix), c.tokens) << c.text;
    }
    std::string token;
    // The result is the position, counted from 1, where the next token starts: 4 for the c in "ab
    // cd", 3 for the bracket in "ab(". It is 0 when nothing follows, which ends a caller's loop.
    EXPECT_EQ(NextToken("ab cd", "", token, ""), 4);
    EXPECT_EQ(token, "ab");
    EXPECT_EQ(NextToken("ab(", "(", token, "%"), 3);
    EXPECT_EQ(token, "ab%");
    EXPECT_EQ(NextToken("ab", "", token, ""), 0);
}

// Holds a statement writer together with the dialect and marker counter it is built from, so a
// test can make one in a single line. The default mode 2 writes @ markers, and the settings are
// the default ones.
class Writer {
public:
    explicit Writer(std::int32_t kind, std::int32_t mode = 2) : dialect_(kind), writer_(dialect_, mode, counter_, {}) {}
    CatStatementWriter& operator*() { return writer_; }
    CatStatementWriter* operator->() { return &writer_; }
    // Members are initialised in the order they are declared. The counter and the dialect must
    // stay above writer_, whose constructor is given both.
    std::int32_t counter_ = 0;

private:
    CatSqlDialect dialect_;
    CatStatementWriter writer_;
};

// Mode 1 puts the value into the text, quoted with inner quotes doubled, or bare for numbers.
// Modes 2 and 3 put a marker there, so the text doesn't show the value.
TEST(CatStatementWriter, ValueFunctionsByMode) {
    Writer literal(kSql, 1), bound(kSql, 2), oracle(kOra, 3), pg(kPg, 2);
    EXPECT_EQ(literal->quotedParam("LangCode", "en"), "'en'");
    EXPECT_EQ(literal->quotedParam("LangCode", "it's"), "'it''s'");
    EXPECT_EQ(literal->numberParam("PartID", 7), "7");
    // textParam writes its text without quotes in literal mode, which is why it accepts nothing
    // but a whole number there.
    EXPECT_EQ(literal->textParam("PartNum", "42"), "42");
    EXPECT_THROW(literal->textParam("PartNum", "1 or 1=1"), ComError) << "literal text is whole numbers only";
    EXPECT_EQ(bound->quotedParam("LangCode", "en"), "@LangCode");
    EXPECT_EQ(oracle->quotedParam("LangCode", "en"), ":ZLangCodeZ1Z");
    EXPECT_EQ(oracle->quotedParam("LangCode", "en"), ":ZLangCodeZ2Z");
    // The counter is shared by all value functions of a writer, so this marker gets 3 after the
    // two quotedParam calls, although its name is new.
    EXPECT_EQ(oracle->upperQuotedParam("UOM", "ea"), "NLS_UPPER(:ZUOMZ3Z)");
    EXPECT_EQ(bound->upperQuotedParam("UOM", "ea"), "@UOM");
    EXPECT_EQ(pg->upperQuotedParam("UOM", "ea"), "upper(@UOM)");
}

TEST(CatStatementWriter, CurrencyChoiceAndPriceTable) {
    Writer sql(kSql);
    std::string from, hints, conditions = "and price.SupplierID = @SupplierID", rank;
    const std::string table = sql->makePriceTable("12", from, hints, conditions, rank, "EUR", "USD", true, false,
                                                  "and price.LNum = @LNum ", 0);
    // Picks one currency per part. The inner case turns the two search currencies into their
    // search values, min keeps the lowest, and the outer case turns that back into its currency. A
    // part priced in both gets the currency with the smaller value; a part priced in neither gets
    // the lowest of its currency codes.
    const std::string choice =
        "case min(case price1.CurrencyCode when @SearchCurrency1 then @SearchVal1 when @SearchCurrency2 then "
        "@SearchVal2  else price1.CurrencyCode end ) when @SearchVal1 then @SearchCurrency1 when @SearchVal2 then "
        "@SearchCurrency2  else min(case price1.CurrencyCode when @SearchCurrency1 then @SearchVal1 when "
        "@SearchCurrency2 then @SearchVal2  else price1.CurrencyCode end ) end ";
    // The two IsNull terms look up a filter range for supplier 0 and for the price's own supplier,
    // and a price stays if their sum is above 0. The lowest RNum not below price.LNum picks the
    // range, then LNum <= price.LNum checks that it really covers the number. With ranges 10 to 20
    // and 30 to 40, the number 25 picks the second, fails the check and counts as 0.
    EXPECT_EQ(table,
              "(select min(price.UnitPrice) as UnitPrice, max(0 ) as Rank, price.partID, min(price.CurrencyCode) as "
              "CurrencyCode from Cat_Price price , Cat_SupplierPrice sp , Cat_BorgAccount ba where ba.SupplierID = "
              "price.SupplierID and price.isCurrent = 1 and price.isSearchable = 1 and 0 = all (select bpi.IsRemoved "
              "from Cat_BuyerPartInfo bpi where bpi.PartId = price.PartId and bpi.BuyerCatId = ba.BuyerCatId) and "
              "sp.PriceCatalogID = price.PriceCatalogID and ba.SupplierAccountID = sp.SupplierAccountID and "
              "ba.BorgID = @BorgID and price.SupplierID = @SupplierID and 0 < any (select IsNull((select include "
              "from (select min(cf1.RNum) as minRNum from Cat_CommFilterImpl cf1 where cf1.BorgID = @BorgID and "
              "cf1.RNum >= price.LNum and cf1.SupplierID = 0 ) cMin2 , Cat_CommFilterImpl cfb where cfb.BorgID = "
              "@BorgID and cfb.SupplierID = 0 and cfb.LNum <= price.LNum and cfb.RNum >= price.LNum and cfb.RNum = "
              "cMin2.minRNum and price.LNum = @LNum ) , 0) + IsNull((select include from (select min(cf1.RNum) as "
              "minRNum from Cat_CommFilterImpl cf1 where cf1.BorgID = @BorgID and cf1.RNum >= price.LNum and "
              "cf1.SupplierID = ba.SupplierID ) cMin1 , Cat_CommFilterImpl cfsb where cfsb.BorgID = @BorgID and "
              "cfsb.SupplierID = ba.SupplierID and cfsb.LNum <= price.LNum and cfsb.RNum >= price.LNum and "
              "cfsb.RNum = cMin1.minRNum and price.LNum = @LNum ) , 0) ) and price.CurrencyCode = any (select " +
                  choice +
                  "as CurrencyCode from Cat_Price price1, Cat_SupplierPrice sp where price1.PriceCatalogID = "
                  "sp.PriceCatalogID and sp.SupplierAccountID = ba.SupplierAccountID and price1.PartID = "
                  "price.PartID ) group by price.PartID ) ");
    // The empty rank passed in comes back as a constant 0, the same text that stands in max(0 ) as
    // Rank above.
    EXPECT_EQ(rank, "0 ");
}

// Sort order 9 is not a known one, so the statements sort by ShortDesc. The limit of 500 comes
// from the default settings. The kinds that write limit also sort by PartID, which settles the
// order of parts with equal descriptions, so the cut falls at the same place each time.
TEST(CatStatementWriter, SearchStatementEndsByKind) {
    struct Case {
        std::int32_t kind;
        std::string begins, ends;
    };
    for (const Case& c : {
             Case{kSql, "select top 500 pi.PartID as PartID, ",
                  "order by ShortDesc option (loop join , force order, maxdop 1 ) "},
             Case{kOra, "select /*+ ORDERED USE_NL(pi) USE_NL(ba) USE_NL(m) USE_NL(s) USE_NL(c) */ pi.PartID",
                  "<> 'HLVY')order by ShortDesc "},
             Case{kLite, "select pi.PartID as PartID, ", "<> 'HLVY') order by ShortDesc, PartID limit 500 "},
             Case{kPg, "select pi.PartID as PartID, ", "order by ShortDesc NULLS FIRST, PartID limit 500 "},
         }) {
        Writer w(c.kind, c.kind == kOra ? 3 : 2);
        const std::string text = w->makeSearchStatement(12, "", "", "", "", 9, "", "", "USD", "en", "");
        EXPECT_TRUE(text.starts_with(c.begins)) << text;
        EXPECT_TRUE(text.ends_with(c.ends)) << text;
    }
    Writer sql(kSql);
    const std::string text = sql->makeSearchStatement(12, "", "", "", "", 0, "", "", "USD", "en", "");
    // The four characters HLVY at the start of MaterialGroup mark parts that need an entry for the
    // organization's SetID. A NULL group is read as NOTHV, whose first four letters are NOTH, so
    // the part passes by the other branch; without ISNULL both comparisons would be unknown and
    // the part would be lost.
    EXPECT_NE(text.find("SUBSTRING(ISNULL(pi.MaterialGroup, 'NOTHV'), 1, 4) = 'HLVY' AND EXISTS (SELECT SetID FROM "
                        "KxHvCat_PartInfo WHERE PartID = pi.PartID AND SetID = (SELECT SetID FROM KxHvBUSetIDXRef, "
                        "Borg WHERE BorgName = Business_Unit And BorgID = @BorgID AND Chartfield = 'KxHvItem')))"),
              std::string::npos);
    // A price already in the display currency is taken as it is. Any other is multiplied by the
    // organization's snapshot rate, so 10 at a rate of 1.5 shows as 15; with no rate row the
    // subquery gives NULL.
    EXPECT_NE(text.find("case price.CurrencyCode when @DisplayCurrency then price.UnitPrice  else (select "
                        "price.UnitPrice * bcs.ConversionRate from BorgCurrencySnapshot bcs where bcs.BorgID = "
                        "@BorgID and bcs.FromCurrencyCode = price.CurrencyCode and bcs.ToCurrencyCode = "
                        "@DisplayCurrency)  end as DisplayUnitPrice, @DisplayCurrency as DisplayCurrencyCode"),
              std::string::npos);
    EXPECT_TRUE(
        text.ends_with("and pi.IsObsolete = 0 and ((SUBSTRING(ISNULL(pi.MaterialGroup, 'NOTHV'), 1, 4) = "
                       "'HLVY' AND EXISTS (SELECT SetID FROM KxHvCat_PartInfo WHERE PartID = pi.PartID AND "
                       "SetID = (SELECT SetID FROM KxHvBUSetIDXRef, Borg WHERE BorgName = Business_Unit And "
                       "BorgID = @BorgID AND Chartfield = 'KxHvItem'))) OR SUBSTRING(ISNULL(pi.MaterialGroup, "
                       "'NOTHV'), 1, 4) <> 'HLVY')option (loop join , force order, maxdop 1 ) "))
        << "sort order 0 writes no order by";
}

// A bound search's text is kept by what it depends on: each shape below differs from the first in one thing
// its text depends on, and written again in turns (so that each is found among the others kept) it reads as
// first written, each on a thread of its own as callers' sessions are. Values bound as markers leave the text
// alone; an Oracle text numbers its markers on, so it is written each time.
TEST(CatStatementWriter, KeptSearchTextsAreThoseWrittenAfresh) {
    // The arguments of one search. The defaults are the first shape, and the others state only
    // what they change.
    struct Shape {
        std::int32_t kind = kLite;
        bool forceOrder = true, criterionFirst = false;
        CatStatementWriter::Settings settings;
        std::int32_t sortOrder = 1;
        std::string currency1 = "USD", currency2, from, conditions = "and price.SupplierID = @SupplierID ";
        std::string rank, range, pagePrices;
    };
    const auto with = [](auto change) {
        Shape shape;
        change(shape);
        return shape;
    };
    // Where a shape changes two things, a neighbour shares one of them: the two SQL Server shapes
    // differ only in forceOrder, and the two with a from text only in criterionFirst.
    const std::vector<Shape> shapes = {
        {},
        with([](Shape& s) { s.kind = kPg; }),
        with([](Shape& s) { s.kind = kSql; }),
        with([](Shape& s) { s.kind = kSql, s.forceOrder = false; }),
        with([](Shape& s) { s.criterionFirst = true, s.from = "from Cat_PartNum pn "; }),
        with([](Shape& s) { s.from = "from Cat_PartNum pn "; }),
        with([](Shape& s) { s.settings.searchMaxRecords = 20; }),
        with([](Shape& s) { s.settings.defaultLanguage = "DE"; }),
        with([](Shape& s) { s.sortOrder = 0; }),
        with([](Shape& s) { s.currency1 = ""; }),
        with([](Shape& s) { s.currency2 = "EUR"; }),
        with([](Shape& s) { s.conditions = "and price.SupplierID = @SupplierID and price.LNum = @LNum "; }),
        with([](Shape& s) { s.rank = "fts.Rank"; }),
        with([](Shape& s) { s.range = "and price.LNum = @LNum "; }),
        with([](Shape& s) { s.pagePrices = "(select 1 as PartID) "; }),
        with([](Shape& s) {
            // The condition's text moves from one argument to the next. Joined end to end, the
            // arguments read the same as the first shape's, so a key that didn't keep them apart
            // would return the wrong text.
            s.conditions = "";
            s.rank = "and price.SupplierID = @SupplierID ";
        }),
    };
    // Dialect, counter and writer are new on each call, so a text can be found again only if it is
    // kept outside the writer.
    const auto write = [](const Shape& shape, std::int32_t organization, const std::string& display) {
        const CatSqlDialect dialect(shape.kind, shape.forceOrder);
        std::int32_t counter = 0;
        CatStatementWriter w(dialect, 2, counter, shape.settings);
        // This must come before makeSearchStatement, as it changes the statement that call writes.
        if (shape.criterionFirst) w.joinCriterionFirst();
        return w.makeSearchStatement(organization, shape.from, "", shape.conditions, shape.rank, shape.sortOrder,
                                     shape.currency1, shape.currency2, display, "en", shape.range, shape.pagePrices);
    };
    std::vector<std::string> fresh;
    // Each thread is joined before the next one starts, so push_back needs no lock and fresh has
    // the order of shapes. Anything kept per thread starts out empty in each.
    for (const Shape& shape : shapes) std::thread([&] { fresh.push_back(write(shape, 12, "USD")); }).join();
    // If two shapes had the same text, a mix-up between them would go unnoticed in the passes
    // below.
    for (std::size_t i = 0; i < fresh.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(fresh[i], fresh[j]) << "shapes " << i << " and " << j;
    // These calls share one thread. The first pass writes all shapes, the second asks for them
    // again with organization 13 and display currency EUR; both are bound values, so the texts
    // must not change.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_EQ(write(shapes[i], 12 + pass, pass == 0 ? "USD" : "EUR"), fresh[i]) << "shape " << i;

    Writer ora(kOra, 3);
    const std::string first = ora->makeSearchStatement(12, "", "", "", "", 1, "", "", "USD", "en", "");
    EXPECT_NE(ora->makeSearchStatement(12, "", "", "", "", 1, "", "", "USD", "en", ""), first)
        << "the second text's markers are numbered after the first's";
}

// Orders 1 to 7 each have their own column, and only rank sorts downwards, best match first. 0
// means unsorted, and the unknown values 9 and -1 fall back to the description.
TEST(CatStatementWriter, SortOrders) {
    const CatSqlDialect d(kSql);
    std::int32_t counter = 0;
    const CatStatementWriter w(d, 2, counter, {});
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, ""},
        {1, "order by ShortDesc "},
        {2, "order by MfrName "},
        {3, "order by MfrPartNum "},
        {4, "order by SupplierName "},
        {5, "order by SupplierPartNum, SupplierPartNumExt "},
        {6, "order by UnitPrice "},
        {7, "order by Rank DESC "},
        {9, "order by ShortDesc "},
        {-1, "order by ShortDesc "},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(w.sortOrder(value), text) << value;
}

TEST(CatStatementWriter, OrderabilityTest) {
    Writer sql(kSql), ora(kOra, 3);
    const std::string table =
        sql->makePriceTable("@BorgID", *std::make_unique<std::string>(), *std::make_unique<std::string>(),
                            *std::make_unique<std::string>("and price.PartID = @PartID "),
                            *std::make_unique<std::string>(), "", "", true, true, "", 0);
    // orderablePriceTable must give the same table as the call spelled out above. The texts can be
    // compared whole because SQL Server's markers carry no numbers.
    const std::string test = sql->orderableTest(sql->orderablePriceTable());
    EXPECT_EQ(test, "from Cat_PartInfo pi where pi.PartID = @PartID and exists " + table);
    // exists only asks whether there is a row, so the table selects 1 and needs neither prices nor
    // grouping.
    EXPECT_TRUE(table.starts_with("(select 1 from Cat_Price price")) << table;
    EXPECT_EQ(table.find("group by"), std::string::npos);
    const std::string oracle = ora->orderableTest(ora->orderablePriceTable());
    // The price table is an argument and so is written first. Seven markers are taken by the time
    // the part's own is written, which makes it number 8 although it comes first in the text.
    EXPECT_TRUE(oracle.starts_with("from Cat_PartInfo pi where pi.PartID = :ZPartIDZ8Z and exists (select /*+ ORDERED"))
        << oracle;
}

}  // namespace
}  // namespace kx::db
