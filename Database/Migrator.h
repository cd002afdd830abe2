// Brings a database to the schema this program knows: applies the numbered migrations it has not yet
// had, in order, each in its own transaction and recorded in the table SchemaHistory, so an existing
// database is upgraded, never rebuilt; then the seed scripts likewise. A database recorded at a newer
// version than the program knows is refused.
#pragma once
#include <string>
#include <vector>

#include "Database/SchemaScript.h"

namespace kx::ado {
class SqlSession;
}

namespace kx::db {

class Migrator {
public:
    struct Step {
        std::string kind;  // "schema" or "seed"
        int version = 0;
        std::string name;
    };

    Migrator(ado::SqlSession& session, std::vector<SchemaScript> migrations, std::vector<SchemaScript> seeds);
    // The product's own migrations and seed data, compiled into the library.
    static Migrator forProduct(ado::SqlSession& session);
    // The schema version the product's migrations lead to (the highest migration number built in).
    static int productSchemaVersion();

    // Applies what is pending; returns the steps applied. seeds: also apply pending seed scripts.
    std::vector<Step> migrate(bool seeds = true);
    std::vector<Step> applied();
    std::vector<Step> pending(bool seeds = true);
    // The highest schema version recorded, 0 for a database without migrations.
    int schemaVersion();

private:
    void ensureHistory();
    bool isApplied(const std::string& kind, int version);
    bool apply(const std::string& kind, const SchemaScript& script);
    void refuseNewerDatabase();

    ado::SqlSession& session_;
    std::vector<SchemaScript> migrations_;
    std::vector<SchemaScript> seeds_;
};

}  // namespace kx::db
