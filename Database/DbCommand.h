// The `kx db` command: create or migrate a database, show its schema state, list the stored procedures,
// call one with values and print its result sets and output values, run SQL text (usage: printUsage).
//
// Without --connection the installation's database is used (an empty --connection is refused): the SQLite file
// <KX_HOME>/data/ordavia.db.
// Values: 42, 4.5, 'text' (or bare text), null, true, false, #2026-01-31 10:00:00#; "out:" before a
// value passes it to an input-output parameter whose value the call prints afterwards. Results go to
// the output stream; what the command tells about itself (the database it opened) to the error stream.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kx::ado {
class Connection;
class Recordset;
struct ProcedureInfo;
}  // namespace kx::ado

namespace kx::db {

// args: the words after "db". Returns the exit status: 0 done, 1 failed (message on err), 2 misused
// (what was wrong and the usage on err; nothing run).
int runDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// As above; "kx db sql -" reads its text from in.
int runDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in);
// The connection string of the installation's own database, the SQLite file <KX_HOME>/data/ordavia.db.
std::string installationConnectionString();
// What "kx init" does to the installation's own database: creates it when missing, else upgrades it.
int initializeInstallationDatabase(std::ostream& out, std::ostream& err);

class DbCommand {
public:
    DbCommand(std::ostream& out, std::ostream& err, std::istream& in) : out_(out), err_(err), in_(in) {}
    int run(const std::vector<std::string>& args);
    static void printUsage(std::ostream& out);

private:
    int misused(const std::string& problem);
    std::string scrubbed(const std::string& text) const;
    int dispatch(const std::vector<std::string>& args);
    int create();
    int migrate();
    int status();
    int procedures();
    int call();
    int sql();

    std::shared_ptr<ado::Connection> connect(bool create);
    // Refuses values a declared procedure cannot take: more or fewer than its parameters, an in-out
    // parameter's value without "out:" (its result would be lost), "out:" on an input, or anything but a
    // whole number of its range (or null) for a SMALLINT, INTEGER or BIGINT parameter (an id typed 4.6 is not
    // rounded to user 5).
    static void checkValues(const ado::ProcedureInfo& procedure, const std::vector<std::string>& values);
    // Prints every row set from this result on, following NextRecordset.
    void printRecordset(std::shared_ptr<ado::Recordset> recordset);

    std::ostream& out_;
    std::ostream& err_;
    std::istream& in_;
    std::string verb_;  // the subcommand, once known
    std::string connection_;
    bool seed_ = true;
    std::vector<std::string> words_;  // the subcommand's own arguments
};

}  // namespace kx::db
