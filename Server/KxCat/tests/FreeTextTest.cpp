// Keyword expressions in the full-text language of each database kind: the operators, written as words
// or signs after a blank, phrases and prefix words, the operators dropped where none is expected, and
// the full-text query around a translation, on SQL Server and Oracle exactly as the product writes it.
#include <gtest/gtest.h>

#include "Database/procedures/CatFreeText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// Short names for the four database kinds, so that one expression can stand in several table rows
// that differ only in the kind and in the text expected for it. translated() and
// BuildFullTextQuery take a kind through CatSqlDialect.
constexpr std::int32_t kSql = kCatSqlServer, kOra = kCatOracle, kLite = kCatSQLite, kPg = kCatPostgreSQL;

// The word inside `depth` pairs of parentheses.
std::string nested(int depth, const std::string& word) {
    // The depth must not be negative, since the cast would turn it into a huge count. nested(2,
    // "oak") gives "((oak))".
    return std::string(static_cast<std::size_t>(depth), '(') + word + std::string(static_cast<std::size_t>(depth), ')');
}

// Returns the translated text alone and lets the token list go; QueriesAroundTheTranslation is
// where tokens are counted. A ComError from the parser passes through to the caller, which the
// refusal tests rely on.
std::string translated(std::int32_t kind, std::string expression, std::int32_t type) {
    std::vector<std::string> tokens;
    return ParseFreeTextExpression(CatSqlDialect(kind), expression, type, tokens);
}

// Each row gives the kind, the expression as typed, the search type and the exact text. Type 3
// leaves words as they are and type 2 makes each word a prefix. Type 1 asks for inflected forms,
// written formsof on SQL Server and "$" on Oracle, while the SQLite row for "pen" gets the same
// prefix as type 2.
TEST(FreeText, ExpressionsByKind) {
    struct Case {
        std::int32_t kind;
        std::string expression;
        std::int32_t type;
        std::string text;
    };
    // Two words side by side are joined by an "and", so "Red pen" becomes "red and pen". Oracle
    // and SQLite have "not" as an operator between two operands, so "& !" shrinks to a single
    // "not" there. The PostgreSQL row leaves "~" out because near unfolds into a long list of
    // alternatives, which has its own test.
    const std::string example = "Red pen & !blue | (ink ~ cap)";
    for (const Case& c : {
             Case{kSql, example, 3, "red and pen and not blue or (ink near cap )"},
             Case{kSql, example, 1,
                  "formsof(inflectional, red) and formsof(inflectional, pen) and not formsof(inflectional, blue) or "
                  "(formsof(inflectional, ink) near formsof(inflectional, cap) )"},
             Case{kOra, example, 3, R"("red" and "pen" not "blue" or ("ink" near "cap" ))"},
             Case{kOra, example, 1, R"("$red" and "$pen" not "$blue" or ("$ink" near "$cap" ))"},
             Case{kLite, example, 3, R"("red" AND "pen" NOT "blue" OR ( NEAR("ink" "cap", 10) ))"},
             Case{kPg, "Red pen & !blue | (ink cap)", 3, "'red' & 'pen' & ! 'blue' | ( 'ink' & 'cap' )"},
             // Prefix words: "*" on SQL Server whatever the type, where the user typed it on Oracle.
             Case{kSql, "pen*", 3, R"("pen*")"},
             Case{kSql, "pe*n", 1, R"("pe*")"},
             Case{kSql, "pen", 2, R"("pen*")"},
             Case{kOra, "pe*n", 3, R"("pe%n")"},
             Case{kOra, "pen", 2, R"("pen%")"},
             Case{kLite, "pe*n ink", 3, R"("pe"* AND "ink")"},
             Case{kLite, "pen", 2, R"("pen"*)"},
             Case{kLite, "pen", 1, R"("pen"*)"},
             Case{kPg, "pe*n ink", 2, "'pe':* & 'ink':*"},
             // Operators at the start or after an operator are dropped; a trailing "and" too, not "or".
             Case{kSql, "or pen", 3, "pen"},
             Case{kSql, "and not pen", 3, "pen"},
             Case{kSql, "pen and", 3, "pen"},
             Case{kSql, "pen or", 3, "pen or"},
             Case{kSql, "pen or or and ink", 3, "pen or ink"},
             Case{kSql, "a and not b", 3, "a and not b"},
             Case{kSql, "a not b", 3, "a and not b"},
             Case{kOra, "a and not b", 3, R"("a" not "b")"},
             Case{kOra, "a not b", 3, R"("a" not "b")"},
             // Capitals, signs only after a blank, and-not as one sign.
             Case{kSql, "a OR b NEAR c", 3, "a or b near c"},
             Case{kSql, "a&b a &b", 3, "a&b and a and b"},
             Case{kSql, "a &!b", 3, "a and not b"},
             Case{kSql, "a |b ~c", 3, "a or b near c"},
             // Phrases: operator words inside are text; an unmatched quote is dropped.
             Case{kSql, R"("red or pen" ink)", 3, R"("red or pen " and ink)"},
             Case{kSql, R"("red pen" ink)", 2, R"("red pen *" and "ink*")"},
             Case{kSql, R"("red pen" ink)", 1, R"(formsof(inflectional, "red pen ") and formsof(inflectional, ink))"},
             Case{kSql, R"("red pe*")", 3, R"("red pe *")"},
             Case{kOra, R"(ink "red pen")", 3, R"("ink" and ""red" "pen" ")"},
             Case{kOra, R"("red pen")", 1, R"(""$red" "$pen" ")"},
             Case{kLite, R"("red or pen" ink)", 3, R"("red" + "or" + "pen" AND "ink")"},
             Case{kPg, R"("red pen" ink)", 3, "('red' <-> 'pen') & 'ink'"},
             Case{kSql, R"("red pen)", 3, "red and pen"},
             Case{kSql, "(a b) c", 3, "(a and b ) and c"},
             // Quotes in words: doubled for the engines' own quoting.
             Case{kLite, "o\"k", 3, R"("o" AND "k")"},
             Case{kPg, "it's", 3, "'it''s'"},
         }) {
        // The comparison is exact, blanks included, such as the one before the bracket in "cap )".
        // All rows share this assertion, so the message has to name the kind and the expression.
        EXPECT_EQ(translated(c.kind, c.expression, c.type), c.text) << c.kind << ": " << c.expression;
    }
}

