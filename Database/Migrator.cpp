#include "Database/Migrator.h"

#include "Database/EmbeddedScripts.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlTransaction.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr const char* kHistoryTable =
    "CREATE TABLE IF NOT EXISTS SchemaHistory ("
    "Kind VARCHAR(10) NOT NULL, Version INTEGER NOT NULL, Name VARCHAR(200) NOT NULL, "
    "AppliedUtc TIMESTAMP NOT NULL, PRIMARY KEY (Kind, Version))";

// Any number will do, as long as every program that migrates uses the same one.
constexpr const char* kMigrationLockKey = "4815162342";

std::vector<SchemaScript> scriptsOf(const std::vector<EmbeddedScript>& embedded) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : embedded) files.emplace_back(e.fileName, e.text);
    return SchemaScript::fromFiles(files);
}

}  // namespace

Migrator::Migrator(ado::SqlSession& session, std::vector<SchemaScript> migrations, std::vector<SchemaScript> seeds)
    : session_(session), migrations_(std::move(migrations)), seeds_(std::move(seeds)) {}

Migrator Migrator::forProduct(ado::SqlSession& session) {
    return Migrator(session, scriptsOf(embeddedMigrations()), scriptsOf(embeddedSeeds()));
}

int Migrator::productSchemaVersion() {
    const auto scripts = scriptsOf(embeddedMigrations());
    return scripts.empty() ? 0 : scripts.back().version();
}

void Migrator::ensureHistory() { session_.executeScript(kHistoryTable); }

bool Migrator::isApplied(const std::string& kind, int version) {
    return !session_
                .scalar("SELECT Version FROM SchemaHistory WHERE Kind = ? AND Version = ?",
                        {Variant(kind), Variant(version)})
                .isNull();
}

int Migrator::schemaVersion() {
    ensureHistory();
    const Variant highest = session_.scalar("SELECT MAX(Version) FROM SchemaHistory WHERE Kind = 'schema'");
    return highest.isNull() ? 0 : vb::CLng(highest);
}

void Migrator::refuseNewerDatabase() {
    const int known = migrations_.empty() ? 0 : migrations_.back().version();
    const int recorded = schemaVersion();
    if (recorded > known)
        raiseError(vbErrInvalidCall, "Migrator",
                   "The database is at schema version " + std::to_string(recorded) + ", newer than this program's " +
                       std::to_string(known) + "; use the program that upgraded it.");
}

std::vector<Migrator::Step> Migrator::applied() {
    ensureHistory();
    std::vector<Step> steps;
    const auto rows = session_.query("SELECT Kind, Version, Name FROM SchemaHistory ORDER BY Kind, Version");
    for (const auto& row : rows.rowSet->rows)
        steps.push_back(Step{vb::CStr(row[0]), vb::CLng(row[1]), vb::CStr(row[2])});
    return steps;
}

std::vector<Migrator::Step> Migrator::pending(bool seeds) {
    ensureHistory();
    std::vector<Step> steps;
    for (const auto& m : migrations_)
        if (!isApplied("schema", m.version())) steps.push_back(Step{"schema", m.version(), m.name()});
    if (!seeds) return steps;
    for (const auto& s : seeds_)
        if (!isApplied("seed", s.version())) steps.push_back(Step{"seed", s.version(), s.name()});
    return steps;
}

bool Migrator::apply(const std::string& kind, const SchemaScript& script) {
    ado::SqlTransaction transaction(session_);
    if (session_.engine() == "PostgreSQL") {
        // Two programs migrating at once take turns; the second finds the step done.
        session_.scalar(std::string("SELECT pg_advisory_xact_lock(") + kMigrationLockKey + ")");
    }
    if (isApplied(kind, script.version())) return false;
    session_.executeScript(script.textFor(session_.engine()));
    session_.execute("INSERT INTO SchemaHistory (Kind, Version, Name, AppliedUtc) VALUES (?, ?, ?, CURRENT_TIMESTAMP)",
                     {Variant(kind), Variant(script.version()), Variant(script.name())});
    transaction.commit();
    return true;
}

std::vector<Migrator::Step> Migrator::migrate(bool seeds) {
    ensureHistory();
    refuseNewerDatabase();
    std::vector<Step> done;
    for (const auto& m : migrations_)
        if (apply("schema", m)) done.push_back(Step{"schema", m.version(), m.name()});
    if (!seeds) return done;
    for (const auto& s : seeds_)
        if (apply("seed", s)) done.push_back(Step{"seed", s.version(), s.name()});
    return done;
}

}  // namespace kx::db
