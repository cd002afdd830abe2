#include "Testing/TestDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ComError.h"
#include "Testing/StrictRun.h"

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

// The folder a whole test run shares its prepared templates in (KX_TEST_TEMPLATES, set by scripts/test),
// or none: each process then prepares its own. ctest starts a process per test, and preparing (migrating)
// the template cost more than the test itself; shared, each test program prepares it once per engine.
std::filesystem::path sharedFolder() {
    const char* value = std::getenv("KX_TEST_TEMPLATES");
    return value ? value : "";
}

// The test program's own key: another program may prepare a template of the same name differently.
std::string programKey() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    return std::to_string(std::hash<std::string>{}(program));
}

// Holds an exclusive lock on a file while it lives: processes of one run prepare a template one at a time.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            throw std::filesystem::filesystem_error("flock", file, std::error_code(errno, std::generic_category()));
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// The prepared copies of this process, made on first use: its own, removed when the process ends, or the
// run's shared ones, which the run removes with its folder and cluster.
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
        const auto shared = sharedFolder();
        const std::string where = shared.empty() ? prepareOwn(engine, t) : prepareShared(shared, engine, t);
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
    std::string prepareOwn(Engine engine, const DatabaseTemplate& t) {
        if (engine == Engine::SQLite) {
            if (folder_.empty()) folder_ = newFolder("kx-tpl-");
            const auto file = folder_ / (t.name + ".db");
            prepareFile(file, t);
            return file.string();
        }
        const std::string database = "kxtpl_" + std::to_string(getpid()) + "_" + t.name;
        databases_.push_back(database);
        prepareDatabase(database, t);
        return database;
    }

    // A template the run's processes share: made by the first that needs it, under a lock, and marked
    // done only once prepared, so a process killed half-way leaves nothing another would copy.
    static std::string prepareShared(const std::filesystem::path& folder, Engine engine, const DatabaseTemplate& t) {
        std::filesystem::create_directories(folder);
        const std::string base = (engine == Engine::SQLite ? "sqlite_" : "pg_") + programKey() + "_" + t.name;
        const FileLock lock(folder / (base + ".lock"));
        const auto done = folder / (base + ".done");
        const std::string where = engine == Engine::SQLite ? (folder / (base + ".db")).string() : "kxtpl_" + base;
        if (std::filesystem::exists(done)) return where;
        if (engine == Engine::SQLite) {
            std::filesystem::remove(where);
            prepareFile(where, t);
        } else {
            openServer()->executeScript("DROP DATABASE IF EXISTS " + where + " WITH (FORCE)");
            prepareDatabase(where, t);
        }
        std::ofstream{done};
        return where;
    }

    static void prepareFile(const std::filesystem::path& file, const DatabaseTemplate& t) {
        t.prepare(*SessionFactory::open(kx::ado::ConnectionString("Provider=SQLite;Data Source=" + file.string()),
                                        OpenOptions{true, 15}));
    }

    static void prepareDatabase(const std::string& database, const DatabaseTemplate& t) {
        openServer()->executeScript("CREATE DATABASE " + database);
        t.prepare(*SessionFactory::open(kx::ado::ConnectionString(onDatabase(database))));
    }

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
    if (!TestDatabase::available(GetParam()))
        KX_SKIP_UNLESS_STRICT("KX_TEST_PG is not set: no PostgreSQL cluster to test on");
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
