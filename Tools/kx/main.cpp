// kx: the system's command line. "kx init" sets up an installation root, "kx script" runs an
// automation script against the components, "kx db" works on the product database, "kx setup"
// installs the services and web directories, "kx workflow" runs the workflow's reminder and escalation
// passes, "kx password" sets a user's sign-in password. Every command reads its words strictly: a word
// it does not know is a usage error (status 2, usage on standard error, nothing run); the usage asked
// for with -h, --help or "kx help <command>" goes to standard output with status 0.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Database/DbCommand.h"
#include "Database/Migrator.h"
#include "Outside/KxSecurity/LoginValidator.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Outside/KxSecurity/TenantProcedure.h"
#include "Outside/Setup/InitialConfiguration.h"
#include "Platform/ado/Recordset.h"
#include "Platform/cli/CommandLine.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/win/InstallRoot.h"
#include "Server/kxinstutil/SetupCommand.h"
#include "Tools/kx/PoResponseCommand.h"
#include "Tools/kx/ScriptInterpreter.h"
#include "Tools/kx/WorkflowCommand.h"

namespace {

constexpr const char* kInitUsage =
    "usage: kx init\n"
    "  Creates the installation root ($KX_HOME, default ~/.local/share/kx) with its settings, tenant list\n"
    "  and database, or upgrades an existing one; values already there are kept.\n";
constexpr const char* kScriptUsage =
    "usage: kx script FILE|-\n"
    "  Runs an automation script (docs/kx-script.md); \"-\" reads it from standard input.\n";

constexpr const char* kPasswordUsage =
    "usage: kx password TENANT LOGIN\n"
    "  Sets the sign-in password of the tenant's user LOGIN to the first line of standard input (never\n"
    "  an argument, which other users of the machine can read).\n";

void usage(std::ostream& out) {
    out << "usage:\n"
           "  kx init                 create or upgrade the installation root ($KX_HOME)\n"
           "  kx script FILE|-        run an automation script (\"-\" reads standard input)\n"
           "  kx db ...               work on the product database (kx help db)\n"
           "  kx setup ...            install, uninstall or show the services and web directories (kx help setup)\n"
           "  kx poresponse FILE REF  hand a supplier's order response to the reader (kx help poresponse)\n"
           "  kx workflow notify|escalate  one reminder or escalation pass over the tenants (kx help workflow)\n"
           "  kx password TENANT LOGIN  set a user's sign-in password from standard input\n"
           "  kx help [COMMAND]       this text, or a command's own\n"
           "  kx version, --version   the program's version and the schema version it migrates to\n";
}

int version(const std::vector<std::string>& args) {
    const kx::cli::CommandLine line(args, {});
    line.expectOperands(0, 0);
    std::cout << "kx " << KX_VERSION << " (database schema version " << kx::db::Migrator::productSchemaVersion()
              << ")\n";
    return 0;
}

// The usage of one command; false when there is no such command.
bool commandUsage(const std::string& command, std::ostream& out) {
    if (command == "init") out << kInitUsage;
    else if (command == "script") out << kScriptUsage;
    else if (command == "db") kx::db::DbCommand::printUsage(out);
    else if (command == "setup") kx::instutil::SetupCommand::printUsage(out);
    else if (command == "poresponse") kx::poresponsecmd::printUsage(out);
    else if (command == "workflow") kx::workflow::printUsage(out);
    else if (command == "password") out << kPasswordUsage;
    else return false;
    return true;
}

// command: the command whose words were wrong, when there is one.
int misused(const std::string& problem, const std::string& command) {
    std::cerr << "kx" << (command.empty() ? "" : " " + command) << ": " << problem << "\n";
    if (!commandUsage(command, std::cerr)) usage(std::cerr);
    return 2;
}

std::string readSource(const std::string& file) {
    if (file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    if (std::filesystem::is_directory(file))
        throw kx::ComError(kx::vbErrPathFileAccess, "kx script", "Path/File access error: " + file + " is a directory");
    std::ifstream in(file);
    if (!in) throw kx::ComError(kx::vbErrFileNotFound, "kx script", "File not found: " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int help(const std::vector<std::string>& args) {
    const kx::cli::CommandLine line(args, {});
    line.expectOperands(0, 1);
    if (line.operands().empty()) {
        usage(std::cout);
        return 0;
    }
    if (commandUsage(line.operands()[0], std::cout)) return 0;
    return misused("unknown command '" + line.operands()[0] + "'", "");
}

int runInit(const std::vector<std::string>& args) {
    const kx::cli::CommandLine line(args, {});
    if (line.helpAsked()) {
        std::cout << kInitUsage;
        return 0;
    }
    line.expectOperands(0, 0);
    kx::win::InstallRoot::initialize();
    kx::win::InstallRoot::restrictAccess();  // a root made before its files were private
    std::cout << "Installation root: " << kx::win::InstallRoot::path().string() << "\n";
    for (const auto& text : kx::setup::InitialConfiguration::write()) std::cout << "  " << text << "\n";
    return kx::db::initializeInstallationDatabase(std::cout, std::cerr);
}

int runScript(const std::vector<std::string>& args) {
    const kx::cli::CommandLine line(args, {});
    if (line.helpAsked()) {
        std::cout << kScriptUsage;
        return 0;
    }
    line.expectOperands(1, 1);
    kx::script::Interpreter interpreter(std::cout);
    const std::string& file = line.operands()[0];
    interpreter.run(readSource(file), file == "-" ? "(standard input)" : file);
    return 0;
}

int runPassword(const std::vector<std::string>& args) {
    const kx::cli::CommandLine line(args, {});
    if (line.helpAsked()) {
        std::cout << kPasswordUsage;
        return 0;
    }
    line.expectOperands(2, 2);
    const std::int32_t tenant = kx::vb::CLng(kx::Variant(line.operands()[0]));
    const std::string& login = line.operands()[1];
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    const std::string database = kx::security::TenantList::connectionString(tenant);
    const auto user = kx::security::runProcedure(database, "SysUser_Sel_ByLoginID", {kx::Variant(login)});
    if (user->Eof())
        throw kx::ComError(kx::vbErrInvalidCall, "kx password",
                           "Tenant " + std::to_string(tenant) + " has no user with the login " + login);
    kx::security::LoginValidator::setPassword(database, kx::vb::CLng(user->Collect(kx::Variant("SysUserID"))),
                                              password);
    std::cout << "The password of " << login << " (tenant " << tenant << ") is set.\n";
    return 0;
}

int run(const std::string& command, const std::vector<std::string>& args) {
    if (command == "-h" || command == "--help") {
        usage(std::cout);
        return 0;
    }
    if (command == "help") return help(args);
    if (command == "version" || command == "--version") return version(args);
    if (command == "init") return runInit(args);
    if (command == "script") return runScript(args);
    if (command == "db") return kx::db::runDbCommand(args, std::cout, std::cerr);
    if (command == "setup") return kx::instutil::runSetupCommand(args, std::cout);
    if (command == "poresponse") return kx::poresponsecmd::runPoResponseCommand(args, std::cout, std::cerr);
    if (command == "workflow") return kx::workflow::runWorkflowCommand(args, std::cout, std::cerr);
    if (command == "password") return runPassword(args);
    return misused("unknown command '" + command + "'", "");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) return misused("which command?", "");
    const std::string command = all[0];
    try {
        return run(command, std::vector<std::string>(all.begin() + 1, all.end()));
    } catch (const kx::cli::UsageError& e) {
        return misused(e.what(), command);
    } catch (const kx::ComError& e) {
        std::cout.flush();
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
        if (!e.source().empty()) std::cerr << "Source: " << e.source() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
}
