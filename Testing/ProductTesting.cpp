#include "Testing/ProductTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Database/Migrator.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

namespace kx::test {

void ProductTest::SetUp() {
    home_.emplace();
    EngineTest::SetUp();
}

const DatabaseTemplate* ProductTest::databaseTemplate() const {
    static const DatabaseTemplate product{"product", [](ado::SqlSession& s) { db::Migrator::forProduct(s).migrate(); }};
    return &product;
}

std::shared_ptr<IKxSession> ProductTest::session() {
    auto s = make<IKxSession>("KxUtility03.KxSession");
    s->setConnectionString(db().connectionString());
    return s;
}

std::shared_ptr<IKxSession> ProductTest::signedIn(std::int32_t user, std::int32_t borg) {
    auto s = session();
    EXPECT_TRUE(s->EstablishNewSession(user, 1)) << s->Error()->Description();
    EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, borg)) << s->Error()->Description();
    return s;
}

void ProductTest::sql(const std::string& statement, const VariantList& params) {
    db().connect()->session().execute(statement, params);
}

std::int32_t ProductTest::number(const std::string& query, const VariantList& params) {
    return vb::CLng(db().connect()->session().scalar(query, params));
}

std::string ProductTest::stored(const std::string& query, const VariantList& params) {
    const ado::ResultSet found = db().connect()->session().query(query, params);
    std::string text;
    for (const auto& row : found.rowSet->rows) {
        for (const Variant& v : row) text += (v.isNull() ? std::string("-") : vb::CStr(v)) + "|";
        text += ";";
    }
    return text;
}

void ProductTest::sqlPastTriggers(const std::string& table, const std::string& statement, const VariantList& params) {
    const auto connection = db().connect();
    ado::SqlSession& s = connection->session();
    if (engine() == Engine::PostgreSQL) {
        s.execute("ALTER TABLE " + table + " DISABLE TRIGGER USER", {});
        s.execute(statement, params);
        s.execute("ALTER TABLE " + table + " ENABLE TRIGGER USER", {});
        return;
    }
    const ado::ResultSet triggers =
        s.query("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?", {Variant(table)});
    for (const auto& row : triggers.rowSet->rows) s.execute("DROP TRIGGER " + vb::CStr(row[0]), {});
    s.execute(statement, params);
    for (const auto& row : triggers.rowSet->rows) s.execute(vb::CStr(row[1]), {});
}

void ProductTest::setting(const std::string& section, const std::string& name, const std::string& value) {
    sql("UPDATE AppIni SET Value = ? WHERE AppName = 'Ordavia' AND Section = ? AND Name = ?",
        {Variant(value), Variant(section), Variant(name)});
}

}  // namespace kx::test
