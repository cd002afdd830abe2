#include "Database/DbCommand.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "Database/Migrator.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/IsoDate.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionFactory.h"
#include "Platform/ado/SqlText.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/cli/CommandLine.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/TextTable.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/win/InstallRoot.h"

namespace kx::db {
namespace {

constexpr std::int32_t kOutputTextSize = 4000;  // room for any text an output parameter hands back

// The installation's database. Only create makes one; every other subcommand needs it there already
// and leaves an installation root without one as it found it.
std::string defaultConnection(bool create) {
    if (create) std::filesystem::create_directories(win::InstallRoot::dataDirectory());
    else if (!std::filesystem::exists(win::InstallRoot::databaseFile()))
        raiseError(vbErrFileNotFound, "kx db",
                   "There is no database at " + win::InstallRoot::databaseFile().string() +
                       ": run kx init to set up the installation (or give --connection).");
    return installationConnectionString();
}

bool isOutput(std::int32_t direction) {
    return direction == ado::adParamInputOutput || direction == ado::adParamOutput;
}

const char* directionName(std::int32_t direction) {
    if (direction == ado::adParamInputOutput) return "in-out";
    if (direction == ado::adParamOutput) return "out";
    return "in";
}

// A parameter's type as a schema writes it (docs/database.md), for the listing.
std::string typeName(const ado::ProcedureParameter& p) {
    static const std::map<std::int32_t, std::string> names = {
        {ado::adInteger, "INTEGER"},   {ado::adSmallInt, "SMALLINT"},       {ado::adBoolean, "BOOLEAN"},
        {ado::adCurrency, "CURRENCY"}, {ado::adNumeric, "NUMERIC"},         {ado::adDecimal, "DECIMAL"},
        {ado::adSingle, "REAL"},       {ado::adDouble, "DOUBLE PRECISION"}, {ado::adDBTimeStamp, "TIMESTAMP"},
        {ado::adDBDate, "DATE"},       {ado::adVarWChar, "VARCHAR"},        {ado::adWChar, "CHAR"},
        {ado::adLongVarWChar, "TEXT"}, {ado::adLongVarBinary, "BLOB"},
    };
    const auto it = names.find(p.type);
    if (it == names.end()) return "VARIANT";
    const bool sized = p.type == ado::adVarWChar || p.type == ado::adWChar;
    return sized && p.size > 0 ? it->second + "(" + std::to_string(p.size) + ")" : it->second;
}

// The whole numbers a parameter of a whole-number type takes (SMALLINT, INTEGER, BIGINT); none for the
// other types.
std::optional<std::pair<Decimal, Decimal>> wholeNumbersOf(std::int32_t type) {
    if (type == ado::adSmallInt) return std::pair{Decimal::fromInt64(INT16_MIN), Decimal::fromInt64(INT16_MAX)};
    if (type == ado::adInteger) return std::pair{Decimal::fromInt64(INT32_MIN), Decimal::fromInt64(INT32_MAX)};
    if (type == ado::adBigInt) return std::pair{Decimal::fromInt64(INT64_MIN), Decimal::fromInt64(INT64_MAX)};
    return std::nullopt;
}

// Whether a word typed for a whole-number parameter is null or a whole number in its range. Any other word would
// reach the parameter through the conversion every caller's values take, which rounds (4.6 is 5): a slip would
// name another user or organization instead of being refused.
bool isWholeNumberIn(const std::string& word, const std::pair<Decimal, Decimal>& range) {
    if (vb::EqualsText(word, "null")) return true;
    const auto number = Decimal::parse(word);
    return number && number->truncated() == *number && *number >= range.first && *number <= range.second;
}

// A value as written on the command line.
Variant literal(const std::string& word) {
    if (vb::EqualsText(word, "null")) return Variant::null();
    if (vb::EqualsText(word, "true")) return Variant(true);
    if (vb::EqualsText(word, "false")) return Variant(false);
    if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'')
        return Variant(word.substr(1, word.size() - 2));
    if (word.size() >= 2 && word.front() == '#' && word.back() == '#') {
        const std::string inside = word.substr(1, word.size() - 2);
        if (const auto d = ado::IsoDate::parse(inside)) return Variant(*d);
        if (const auto d = vb::parseDate(inside)) return Variant(*d);
        raiseError(vbErrTypeMismatch, "kx db", "Not a date: " + word);
    }
    if (const auto d = Decimal::parse(word)) {
        if (d->scale() > 0) return Variant(*d);
        const auto whole = d->toInt64Rounded();
        if (whole && *whole >= INT32_MIN && *whole <= INT32_MAX) return Variant(static_cast<int>(*whole));
        return Variant(*d);
    }
    return Variant(word);
}

std::string shown(const Variant& value) {
    if (value.isNull()) return "NULL";
    if (value.valueType() == vtDate) return ado::IsoDate::format(vb::CDate(value));
    if (value.isArray()) return "(" + std::to_string(value.array().size()) + " bytes)";
    return vb::CStr(value);
}

void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) { out << formatTextTable(rows); }

