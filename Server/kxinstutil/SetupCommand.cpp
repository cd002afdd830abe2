/*
 * Carries out the words after "setup": parses them, reads the chosen components and the web
 * directory's name from the registry, and goes on to install, uninstall or status. Install and
 * uninstall first build a list of steps, each a sentence with an action, and hand it to runSteps,
 * which prints every sentence and runs the actions only outside a dry run. The real work lies in
 * ServiceSetup, WebDirectories and Uninstall, which share the host's service manager, registry,
 * log and web store. The step texts are built apart from the actions, so a change to what those
 * classes do needs the same change here.
 */
#include "Server/kxinstutil/SetupCommand.h"

#include <functional>
#include <ostream>
#include <thread>

#include "Platform/cli/CommandLine.h"
#include "Platform/com/ComError.h"
#include "Platform/service/ServiceManager.h"
#include "Platform/service/SystemdServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/ClassPath.h"
#include "Server/kxinstutil/InstallStrings.h"
#include "Server/kxinstutil/Uninstall.h"
#include "Server/kxinstutil/WebDirectories.h"
#include "Server/kxinstutil/WebServerExport.h"
#include "Server/kxinstutil/WebServerStore.h"

namespace kx::instutil {
namespace {

constexpr const char* kUsage =
    "usage: kx setup install|uninstall|status [--dry-run]\n"
    "  install     creates the services and web directories of the components chosen at setup\n"
    "              (CompItems and WebVirtDir of HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Zentavo in the\n"
    "              registry store) and writes Apache and nginx snippets for the web directories\n"
    "  uninstall   stops and deletes them and removes the installer's key; the web server is left alone\n"
    "  status      the chosen components, the services' states, the web directories, the class path\n"
    "  --dry-run   says what would be done and changes nothing; no service manager is asked\n";

constexpr std::int32_t kWebSite = 1;
// Read and script access for the product's pages; read only for the report exports.
constexpr std::int32_t kPageAccess = 0x201;
constexpr std::int32_t kReportAccess = 0x1;

// The text begins with a verb in its plain form, since a dry run puts "Would " before it. The
// action may hold references to locals of the function that built it, so it must run before that
// function returns.
struct Step {
    std::string text;
    std::function<void()> action;
};

std::filesystem::path webDirectory() { return win::InstallRoot::path() / "web"; }
std::filesystem::path snippetFolder() { return win::InstallRoot::path() / "webserver"; }

std::string stateText(service::ServiceState state) {
    switch (state) {
        case service::ServiceState::Stopped: return "stopped";
        case service::ServiceState::StartPending: return "starting";
        case service::ServiceState::StopPending: return "stopping";
        case service::ServiceState::Running: return "running";
    }
    // Reached only by a value outside the four states above.
    return "unknown";
}

// The sentence is printed before its action runs, so when an action throws, the last line shown
// names the step that failed. Nothing is caught here: the later steps and the closing line are
// then skipped.
void runSteps(const std::vector<Step>& steps, bool dryRun, std::ostream& out) {
    for (const Step& step : steps) {
        out << (dryRun ? "Would " : "") << step.text << "\n";
        if (!dryRun) step.action();
    }
    if (!dryRun) out << "Done; failures are in the Application log.\n";
}

}  // namespace

// The host holds references to these locals, so they are declared before the command and outlive
// it.
int runSetupCommand(const std::vector<std::string>& args, std::ostream& out) {
    service::SystemdServiceManager services;
    win::Registry registry;
    const win::EventLog log;
    WebServerStore web;
    // The link gives the path of the running program, whatever the working directory, so the
    // services' programs are expected beside it.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    SetupCommand command({services, registry, log, web, [](auto d) { std::this_thread::sleep_for(d); }, program}, out);
    return command.run(args);
}

void SetupCommand::printUsage(std::ostream& out) { out << kUsage; }

int SetupCommand::run(const std::vector<std::string>& args) {
    const cli::CommandLine line(args, {{"dry-run"}});
    // Help is answered before the operands are counted, so asking for it without a subcommand is
    // no usage error.
    if (line.helpAsked()) {
        printUsage(out_);
        return 0;
    }
    line.expectOperands(1, 1);
    const std::string& what = line.operands()[0];
    const bool dryRun = line.has("dry-run");
    if (what == "install") install(dryRun);
    else if (what == "uninstall") uninstall(dryRun);
    else if (what == "status") status(dryRun);
    else throw cli::UsageError("unknown subcommand '" + what + "'");
    return 0;
}

// The number comes first, then the names of the bits found in it: 5 gives "5 (web server part,
// application service)", 0 gives "0 (nothing)". Bits without a name show only in the number, so 16
// gives "16 (nothing)".
std::string SetupCommand::chosen(std::int32_t mask) const {
    std::string words;
    const auto add = [&](std::int32_t bit, const char* name) {
        if (ServiceSetup::IsComponentSelected(mask, bit)) words += (words.empty() ? "" : ", ") + std::string(name);
    };
    add(kWebServer, "web server part");
    add(kApplicationService, "application service");
    add(kDispatchService, "dispatch service");
    return std::to_string(mask) + (words.empty() ? " (nothing)" : " (" + words + ")");
}

// A missing value and an empty one both come back as an empty string, so callers have one test for
// "not named".
std::string SetupCommand::webDirectoryName() const {
    const auto value = host_.registry.read(installerKey(), "WebVirtDir");
    return value ? value->text : std::string();
}

// Reads the settings in a dry run too, because the step texts depend on them. The actions capture
// the local setup by reference, which holds because runSteps finishes before this returns.
void SetupCommand::install(bool dryRun) {
    ServiceSetup setup(host_.services, host_.registry, host_.log, host_.wait);
    const std::int32_t mask = setup.ReadCompItems();
    out_ << "Components chosen (CompItems of " << installerKey() << "): " << chosen(mask) << "\n";
    const std::string dir = host_.programFolder.string();
    std::vector<Step> steps;
    // The same condition as in KxInstall, which reads the mask again and decides for itself. The
    // two must agree, or the printed text would differ from what is created.
    const bool application = ServiceSetup::IsComponentSelected(mask, kApplicationService) ||
                             ServiceSetup::IsComponentSelected(mask, kWebServer);
    if (ServiceSetup::IsComponentSelected(mask, kDispatchService) || application) {
        std::string text = "create the services:";
        if (ServiceSetup::IsComponentSelected(mask, kDispatchService))
            text += " " + loadString(7) + " (" + dir + "/" + loadString(8) + ", not started)";
        if (application) text += " " + loadString(4) + " (" + dir + "/" + loadString(5) + ", started)";
        // The setup's command line names a file in the program folder, whose folder is the one used.
        steps.push_back({text, [&setup, dir] { setup.KxInstall("kx \"" + dir + "/kx\""); }});
    }
    const std::string name = webDirectoryName();
    if (ServiceSetup::IsComponentSelected(mask, kWebServer) && !name.empty()) {
        // Only directories with a name to go by are set up; without one RptExports is left out as
        // well.
        steps.push_back({"create the web directories " + name + " (" + webDirectory().string() +
                             ", an application) and RptExports (" + win::InstallRoot::reportDirectory().string() +
                             ") of site 1",
                         [this, name] {
                             // The site is added first, as both directories are keyed below it.
                             // The results of the calls that follow are not tested: a directory
                             // that exists already leaves a log entry and the rest goes on.
                             host_.web.addSite(kWebSite);
                             WebDirectories web(host_.web, host_.log);
                             web.CreateVirtualRoot(name, webDirectory().string(), kPageAccess, kWebSite);
                             // The full path starts with "/" and is therefore used as it stands.
                             // The 0 asks for an application that does not run in the server's
                             // process; RptExports gets none at all.
                             web.CreateApplication(virtualRootPath(name, kWebSite), 0);
                             web.CreateVirtualRoot("RptExports", win::InstallRoot::reportDirectory().string(),
                                                   kReportAccess, kWebSite);
                         }});
        // Comes after the directories' step because both snippets are written from the store that
        // step fills.
        steps.push_back({"write the web server's snippets " + (snippetFolder() / "apache.conf").string() + " and " +
                             (snippetFolder() / "nginx.conf").string(),
                         [this] {
                             // Accepts a folder that is already there and makes missing parents,
                             // so the step can be repeated.
                             std::filesystem::create_directories(snippetFolder());
                             win::Files::replaceText(
                                 snippetFolder() / "apache.conf",
                                 WebServerExport::write(host_.web, WebServerExport::Server::Apache));
                             win::Files::replaceText(snippetFolder() / "nginx.conf",
                                                     WebServerExport::write(host_.web, WebServerExport::Server::Nginx));
                         }});
    } else if (ServiceSetup::IsComponentSelected(mask, kWebServer)) {
        // Only the web steps fall away here; the services' step added above still runs.
        out_ << "No web directory is named (WebVirtDir of " << installerKey() << ").\n";
    }
    if (steps.empty()) out_ << "Nothing to install.\n";
    runSteps(steps, dryRun, out_);
}

// Everything is a single step, whose text lists the parts in the order Uninstall removes them. The
// installer's key is always named, so the list is never empty. With mask 8 the text names the
// dispatch service and the key, nothing else.
void SetupCommand::uninstall(bool dryRun) {
    ServiceSetup setup(host_.services, host_.registry, host_.log, host_.wait);
    const std::int32_t mask = setup.ReadCompItems();
    out_ << "Components chosen (CompItems of " << installerKey() << "): " << chosen(mask) << "\n";
    std::string text = "remove:";
    const std::string name = webDirectoryName();
    if (ServiceSetup::IsComponentSelected(mask, kWebServer) && !name.empty())
        text += " the web directories " + name + " and RptExports of site 1;";
    if (ServiceSetup::IsComponentSelected(mask, kDispatchService)) text += " the service " + loadString(7) + ";";
    if (ServiceSetup::IsComponentSelected(mask, kApplicationService) ||
        ServiceSetup::IsComponentSelected(mask, kWebServer))
        text += " the service " + loadString(4) + ";";
    text += " the installer's key " + installerKey();
    WebDirectories web(host_.web, host_.log);
    Uninstall steps(setup, web, host_.registry, host_.wait, [this](const std::string& status) {
        // Uninstall sends a single space to clear a dialog's status line; in this output it would
        // be an empty row.
        if (status != " ") out_ << "  " << status << "\n";
    });
    runSteps({{text,
               [&steps] {
                   // The order matters: the first call reads the components and the web
                   // directory's name from the key that the second deletes.
                   steps.UninstInitialize();
                   steps.UninstUnInitialize();
               }}},
             dryRun, out_);
}

// A platform error becomes part of the text, so one service that cannot be queried does not cut
// the rest of the status short.
std::string SetupCommand::serviceState(const std::string& name) {
    try {
        return host_.services.exists(name) ? stateText(host_.services.state(name)) : "not installed";
    } catch (const ComError& e) {
        return "unknown (" + e.description() + ")";
    }
}

void SetupCommand::status(bool dryRun) {
    ServiceSetup setup(host_.services, host_.registry, host_.log, host_.wait);
    out_ << "Components chosen (CompItems of " << installerKey() << "): " << chosen(setup.ReadCompItems()) << "\n";
    // The application service, then the dispatch service, both listed whether or not they were
    // chosen.
    for (const int id : {4, 7}) {
        const std::string service = loadString(id);
        out_ << "Service " << service << ": " << (dryRun ? "not asked (dry run)" : serviceState(service)) << "\n";
    }
    const std::string name = webDirectoryName();
    out_ << "Web directory (WebVirtDir): " << (name.empty() ? "not named" : name) << "\n";
    out_ << "Web directories in the store:";
    bool any = false;
    // Walks every site in the store, not just site 1, so directories made by other means show up
    // too. The root key is checked before its subkeys are asked for.
    if (host_.web.keyExists("/LM/W3SVC"))
        for (const auto& site : host_.web.subKeys("/LM/W3SVC"))
            for (const auto& dir : host_.web.subKeys("/LM/W3SVC/" + site + "/ROOT")) {
                const std::string key = "/LM/W3SVC/" + site + "/ROOT/" + dir;
                out_ << "\n  " << key << " -> " << host_.web.text(key, kMdVrPath)
                     << (host_.web.hasValue(key, kMdAppRoot) ? " (application)" : "");
                any = true;
            }
    // Each entry begins with a line break instead of ending in one, so the last line, or the
    // heading when there were no entries, is closed here.
    out_ << (any ? "\n" : " none\n");
    const auto classPath = win::Files::readText(classPathFile());
    // The file's text is printed unchanged; the replacement for a missing file therefore brings
    // its own line break.
    out_ << "Class path for Java (" << classPathFile().string()
         << "): " << (classPath ? *classPath : std::string("not written\n"));
}

}  // namespace kx::instutil