// PostgreSQL's <n> matches words exactly n positions apart and in the written order, so "near"
// must spell out each distance in both orders. Distances 1 to 11 allow up to ten words in between,
// the same reach as NEAR(..., 10) in the SQLite text. Only the two ends of the list are compared
// here.
TEST(FreeText, NearOnPostgreSqlIsAnyDistanceUpToTheLimitInEitherOrder) {
    const std::string text = translated(kPg, "ink ~ cap", 3);
    EXPECT_TRUE(text.starts_with("('ink' <1> 'cap' | 'cap' <1> 'ink' | 'ink' <2> 'cap'")) << text;
    EXPECT_TRUE(text.ends_with("'cap' <11> 'ink')")) << text;
    EXPECT_EQ(translated(kPg, "a ~ b ~ c", 3).find("<11> 'c'"), std::string::npos) << "a second near is an and";
}

// An empty or blank expression is refused for SQL Server too, unlike the incomplete expressions of
// the next test, which only the embedded kinds refuse.
TEST(FreeText, AnExpressionWithoutAWordFails) {
    for (const std::string blank : {"", "   ", "\t"}) {
        try {
            translated(kSql, blank, 3);
            ADD_FAILURE() << "no failure for '" << blank << "'";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), vbErrInvalidCall);
        }
    }
}

// What the engines' parsers would refuse, each in its own words, the translation refuses for both in
// the catalogue's; the servers' texts stay as they were, their engines answering for them.
TEST(FreeText, IncompleteExpressionsAreRefusedForTheEmbeddedEngines) {
    // "why" is a fragment of the error description, so the words around it may change without
    // breaking a row.
    struct Case {
        std::string expression, why;
    };
    // The two nested rows lie just beyond the limit and far beyond it. The expected words "more
    // than 10 deep" also tie the rows to the present value of kMaxKeywordDepth, so a new limit
    // needs a new text here.
    for (const Case& c : {
             Case{"\"", "has no word"},
             Case{"NOT", "has no word"},
             Case{"and", "has no word"},
             Case{"near", "has no word"},
             Case{"(oak", "is not closed"},
             Case{"oak)", "has no opening"},
             Case{"oak ( )", "missing before a closing"},
             Case{"(oak or)", "missing before a closing"},
             Case{"pen or", "missing at its end"},
             Case{"pen ~", "missing at its end"},
             Case{"pen \"\"", "holds no word"},
             Case{nested(kMaxKeywordDepth + 1, "oak"), "nested more than 10 deep"},
             Case{"pen or " + nested(1000, "oak"), "nested more than 10 deep"},
         }) {
        for (const std::int32_t kind : {kLite, kPg}) {
            try {
                translated(kind, c.expression, 3);
                ADD_FAILURE() << kind << ": no failure for " << c.expression;
            } catch (const ComError& e) {
                EXPECT_EQ(e.number(), vbErrInvalidCall) << c.expression;
                EXPECT_NE(e.description().find(c.why), std::string::npos) << c.expression << ": " << e.description();
            }
        }
    }
    EXPECT_EQ(translated(kSql, "pen or", 3), "pen or");
    // The limit counts brackets open at the same time, not pairs in total: "(oak)" is closed
    // before the ten around "pen" begin, so eleven pairs pass.
    EXPECT_EQ(translated(kLite, "(oak) " + nested(kMaxKeywordDepth, "pen"), 3),
              "( \"oak\" ) AND " + vb::Join(std::vector<std::string>(kMaxKeywordDepth, "(")) + " \"pen\" " +
                  vb::Join(std::vector<std::string>(kMaxKeywordDepth, ")")));
    // FTS5's NEAR takes phrases and not a bracketed group, so with a group on its left side "~"
    // becomes a plain AND.
    EXPECT_EQ(translated(kLite, "(oak) ~ \"red pen\"", 3), R"(( "oak" ) AND "red" + "pen")");
}