void printSteps(std::ostream& out, const std::vector<Migrator::Step>& steps, const std::string& none) {
    if (steps.empty()) out << none << "\n";
    bool gaps = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        out << "  " << s.kind << " " << s.version << " " << s.name << "\n";
        if (i > 0 && steps[i - 1].kind == s.kind && s.version > steps[i - 1].version + 1) gaps = true;
    }
    // Each component numbers its migrations and seeds in a block of its own, so a listing skips numbers.
    if (gaps) out << "  (numbers are reserved per component: gaps between them are expected)\n";
}

}  // namespace

std::string installationConnectionString() {
    return "Provider=SQLite;Data Source=" + win::InstallRoot::databaseFile().string();
}

int initializeInstallationDatabase(std::ostream& out, std::ostream& err) {
    const bool exists = std::filesystem::exists(win::InstallRoot::databaseFile());
    return runDbCommand({exists ? "migrate" : "create"}, out, err);
}

int runDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runDbCommand(args, out, err, std::cin);
}

int runDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in) {
    return DbCommand(out, err, in).run(args);
}

int DbCommand::run(const std::vector<std::string>& args) {
    try {
        return dispatch(args);
    } catch (const cli::UsageError& e) {
        return misused(e.what());
    } catch (const std::exception& e) {
        const ComError error = toComError(e);
        err_ << "kx db: " << scrubbed(error.description()) << " (error " << error.number();
        if (!error.source().empty()) err_ << ", " << error.source();
        err_ << ")\n";
        return 1;
    }
}

int DbCommand::dispatch(const std::vector<std::string>& args) {
    struct Verb {
        const char* name;
        int (DbCommand::*run)();
        std::vector<std::string> options;
        std::size_t minOperands, maxOperands;  // after the verb
    };
    constexpr std::size_t any = SIZE_MAX;
    static const Verb verbs[] = {
        {"create", &DbCommand::create, {"connection", "no-seed"}, 0, 0},
        {"migrate", &DbCommand::migrate, {"connection", "no-seed"}, 0, 0},
        {"status", &DbCommand::status, {"connection"}, 0, 0},
        {"procedures", &DbCommand::procedures, {}, 0, 0},
        {"call", &DbCommand::call, {"connection"}, 1, any},
        {"sql", &DbCommand::sql, {"connection"}, 1, any},
    };
    const cli::CommandLine line(args, {{"connection", true, 'c'}, {"no-seed", false}});
    if (line.helpAsked() || (!line.operands().empty() && line.operands().front() == "help")) {
        printUsage(out_);
        return 0;
    }
    if (line.operands().empty()) throw cli::UsageError("which subcommand?");
    const std::string verb = line.operands().front();
    for (const Verb& v : verbs) {
        if (verb != v.name) continue;
        verb_ = verb;
        line.allowOnly(v.options);
        line.expectOperands(v.minOperands, v.maxOperands, 1);
        words_.assign(line.operands().begin() + 1, line.operands().end());
        connection_ = line.value("connection");
        // An unset shell variable ("--connection $DB") must not fall back to the installation's database.
        if (line.has("connection") && connection_.empty())
            throw cli::UsageError(
                "--connection is empty: give a connection string, or leave the option out for "
                "the installation's database");
        seed_ = !line.has("no-seed");
        return (this->*v.run)();
    }
    throw cli::UsageError("unknown subcommand '" + verb + "'");
}

// The connection string may hold a password; a message must not. A string too malformed to parse
// is left out of the message altogether.
std::string DbCommand::scrubbed(const std::string& text) const {
    if (connection_.empty()) return text;
    try {
        return ado::ConnectionString(connection_).scrub(text);
    } catch (const std::exception&) {
        return vb::Replace(text, connection_, "<connection string>");
    }
}

