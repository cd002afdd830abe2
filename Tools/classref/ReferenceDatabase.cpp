/*
 * Builds a throwaway SQLite database and reads from it the columns of procedures' results and the
 * rows of statements. columnsOf() looks the procedure up in the catalogue and executes it through
 * run() with empty values; if that fails, storedRowFor() and firstRowNaming() search the tables
 * for arguments for a second try. One connection, opened once the migrations are done, serves the
 * procedure runs and the lookups alike. Rolling the runs back keeps the seeded rows as later
 * lookups expect them.
 */
#include "Tools/classref/ReferenceDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "Database/Migrator.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::classref {
namespace {

// The empty value of a parameter's type: "" for a text, 0 in the type for a number, a date or a flag.
Variant emptyOf(std::int32_t type) {
    if (ado::TypeMap::isText(type)) return Variant(std::string());
    if (type == ado::adVariant || ado::TypeMap::isBinary(type)) return Variant();
    try {
        return ado::TypeMap::coerce(Variant(0), type);
    } catch (const ComError&) {
        return Variant();
    }
}

}  // namespace

ReferenceDatabase::ReferenceDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-classref-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in pattern, so folder_ can be taken from
    // it only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("kx-classref: no temporary folder for the database");
    folder_ = pattern;
    const std::string connection = "Provider=SQLite;Data Source=" + (folder_ / "reference.db").string();
    {
        // The inner scope lets go of the migrating session before connection_ opens the same file.
        const auto created = ado::SessionFactory::open(ado::ConnectionString(connection), ado::OpenOptions{true, 15});
        db::Migrator::forProduct(*created).migrate();
    }
    connection_ = std::make_shared<ado::Connection>();
    connection_->Open(connection);
}

ReferenceDatabase::~ReferenceDatabase() {
    // The connection goes first because its database file lies in the folder to be deleted. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::optional<ReferenceDatabase::Columns> ReferenceDatabase::columnsOf(const std::string& procedure) {
    const auto info = ado::ProcedureCatalog::instance().find(procedure);
    if (!info) return std::nullopt;
    // A procedure that runs its caller's statement has the columns of that statement, not its own.
    for (const auto& p : info->parameters)
        if (ascii::equalsIgnoringCase(p.name, "@stmt")) return Columns{{}, {}, {}, true};
    std::vector<Variant> values;
    for (const auto& p : info->parameters) values.push_back(emptyOf(p.type));
    Columns out = run(*info, values);
    // Success means no error: a procedure that ran but gave no row set returns here with no names.
    if (out.failure.empty()) return out;
    // A procedure that checks its arguments first: once more with a stored row that names them all.
    const auto stored = storedRowFor(*info);
    if (!stored) return out;
    Columns again = run(*info, *stored);
    // If the second run fails too, the first result is returned, so the failure reported is the
    // one for empty values. arguments is filled only when the stored values worked.
    if (!again.failure.empty()) return out;
    again.arguments = *stored;
    return again;
}

std::optional<std::vector<Variant>> ReferenceDatabase::storedRowFor(const ado::ProcedureInfo& info) {
    if (info.parameters.empty()) return std::nullopt;
    std::vector<std::string> columns;
    for (const auto& p : info.parameters) columns.push_back(p.name.starts_with("@") ? p.name.substr(1) : p.name);
    if (auto row = firstRowNaming(columns)) return row;
    // A last value that narrows what the others name (the caller's organizations, say) is no column of the
    // table that names them: the others come from the row, the last takes its empty value.
    if (columns.size() < 2) return std::nullopt;
    columns.pop_back();
    auto row = firstRowNaming(columns);
    // run() matches values to parameters by position, so the last place must be filled: for @A, @B
    // and @C the row gives A and B, and C gets its empty value.
    if (row) row->push_back(emptyOf(info.parameters.back().type));
    return row;
}

std::optional<std::vector<Variant>> ReferenceDatabase::firstRowNaming(const std::vector<std::string>& columns) {
    // Tables are tried in name order, so the choice does not depend on the order they were created
    // in. columns must not be empty, or the SELECT below would name nothing; storedRowFor() sees
    // to that.
    for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        std::set<std::string> has;
        for (const auto& column : rows("SELECT name FROM pragma_table_info('" + table[0] + "')")) has.insert(column[0]);
        if (!std::all_of(columns.begin(), columns.end(), [&](const std::string& c) { return has.contains(c); }))
            continue;
        std::string select, filled;
        for (const auto& c : columns) {
            select += (select.empty() ? "" : ", ") + c;
            // A row counts only when it fills all the columns, since a blank value could be
            // refused just as the empty ones were.
            filled += (filled.empty() ? "" : " AND ") + c + " IS NOT NULL AND " + c + " <> ''";
        }
        const auto found = rows("SELECT " + select + " FROM " + table[0] + " WHERE " + filled + " LIMIT 1");
        if (found.empty()) continue;
        std::vector<Variant> values;
        for (const auto& v : found[0]) values.emplace_back(v);
        return values;
    }
    return std::nullopt;
}

ReferenceDatabase::Columns ReferenceDatabase::run(const ado::ProcedureInfo& info, const std::vector<Variant>& values) {
    Columns out;
    // The catch below turns a std::exception into failure instead of passing it on, so the
    // rollback is reached after an error too. values needs one entry for each parameter, in the
    // same order.
    connection_->BeginTrans();
    try {
        auto command = std::make_shared<ado::Command>();
        command->setConnection(connection_);
        command->setCommandText(info.name);
        command->setCommandType(ado::adCmdStoredProc);
        for (std::size_t i = 0; i < info.parameters.size(); ++i) {
            const auto& p = info.parameters[i];
            // A text of no declared size is bound at its value's length, at least 1, as the executors bind it.
            const bool sized = ado::TypeMap::isText(p.type) || ado::TypeMap::isBinary(p.type);
            const std::int32_t size =
                sized && p.size <= 0
                    ? std::max<std::int32_t>(
                          1, static_cast<std::int32_t>(values[i].isString() ? values[i].rawString().size() : 0))
                    : p.size;
            command->Parameters()->Append(command->CreateParameter(p.name, p.type, p.direction, size, values[i]));
        }
        Variant affected;
        for (auto rs = command->Execute(affected); rs; rs = rs->NextRecordset(affected)) {
            // A statement without a row set yields a recordset that is not open. The names come
            // from the first open one, even when it holds no rows.
            if (rs->State() != ado::adStateOpen) continue;
            for (std::int32_t i = 0; i < rs->Fields()->Count(); ++i)
                out.names.push_back(rs->Fields()->Item(Variant(i))->Name());
            break;
        }
    } catch (const std::exception& e) {
        out.failure = toComError(e).description();
    }
    connection_->RollbackTrans();
    return out;
}

// The whole result is copied out before returning, so a caller can run further statements while
// looping over it, as firstRowNaming() does. Values keep the order of the SELECT, which callers
// rely on when they index a row.
std::vector<std::vector<std::string>> ReferenceDatabase::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    Variant affected;
    auto rs = connection_->Execute(sql, affected);
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<std::string> row;
        for (std::int32_t i = 0; i < rs->Fields()->Count(); ++i) {
            const Variant value = rs->Fields()->Item(Variant(i))->Value();
            row.push_back(vb::NullToString(value));
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace kx::classref
