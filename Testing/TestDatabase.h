// A fresh, empty database for one test on either engine: a temporary SQLite file, or a schema of its
// own on the PostgreSQL cluster named by KX_TEST_PG (tests on PostgreSQL are skipped without it).
// The fixture EngineTest runs one test body on both engines.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ado/Connection.h"

namespace kx::ado {
class SqlSession;
}

namespace kx::test {

enum class Engine { SQLite, PostgreSQL };

// A database prepared once per test process (migrated, say) that each test starts from as a copy: a
// copied file on SQLite, a database cloned from a template database on PostgreSQL. A test's setup then
// costs the same however long the preparation grows. A run that names a folder in KX_TEST_TEMPLATES
// (scripts/test) prepares it once per test program and engine, shared by the program's processes.
struct DatabaseTemplate {
    std::string name;                               // letters, digits and "_"
    std::function<void(ado::SqlSession&)> prepare;  // run once per process and engine
};
// Test names show the engine ("SQLite/AdoEngine.Test/SQLite").
void PrintTo(Engine engine, std::ostream* out);

class TestDatabase {
public:
    explicit TestDatabase(Engine engine, const DatabaseTemplate* from = nullptr);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool available(Engine engine);
    Engine engine() const { return engine_; }
    const std::string& connectionString() const { return connectionString_; }
    // An open connection to the database.
    std::shared_ptr<ado::Connection> connect() const;
    // Runs statements written for both engines, after declaring what the schema's SQL relies on
    // (the "currency" type, which PostgreSQL knows only as a domain).
    void createTables(const std::string& sql) const;

private:
    Engine engine_;
    std::filesystem::path folder_;
    std::string schema_;
    std::string database_;  // PostgreSQL: a database of its own, cloned from a template
    std::string connectionString_;
};

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    // The template each test's database is copied from; none gives an empty database.
    virtual const DatabaseTemplate* databaseTemplate() const { return nullptr; }
    TestDatabase& db() { return *db_; }
    Engine engine() const { return GetParam(); }

private:
    std::optional<TestDatabase> db_;
};

// Description of the error f raises, or "" (the number: kx::test::raisedError in RaisedError.h).
std::string errorTextOf(const std::function<void()>& f);

}  // namespace kx::test

// Runs every test of a suite derived from EngineTest once per engine: SQLite/Suite.Test/0 and PostgreSQL/Suite.Test/0.
#define KX_INSTANTIATE_ENGINE_TESTS(Suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(SQLite, Suite, ::testing::Values(::kx::test::Engine::SQLite)); \
    INSTANTIATE_TEST_SUITE_P(PostgreSQL, Suite, ::testing::Values(::kx::test::Engine::PostgreSQL))
