#include "Tools/classref/ReferenceDatabase.h"

#include <cstdlib>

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
    if (!mkdtemp(pattern.data())) throw std::runtime_error("kx-classref: no temporary folder for the database");
    folder_ = pattern;
    const std::string connection = "Provider=SQLite;Data Source=" + (folder_ / "reference.db").string();
    {
        const auto created = ado::SessionFactory::open(ado::ConnectionString(connection), ado::OpenOptions{true, 15});
        db::Migrator::forProduct(*created).migrate();
    }
    connection_ = std::make_shared<ado::Connection>();
    connection_->Open(connection);
}

ReferenceDatabase::~ReferenceDatabase() {
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::optional<ReferenceDatabase::Columns> ReferenceDatabase::columnsOf(const std::string& procedure) {
    const auto info = ado::ProcedureCatalog::instance().find(procedure);
    if (!info) return std::nullopt;
    Columns out;
    connection_->BeginTrans();
    try {
        auto command = std::make_shared<ado::Command>();
        command->setConnection(connection_);
        command->setCommandText(info->name);
        command->setCommandType(ado::adCmdStoredProc);
        for (const auto& p : info->parameters)
            command->Parameters()->Append(
                command->CreateParameter(p.name, p.type, p.direction, p.size, emptyOf(p.type)));
        Variant affected;
        for (auto rs = command->Execute(affected); rs; rs = rs->NextRecordset(affected)) {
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
