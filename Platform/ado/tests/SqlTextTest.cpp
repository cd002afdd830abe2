// Reading SQL text: markers and names outside literals, quoted names and comments.
#include <gtest/gtest.h>

#include "Platform/ado/NamedSql.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ComError.h"

namespace kx::ado {
namespace {

TEST(SqlText, NumbersOnlyTheMarkersOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        const char* numbered;
        int count;
    } cases[] = {
        {"SELECT ? , ?", "SELECT $1 , $2", 2},
        {"SELECT '?', 'it''s ?' , ? -- what?", "SELECT '?', 'it''s ?' , $1 -- what?", 1},
        {"SELECT \"a?\" FROM t /* ? */ WHERE x = ?", "SELECT \"a?\" FROM t /* ? */ WHERE x = $1", 1},
        {"SELECT $$ ? $$, ?", "SELECT $$ ? $$, $1", 1},
    };
    for (const auto& c : cases) {
        int count = 0;
        EXPECT_EQ(SqlText::numberedMarkers(c.sql, count), c.numbered) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
    EXPECT_EQ(
        SqlText::identifiers("SELECT ReqID, \"Mixed Name\" AS x FROM Req WHERE a = 'Lit' AND 2 > 1"),
        (std::vector<std::string>{"SELECT", "ReqID", "Mixed Name", "AS", "x", "FROM", "Req", "WHERE", "a", "AND"}));
}

TEST(SqlText, NamedMarkersOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        const char* rewritten;
        std::vector<std::string> names;
    } cases[] = {
        {"WHERE a = @ID AND b = @id", "WHERE a = ? AND b = ?", {"ID", "id"}},
        {"WHERE m = 'x@ID' -- @ID\n AND c = @Code /* @Code */",
         "WHERE m = 'x@ID' -- @ID\n AND c = ? /* @Code */",
         {"Code"}},
        {"SELECT @@ROWCOUNT, \"@Q\", @ x", "SELECT @@ROWCOUNT, \"@Q\", @ x", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(SqlText::namedMarkers(c.sql, names), c.rewritten) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST(SqlText, StatementsAndWhetherTheyKeepSettings) {
    struct Case {
        const char* sql;
        int statements;
        bool keepsSettings;
    } cases[] = {
        {"SELECT 1", 1, true},
        {"SELECT ';' ; -- two?\n", 1, true},
        {"INSERT INTO t VALUES (1); UPDATE t SET a = 2", 2, true},
        {"(SELECT 1) UNION (SELECT 2)", 1, true},
        {"SELECT 1; DELETE FROM t /* ; */", 2, true},
        {"SET search_path TO x", 1, false},
        {"SET LOCAL plan_cache_mode = force_generic_plan", 1, true},
        {"set local statement_timeout = 5; SELECT 1", 2, true},
        {"SET SESSION search_path TO x", 1, false},
        {"SET \"LOCAL\" TO x", 1, false},
        {"SET", 1, false},
        {"SET; SELECT 1", 2, false},
        {"SELECT set_config('search_path', 'x', false)", 1, false},
        {"PRAGMA foreign_keys = OFF", 1, false},
        {"CREATE TEMP TABLE x (a INTEGER)", 1, false},
        {"SELECT pg_advisory_lock(1)", 1, false},
        {"SELECT pg_advisory_xact_lock(1)", 1, true},
        {"  -- nothing\n", 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SqlText::statementCount(c.sql), c.statements) << c.sql;
        EXPECT_EQ(SqlText::keepsSettings(c.sql), c.keepsSettings) << c.sql;
    }
}

TEST(SqlText, ALocalSettingIsOneSetLocalStatementAlone) {
    for (const char* sql : {"SET LOCAL plan_cache_mode = force_generic_plan", " set local statement_timeout = 5",
                            "SET /* why */ LOCAL search_path TO x"})
        EXPECT_TRUE(SqlText::isLocalSetting(sql)) << sql;
    for (const char* sql : {"SET search_path TO x", "SET LOCAL", "SET \"LOCAL\" TO x", "SET LOCAL x = 1;",
                            "SET LOCAL x = 1; SELECT 1", "SET LOCAL x = 'a;b'", "SELECT 1", "-- SET LOCAL x = 1"})
        EXPECT_FALSE(SqlText::isLocalSetting(sql)) << sql;
}

// A statement counts as a read only when nothing in it can write, lock or call a function that might.
TEST(SqlText, OnlyAStatementThatCannotWriteReads) {
    for (const char* sql : {
             "SELECT Name FROM Item WHERE ItemID = ?",
             "select coalesce((select min(p.Price) from Price p where p.PartID = i.PartID), 0) from Item i;",
             "WITH RECURSIVE up (BorgID) AS (SELECT BorgID FROM Borg WHERE BorgID = ? UNION ALL SELECT 1) "
             "SELECT * FROM up",
             "(SELECT 1) UNION (SELECT 2) -- trailing ; comment",
             "SELECT LOWER(CAST(? AS TEXT) COLLATE \"C\"), CAST(x AS NUMERIC(19, 4)) FROM t",
             "SELECT 'INSERT INTO t', \"Update\" FROM t",
             "SHOW statement_timeout",
             "SELECT ts_rank(d.Words, to_tsquery('simple', ?)) FROM Cat_PartDesc d",
         })
        EXPECT_TRUE(SqlText::onlyReads(sql)) << sql;
    for (const char* sql : {
             "INSERT INTO Item (ItemID) VALUES (1)",
             "UPDATE Item SET Qty = 1",
             "WITH gone AS (DELETE FROM Item RETURNING *) SELECT * FROM gone",
             "SELECT * INTO Copy FROM Item",
             "SELECT Name FROM Item WHERE ItemID = 1 FOR UPDATE",
             "SELECT Name FROM Item FOR SHARE",
             "SELECT nextval('seq')",
             "SELECT pg_advisory_xact_lock(1, 2)",
             "SELECT \"MyFunction\"(1)",
             "SELECT 1; SELECT 2",
             "SELECT 1; DELETE FROM Item",
             "SET LOCAL jit = off",
             "BEGIN",
             "",
             "-- SELECT 1",
         })
        EXPECT_FALSE(SqlText::onlyReads(sql)) << sql;
}

// The name filters travel as text literals' bodies: apostrophes doubled on the way, read back pair by pair.
TEST(SqlText, QuotesDoubledAndReadBack) {
    struct Case {
        const char* text;
        const char* doubled;
    } const cases[] = {{"", ""}, {"Smith", "Smith"}, {"O'Brien", "O''Brien"}, {"'", "''"}, {"a''b'", "a''''b''"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SqlText::doubledQuotes(c.text), c.doubled) << c.text;
        EXPECT_EQ(SqlText::undoubledQuotes(c.doubled), c.text) << c.text;
    }
    // A body that was never doubled reads each pair from the left; a lone apostrophe stays.
    EXPECT_EQ(SqlText::undoubledQuotes("'''"), "''");
}

// Values are found by name without regard to case, with or without the "@", in the markers' order; a
// name declared twice or a marker without a value fails the call with the provider's command error.
TEST(NamedSql, ValuesFollowTheMarkersWhateverTheCaseAndTheAt) {
    const auto described = [](const NamedSql::Values& values, const char* sql) -> std::string {
        try {
            const auto bound = NamedSql::bind(sql, values, "test");
            std::string listed = bound.sql;
            for (const Variant& v : bound.values) listed += " " + std::to_string(v.rawInt());
            return listed;
        } catch (const ComError& e) {
            return e.description();
        }
    };
    struct Case {
        NamedSql::Values values;
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {{{"@ReqID", Variant(7)}, {"seqnum", Variant(2)}},
         "WHERE s = @SeqNum AND r = @reqid AND t = @SEQNUM",
         "WHERE s = ? AND r = ? AND t = ? 2 7 2"},
        {{{"Größe", Variant(3)}}, "WHERE g = @GRÖSSE", "WHERE g = ? 3"},
        // An ASCII name meets one with other letters: the full folding decides, either way round.
        {{{"@strasse", Variant(5)}, {"@id", Variant(1)}}, "WHERE s = @STRAßE AND i = @ID", "WHERE s = ? AND i = ? 5 1"},
        {{{"@Masse", Variant(1)}, {"@MAßE", Variant(2)}},
         "WHERE m = @masse",
         "The name @MAßE is declared more than once."},
        {{{"@ID", Variant(1)}, {"id", Variant(2)}}, "WHERE a = @ID", "The name @id is declared more than once."},
        {{{"@A", Variant(1)}, {"@b", Variant(2)}, {"@B", Variant(3)}},
         "WHERE a = @A",
         "The name @B is declared more than once."},
        {{{"@A", Variant(1)}}, "WHERE a = @A AND b = @Bee", "Must declare the variable '@Bee'."},
        {{}, "SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(described(c.values, c.sql), c.expected) << c.sql;
}

}  // namespace
}  // namespace kx::ado