int DbCommand::misused(const std::string& problem) {
    err_ << "kx db" << (verb_.empty() ? "" : " " + verb_) << ": " << problem << "\n";
    printUsage(err_);
    return 2;
}

void DbCommand::printUsage(std::ostream& out) {
    out << "usage: kx db create|migrate [--connection <string>] [--no-seed]   make or upgrade the schema\n"
           "       kx db status [--connection <string>]                        applied and pending steps\n"
           "       kx db procedures                                            the stored procedures\n"
           "       kx db call <procedure> [value ...] [--connection <string>]  call one\n"
           "       kx db sql <text>|- [value ...] [--connection <string>]      run SQL text with ? markers\n"
           "                                                                   (- reads the text from standard input)\n"
           "options: --connection <string> or --connection=<string> (-c); -- ends the options\n"
           "values: 42  4.5  'text'  null  true  false  #2026-01-31 10:00:00#  out:<value> (in-out parameter)\n"
           "without --connection: the installation's database, <KX_HOME>/data/ordavia.db (made by kx init)\n";
}

std::shared_ptr<ado::Connection> DbCommand::connect(bool create) {
    if (connection_.empty()) connection_ = defaultConnection(create);
    const ado::ConnectionString parsed(connection_);
    err_ << "Database: " << parsed.redacted() << "\n";
    if (create) ado::SessionFactory::open(parsed, ado::OpenOptions{true, 15});
    return ado::Connection::openNew(connection_);
}

int DbCommand::create() {
    auto connection = connect(true);
    auto migrator = Migrator::forProduct(connection->session());
    if (const int version = migrator.schemaVersion(); version > 0)
        raiseError(vbErrInvalidCall, "kx db",
                   "The database already has a schema (version " + std::to_string(version) +
                       "); use kx db migrate to upgrade it.");
    printSteps(out_, migrator.migrate(seed_), "Nothing to apply.");
    out_ << "Schema version " << migrator.schemaVersion() << ".\n";
    return 0;
}

int DbCommand::migrate() {
    auto connection = connect(false);
    auto migrator = Migrator::forProduct(connection->session());
    printSteps(out_, migrator.migrate(seed_), "The database is up to date.");
    out_ << "Schema version " << migrator.schemaVersion() << ".\n";
    return 0;
}

int DbCommand::status() {
    auto connection = connect(false);
    auto migrator = Migrator::forProduct(connection->session());
    out_ << "Schema version " << migrator.schemaVersion() << ".\nApplied:\n";
    printSteps(out_, migrator.applied(), "  none");
    out_ << "Pending:\n";
    printSteps(out_, migrator.pending(seed_), "  none");
    return 0;
}

int DbCommand::procedures() {
    // One row a parameter; the procedure's name and description on its first.
    std::vector<std::vector<std::string>> rows = {{"Procedure", "Parameter", "Direction", "Type", "Description"}};
    for (const auto& p : ado::ProcedureCatalog::instance().list()) {
        if (p->parameters.empty()) rows.push_back({p->name, "", "", "", p->description});
        for (std::size_t i = 0; i < p->parameters.size(); ++i) {
            const auto& param = p->parameters[i];
            rows.push_back({i == 0 ? p->name : "", param.name, directionName(param.direction), typeName(param),
                            i == 0 ? p->description : ""});
        }
    }
    printTable(out_, rows);
    return 0;
}

void DbCommand::checkValues(const ado::ProcedureInfo& procedure, const std::vector<std::string>& values) {
    const auto& declared = procedure.parameters;
    for (std::size_t i = 0; i < values.size() && i < declared.size(); ++i) {
        const bool markedOut = values[i].rfind("out:", 0) == 0;
        const auto& p = declared[i];
        if (isOutput(p.direction) && !markedOut)
            throw cli::UsageError(p.name + " of " + procedure.name + " is " + directionName(p.direction) +
                                  ": pass its value as out:<value>");
        if (!isOutput(p.direction) && markedOut)
            throw cli::UsageError(p.name + " of " + procedure.name + " is an input: pass its value without out:");
        const std::string typed = markedOut ? values[i].substr(4) : values[i];
        if (const auto range = wholeNumbersOf(p.type); range && !isWholeNumberIn(typed, *range))
            throw cli::UsageError(p.name + " of " + procedure.name + " takes a whole number from " +
                                  range->first.toString() + " to " + range->second.toString() + ", not " + typed);
    }
    if (values.size() == declared.size()) return;
    std::vector<std::string> names, missing;
    for (const auto& p : declared) names.push_back(p.name);
    for (std::size_t i = values.size(); i < declared.size(); ++i) missing.push_back(declared[i].name);
    throw cli::UsageError(procedure.name + " takes " + std::to_string(declared.size()) + " value(s)" +
                          (names.empty() ? "" : " (" + vb::Join(names, ", ") + ")") + ", not " +
                          std::to_string(values.size()) +
                          (missing.empty() ? "" : ": missing " + vb::Join(missing, ", ")));
}