TEST(FreeText, QueriesAroundTheTranslation) {
    std::vector<std::string> tokens;
    std::string kw = "Red pen & !blue | (ink ~ cap)";
    // BuildFullTextQuery returns the statement and also overwrites kw with the translation, so kw
    // has to be set again before each call. The last flag chooses the form: true gives a complete
    // select with the item's detail, false a bracketed table named fts for use inside another
    // statement.
    EXPECT_EQ(BuildFullTextQuery(CatSqlDialect(kSql), kw, false, 3, 2500, true, tokens),
              "select Top 2500 pd.PartID as PartID, pd.BuyerPartID as BuyerPartID, KEY_TBL.RANK as Rank, "
              "pd.ItemDetail as ItemDetail, pd.LongDesc as LongDesc from (select  * from "
              "containstable(Cat_PartDesc, ItemDetail, 'red and pen and not blue or (ink near cap )', 2500) as "
              "KEY_TBL1  ) KEY_TBL,  Cat_PartDesc pd where KEY_TBL.[KEY] = pd.PartDescID order by PartID ");
    EXPECT_EQ(kw, "red and pen and not blue or (ink near cap )");
    EXPECT_EQ(tokens.size(), 11u);

    // The keyword stands inside a quoted SQL literal, so its apostrophe is doubled. Asking for
    // long descriptions turns the searched column ItemDetail into "*".
    kw = "o'k";
    EXPECT_EQ(BuildFullTextQuery(CatSqlDialect(kSql), kw, true, 3, 10, false, tokens),
              "(select distinct Top 10 pd.PartID as PartID, KEY_TBL.RANK as Rank from (select  * from "
              "containstable(Cat_PartDesc, *, 'o''k', 10) as KEY_TBL1  ) KEY_TBL,  Cat_PartDesc pd where "
              "KEY_TBL.[KEY] = pd.PartDescID order by PartID) fts ");

    kw = "pen";
    EXPECT_EQ(BuildFullTextQuery(CatSqlDialect(kOra), kw, false, 3, 2500, true, tokens),
              "select pd.PartID as PartID,  score(1) as Rank ,  pd.ItemDetail as ItemDetail  from Cat_PartDesc pd  "
              "where ( ( contains (ItemDetail, ' \"pen\"', 1) > 0   and rownum <= 2500 ) )  order by PartID ");
    // With long descriptions Oracle gets one contains per column. The labels 1 and 2 tie each to
    // its score, and the rank is the greater of the two. The limit is a rownum condition inside
    // each part, as there is no "Top" here.
    kw = "pen";
    EXPECT_EQ(BuildFullTextQuery(CatSqlDialect(kOra), kw, true, 2, 5, false, tokens),
              "(select distinct pd.PartID as PartID,  GREATEST(score(1), score(2)) as Rank  from Cat_PartDesc pd  "
              "where ( ( contains (ItemDetail, ' \"pen%\"', 1) > 0   and rownum <= 5 )  or ( contains (LongDesc, ' "
              "\"pen%\"', 2) > 0   and rownum <= 5 ) )  order by PartID) fts ");

    // For SQLite the statement holds the marker @SearchStmt and kw is the value meant for it, so
    // the column filter {ShortDesc} is part of kw and not of the statement.
    kw = "pen";
    const std::string lite = BuildFullTextQuery(CatSqlDialect(kLite), kw, false, 3, 5, false, tokens);
    EXPECT_EQ(kw, R"({ShortDesc} : ("pen"))") << "the short description alone";
    EXPECT_NE(lite.find("match @SearchStmt"), std::string::npos) << lite;
    kw = "pen";
    const std::string pg = BuildFullTextQuery(CatSqlDialect(kPg), kw, true, 3, 5, true, tokens);
    EXPECT_EQ(kw, "'pen'");
    EXPECT_NE(pg.find("pd.FtsAll @@"), std::string::npos) << pg;
    // A kind that is none of the four gives an empty statement and no exception.
    kw = "pen";
    EXPECT_EQ(BuildFullTextQuery(CatSqlDialect(0), kw, false, 3, 5, true, tokens), "");
}

}  // namespace
}  // namespace kx::db
