#include "Testing/TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ComError.h"

namespace kx::test {
using namespace kx::ado;
namespace {

std::string serverString() {
    const char* value = std::getenv("KX_TEST_PG");
    return value ? value : "";
}

std::shared_ptr<SqlSession> openServer() { return SessionFactory::open(kx::ado::ConnectionString(serverString())); }

std::string onDatabase(const std::string& database) { return serverString() + ";Database=" + database; }

// A new, empty folder of the temporary directory: never one a killed run left behind under a process
// id that is now this one's.
std::filesystem::path newFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    return pattern;
}

// The prepared copies of this process, made on first use and removed when the process ends.
class Templates {
public:
    static Templates& instance() {
        static Templates templates;
        return templates;
    }

    // The file (SQLite) or database name (PostgreSQL) that holds the prepared template.
    std::string of(Engine engine, const DatabaseTemplate& t) {
        std::lock_guard lock(mutex_);
        const std::string key = std::string(engine == Engine::SQLite ? "sqlite/" : "pg/") + t.name;
        if (const auto it = made_.find(key); it != made_.end()) return it->second;
        const std::string unique = std::to_string(getpid()) + "_" + t.name;
        std::string where;
        if (engine == Engine::SQLite) {
            if (folder_.empty()) folder_ = newFolder("kx-tpl-");
            where = (folder_ / (t.name + ".db")).string();
            t.prepare(*SessionFactory::open(kx::ado::ConnectionString("Provider=SQLite;Data Source=" + where),
                                            OpenOptions{true, 15}));
        } else {
            where = "kxtpl_" + unique;
            openServer()->executeScript("CREATE DATABASE " + where);
            databases_.push_back(where);
            t.prepare(*SessionFactory::open(kx::ado::ConnectionString(onDatabase(where))));
        }
        return made_.emplace(key, where).first->second;
    }

    ~Templates() {
        try {
            if (!folder_.empty()) std::filesystem::remove_all(folder_);
            for (const auto& database : databases_)
                openServer()->executeScript("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
        } catch (...) {
            // Left behind in a throw-away cluster or folder.
        }
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> made_;
    std::filesystem::path folder_;
    std::vector<std::string> databases_;
};

}  // namespace

void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL"); }

bool TestDatabase::available(Engine engine) { return engine == Engine::SQLite || !serverString().empty(); }

TestDatabase::TestDatabase(Engine engine, const DatabaseTemplate* from) : engine_(engine) {
    static std::atomic<int> counter{0};
    const std::string unique = std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string prepared = from ? Templates::instance().of(engine, *from) : "";
    if (engine == Engine::SQLite) {
        folder_ = newFolder("kx-db-");
        const auto file = folder_ / "test.db";
        connectionString_ = "Provider=SQLite;Data Source=" + file.string();
        if (from) std::filesystem::copy_file(prepared, file);
        else SessionFactory::open(kx::ado::ConnectionString(connectionString_), OpenOptions{true, 15});
        return;
    }
    if (from) {
        database_ = "kxt_" + unique;
        openServer()->executeScript("CREATE DATABASE " + database_ + " TEMPLATE " + prepared + " STRATEGY FILE_COPY");
        connectionString_ = onDatabase(database_);
        return;
    }
    schema_ = "kxt_" + unique;
    openServer()->executeScript("CREATE SCHEMA " + schema_);
    connectionString_ = serverString() + ";Schema=" + schema_;
}

TestDatabase::~TestDatabase() {
    try {
        // Idle sessions on this database would hold its file or keep its server database in use.
        SessionPool::instance().clear();
        if (engine_ == Engine::SQLite) std::filesystem::remove_all(folder_);
        else if (!database_.empty()) openServer()->executeScript("DROP DATABASE " + database_ + " WITH (FORCE)");
        else openServer()->executeScript("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
        // A test database that cannot be removed is left behind; the next run makes folders of its own.
    }
}

std::shared_ptr<Connection> TestDatabase::connect() const { return Connection::openNew(connectionString_); }

void TestDatabase::createTables(const std::string& sql) const {
    auto connection = connect();
    if (engine_ == Engine::PostgreSQL) connection->session().executeScript("CREATE DOMAIN currency AS NUMERIC(19,4)");
    connection->session().executeScript(sql);
}

void EngineTest::SetUp() {
    if (!TestDatabase::available(GetParam())) GTEST_SKIP() << "KX_TEST_PG is not set: no PostgreSQL cluster to test on";
    db_.emplace(GetParam(), databaseTemplate());
}

std::string errorTextOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.description();
    }
    return "";
}

}  // namespace kx::test