int DbCommand::call() {
    const std::vector<std::string> values(words_.begin() + 1, words_.end());
    const auto procedure = ado::ProcedureCatalog::instance().find(words_.front());
    if (procedure) checkValues(*procedure, values);
    auto connection = connect(false);
    auto command = std::make_shared<ado::Command>();
    command->setConnection(connection);
    command->setCommandText(words_.front());
    command->setCommandType(ado::adCmdStoredProc);
    command->Parameters()->Append(command->CreateParameter("Return", ado::adInteger, ado::adParamReturnValue, 4));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool output = values[i].rfind("out:", 0) == 0;
        const Variant value = literal(output ? values[i].substr(4) : values[i]);
        // A declared parameter keeps its name, type and direction; an undeclared one is typed from its value.
        ado::ProcedureParameter p{"@P" + std::to_string(i), ado::TypeMap::adoTypeOfVariant(value),
                                  output ? ado::adParamInputOutput : ado::adParamInput, 0};
        if (p.type == ado::adEmpty) p.type = ado::adVariant;
        if (procedure) p = procedure->parameters[i];
        if (p.size == 0 && ado::TypeMap::isText(p.type))
            p.size = output ? kOutputTextSize : std::max(1, value.isString() ? vb::Len(value.rawString()) : 0);
        command->Parameters()->Append(command->CreateParameter(p.name, p.type, p.direction, p.size, value));
    }
    Variant affected;
    printRecordset(command->Execute(affected));
    for (const auto& p : command->Parameters()->items())
        if (p->isOutput()) out_ << p->Name() << " = " << shown(p->Value()) << "\n";
    out_ << "Return value = " << shown(command->Parameters()->Item(Variant(0))->Value()) << "\n";
    return 0;
}

int DbCommand::sql() {
    const std::string text =
        words_.front() == "-" ? std::string(std::istreambuf_iterator<char>(in_), {}) : words_.front();
    int markers = 0;
    ado::SqlText::numberedMarkers(text, markers);
    const std::size_t given = words_.size() - 1;
    if (given != static_cast<std::size_t>(markers))
        throw cli::UsageError("the text has " + std::to_string(markers) + " ? marker(s), not " + std::to_string(given) +
                              " value(s)");
    auto connection = connect(false);
    auto command = std::make_shared<ado::Command>();
    command->setConnection(connection);
    command->setCommandText(text);
    command->setCommandType(ado::adCmdText);
    VariantList values;
    for (std::size_t i = 1; i < words_.size(); ++i) values.push_back(literal(words_[i]));
    Variant affected;
    printRecordset(command->Execute(affected, Variant(SafeArray::ofVariants(values))));
    if (vb::CLng(affected) >= 0) out_ << vb::CLng(affected) << " record(s) affected.\n";
    return 0;
}

void DbCommand::printRecordset(std::shared_ptr<ado::Recordset> recordset) {
    for (int number = 1; recordset; ++number) {
        Variant affected;
        if (recordset->State() == ado::adStateOpen) {
            std::vector<std::vector<std::string>> rows(1);
            for (const Variant& field : recordset->Fields()->enumerate())
                rows[0].push_back(objectAs<ado::Field>(field)->Name());
            for (; !recordset->Eof(); recordset->MoveNext()) {
                std::vector<std::string> row;
                for (std::size_t c = 0; c < rows[0].size(); ++c) row.push_back(shown(recordset->fieldValue(c)));
                rows.push_back(std::move(row));
            }
            out_ << "Result " << number << ": " << rows.size() - 1 << " row(s)\n";
            printTable(out_, rows);
        }
        recordset = recordset->NextRecordset(affected);
    }
}

}  // namespace kx::db
