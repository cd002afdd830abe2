// Connection strings: ADO's "key=value;" form, quoting, and secrets kept out of every printed form.
#include <gtest/gtest.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/ConnectionString.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

TEST(ConnectionString, ParsesPairsQuotesAndAliases) {
    const ConnectionString cs(" Provider = PostgreSQL ; host=/run/pg;PWD='it''s;secret'; Database=\"a \"\"b\"\"\";");
    EXPECT_EQ(cs.provider(), "PostgreSQL");
    EXPECT_EQ(cs.get({"Host", "Server"}), "/run/pg");
    EXPECT_EQ(cs.get({"Password", "PWD"}), "it's;secret");
    EXPECT_EQ(cs.get({"Database"}), "a \"b\"");
    EXPECT_EQ(cs.get({"Port"}, "5432"), "5432");
    EXPECT_EQ(ConnectionString("Data Source=x.db").provider(), "SQLite") << "the embedded engine is the default";
    EXPECT_EQ(ConnectionString("A=1;A=2").get({"a"}), "2") << "a later pair wins";

    for (const char* bad : {"Provider", "=x", "A='open", "A='x' y"})
        EXPECT_NE(kx::test::raisedError([&] { ConnectionString{bad}; }), 0) << bad;
}

TEST(ConnectionString, SecretsNeverShow) {
    const ConnectionString cs("Provider=PostgreSQL;User ID=kx;Password=\"p;w\";Host=db");
    EXPECT_EQ(cs.redacted(), "Provider=PostgreSQL;User ID=kx;Password=***;Host=db;");
    EXPECT_EQ(cs.withoutSecrets(), "Provider=PostgreSQL;User ID=kx;Host=db;");
    EXPECT_EQ(cs.scrub("login p;w failed for p;w"), "login *** failed for ***");
    EXPECT_EQ(ConnectionString(cs.redacted()).get({"Host"}), "db") << "the printed form parses back";
}

}  // namespace
}  // namespace kx::ado
