// Test support for every component's classes on the product database: each test gets an installation
// root of its own (KX_HOME) and a fresh database on each engine with the product's migrations and
// seed data (copied from a template migrated once per process), and creates classes by ProgID through
// the factory as components do. Fakes for a test's scope: ScopedClass; a fixed clock: ScopedClock.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/com/ClassRegistry.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ScopedClass.h"
#include "Testing/ScopedClock.h"
#include "Testing/ScopedHome.h"
#include "Testing/TestDatabase.h"

namespace kx::test {

// A class by its ProgID ("KxUtility03.AppIni") through the factory, held through interface I.
template <class I>
std::shared_ptr<I> make(const std::string& progId) {
    return createThroughFactory<I>(progId);
}

class ProductTest : public test::EngineTest {
protected:
    void SetUp() override;
    // The product's schema and seed data, applied once per process and engine.
    const DatabaseTemplate* databaseTemplate() const override;

    const std::filesystem::path& home() const { return home_->path(); }
    // A new session on this test's database, filled by property writes as batch callers fill one.
    std::shared_ptr<IKxSession> session();
    // The user's session in the organization, opened and loaded from its row as a page holds one.
    std::shared_ptr<IKxSession> signedIn(std::int32_t user, std::int32_t borg);
    // Runs a statement on a connection of its own.
    void sql(const std::string& statement, const VariantList& params = {});
    std::int32_t number(const std::string& query, const VariantList& params = {});
    // The rows a query finds as text, to compare what is stored before and after a call: each value followed by
    // "|" (Null as "-"), each row by ";".
    std::string stored(const std::string& query, const VariantList& params = {});
    // Runs a statement on the table with the table's triggers out of the way: rows as an installation stored them
    // before a rule of the schema came (a line with a quantity below zero), to test what is done with such rows.
    void sqlPastTriggers(const std::string& table, const std::string& statement, const VariantList& params = {});
    // An installation setting of the application's configuration table (application "Ordavia") given a value.
    void setting(const std::string& section, const std::string& name, const std::string& value);

private:
    std::optional<ScopedHome> home_;
};

}  // namespace kx::test
