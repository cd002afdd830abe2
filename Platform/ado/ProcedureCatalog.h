// The stored procedures of the database, by name (matched without regard to case). A command of type
// stored procedure runs the procedure registered under its text. Database/ registers the product's
// procedures when its library loads; the catalogue loads that library the first time a name is missing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/ReadAhead.h"
#include "Platform/ado/StatementTextHash.h"
#include "Platform/com/Variant.h"

namespace kx::ado {

class ProcedureCall;

// What Parameters.Refresh and the procedure listing show of one parameter.
struct ProcedureParameter {
    std::string name;
    std::int32_t type = adVariant;
    std::int32_t direction = adParamInput;
    std::int32_t size = 0;
};

// A value of a procedure's call in the type its parameter declares, as the platform's provider converts
// it: SQLite would store a value of another type as it came (3 in a date column), where PostgreSQL
// refuses it. A value that does not convert is error 13 on both engines. Texts, binaries and Variants,
// Null, Empty and omitted values are left as they are. A procedure that takes a parameter list again
// for every line converts the values past the declared ones itself, through this.
Variant conformedValue(const Variant& value, const ProcedureParameter& declared, const std::string& procedure);

// Whether a procedure changes data. A writing one runs in a transaction that takes SQLite's write lock
// when it begins; a reading one runs in a transaction that takes no lock (SQLite) or in none
// (PostgreSQL, whose statements each read a consistent snapshot), so readers never queue behind writers.
// A procedure that writes deferred writes as one that writes, and leaves what it notes in the session's
// memo (TransactionMemo.h) to the end of the run its calls make: one after the other in a transaction,
// they write a derived figure once, where any other statement ends the run first.
enum class ProcedureAccess { Reads, Writes, WritesDeferred };

struct ProcedureInfo {
    using Body = std::function<void(ProcedureCall&)>;
    // The one statement a reading procedure runs for its values (converted to the parameters' types),
    // for a caller that names the read ahead (ReadAhead.h); the body builds its statement through it.
    using Ahead = std::function<AheadRead(const VariantList&)>;
    ProcedureInfo(std::string name, Body body, std::vector<ProcedureParameter> parameters = {},
                  std::string description = "", ProcedureAccess access = ProcedureAccess::Writes,
                  Ahead readAhead = nullptr)
        : name(std::move(name)),
          body(std::move(body)),
          parameters(std::move(parameters)),
          description(std::move(description)),
          access(access),
          readAhead(std::move(readAhead)) {}

    bool writes() const { return access != ProcedureAccess::Reads; }
    bool defers() const { return access == ProcedureAccess::WritesDeferred; }

    std::string name;
    Body body;
    std::vector<ProcedureParameter> parameters;  // may be empty: values are taken by position anyway
    std::string description;
    ProcedureAccess access;
    Ahead readAhead;
};

class ProcedureCatalog {
public:
    static ProcedureCatalog& instance();

    // Registers (or replaces) a procedure.
    void add(ProcedureInfo info);
    bool addAll(std::vector<ProcedureInfo> infos);
    void remove(std::string_view name);
    // Null when no procedure has that name, after one attempt to load the product database library.
    std::shared_ptr<const ProcedureInfo> find(std::string_view name);
    // Every registered procedure, by name.
    std::vector<std::shared_ptr<const ProcedureInfo>> list();
    // Loads the product database library once (its procedures and what it teaches the drivers).
    void loadProductProcedures();

private:
    ProcedureCatalog() = default;

    std::mutex mutex_;
    // Key: the upper-cased name; hashed, since every call looks its procedure up among some hundreds.
    std::unordered_map<std::string, std::shared_ptr<const ProcedureInfo>, StatementTextHash, std::equal_to<>>
        procedures_;
    bool productLoaded_ = false;
};

}  // namespace kx::ado

#define KX_PROCEDURES_CONCAT_(a, b) a##b
#define KX_PROCEDURES_NAME_(n) KX_PROCEDURES_CONCAT_(kxProcedures_, n)
// Registers a table of procedures when the library that holds it loads: KX_REGISTER_PROCEDURES({{"Name", fn}, ...});
// Named by __COUNTER__, not __LINE__: two files compiled as one unit may register on the same line.
#define KX_REGISTER_PROCEDURES(...)                                       \
    [[maybe_unused]] static const bool KX_PROCEDURES_NAME_(__COUNTER__) = \
        ::kx::ado::ProcedureCatalog::instance().addAll(std::vector<::kx::ado::ProcedureInfo> __VA_ARGS__)
