#include "Platform/ado/ProcedureCall.h"

#include <sqlite3.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Clock.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/NameMatch.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/ado/sqlite/SqliteSession.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::ado {

ProcedureCall::ProcedureCall(SqlSession& session, std::string name, VariantList values, bool writes)
    : session_(session), name_(std::move(name)), writes_(writes), values_(std::move(values)) {}

const Variant& ProcedureCall::arg(std::size_t i) const {
    if (i >= values_.size())
        raise("Procedure or function '" + name_ + "' expects parameter '@P" + std::to_string(i) +
              "', which was not supplied.");
    return values_[i];
}

void ProcedureCall::setOutput(std::size_t i, const Variant& value) { outputs_[i] = value.deref(); }

void ProcedureCall::returnRows(std::string_view sql, const VariantList& params, const std::vector<ColumnType>& types) {
    ResultSet result = session_.query(sql, params);
    if (!result.rowSet) raise("The statement of procedure '" + name_ + "' returns no rows.");
    auto& fields = result.rowSet->fields;
    NameMatch same;
    for (const FieldInfo& field : fields) same.admit(field.name);
    for (const ColumnType& stated : types) same.admit(stated.name);
    for (const ColumnType& stated : types) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (!same(fields[c].name, stated.name)) continue;
            FieldInfo f = TypeMap::defaultsFor(stated.type);
            f.name = fields[c].name;
            if (stated.definedSize > 0) f.definedSize = stated.definedSize;
            fields[c] = f;
            for (const auto row : result.rowSet->rows) TypeMap::coerceInPlace(row[c], stated.type);
        }
    }
    returnResult(std::move(result));
}

void ProcedureCall::returnResult(ResultSet result) { results_.push_back(std::move(result)); }

std::int64_t ProcedureCall::execute(std::string_view sql, const VariantList& params) {
    const std::int64_t count = session_.execute(sql, params);
    recordsAffected_ += count;
    return count;
}

ResultSet ProcedureCall::writeReturning(std::string_view sql, const VariantList& params) {
    ResultSet written = session_.query(sql, params);
    if (written.rowSet) recordsAffected_ += static_cast<std::int64_t>(written.rowSet->rows.size());
    return written;
}

void ProcedureCall::executeUnwaited(std::string_view sql, const VariantList& params) {
    auto* server = dynamic_cast<PgSession*>(&session_);
    if (!server) {
        execute(sql, params);
        return;
    }
    server->executeUnwaited(sql, params, [this](std::int64_t count) { recordsAffected_ += count; });
}

void ProcedureCall::raise(const std::string& message) const {
    raiseProviderError(kProviderCommandError, session_.engine(), message);
}

void ProcedureCall::returnResultOf(std::string_view sql, const VariantList& params) {
    ResultSet result = session_.query(sql, params);
    if (result.rowSet) return returnResult(std::move(result));
    if (result.recordsAffected > 0) recordsAffected_ += result.recordsAffected;
}

NamedSql::Bound ProcedureCall::named(std::string_view sql, const NamedSql::Values& values) const {
    return NamedSql::bind(sql, values, session_.engine());
}

void ProcedureCall::raiseMessage(std::int32_t messageId, const std::string& defaultText) const {
    throw ComError(vbObjectError + messageId, session_.engine(), defaultText);
}

Date ProcedureCall::now() {
    if (!now_) now_ = Clock::now(session_);
    return *now_;
}

void ProcedureCall::lockKey(std::string_view scope, std::int32_t key) {
    if (!writes_) raise("Procedure '" + name_ + "' reads only and cannot lock a key.");
    if (auto* sqlite = dynamic_cast<SqliteSession*>(&session_)) {
        // The writing transaction holds the database's one write lock until it ends.
        if (sqlite3_txn_state(sqlite->handle(), nullptr) != SQLITE_TXN_WRITE)
            raise("Procedure '" + name_ + "' locks a key outside a writing transaction.");
        return;
    }
    // A stable number for the scope's name (FNV-1a), so every process locks the same pair.
    std::uint32_t hash = 2166136261u;
    for (const char c : scope) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Taken with the procedure's next statement, which the server runs only once it holds the lock.
    session_.control("SELECT pg_advisory_xact_lock(" + std::to_string(static_cast<std::int32_t>(hash)) + ", " +
                     std::to_string(key) + ")");
}

std::string ProcedureCall::like(std::string_view column) const {
    return LikePattern::condition(session_.engine(), column);
}

std::vector<std::int32_t> ProcedureCall::idList(std::size_t i) const {
    const Variant& value = arg(i).deref();
    if (value.isNull() || value.isEmpty()) return {};
    if (!value.isString()) return {vb::CLng(value)};
    auto ids = IdList::parse(value.rawString());
    if (!ids) raise("Procedure '" + name_ + "' expects a list of ids separated by commas.");
    return *ids;
}

}  // namespace kx::ado
