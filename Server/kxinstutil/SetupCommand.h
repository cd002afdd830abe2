// The `kx setup` command: installs or uninstalls the components chosen at setup ("CompItems" of the
// installer's key) and shows the installation's state. --dry-run says what install and uninstall would
// do and asks no service manager; status --dry-run shows the settings without asking for the services'
// states. Its words are read strictly: a wrong word is a usage error and nothing runs.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "Server/kxinstutil/ServiceSetup.h"

namespace kx::instutil {

class WebServerStore;

// What the command works on: the host's parts, or fakes in tests.
struct SetupHost {
    service::ServiceManager& services;
    win::Registry& registry;
    const win::EventLog& log;
    WebServerStore& web;
    ServiceSetup::Wait wait;
    std::filesystem::path programFolder;  // where the services' programs are installed
};

// args: the words after "setup". 0 done; a usage error raises cli::UsageError. Over the systemd
// service manager and the installation's stores.
int runSetupCommand(const std::vector<std::string>& args, std::ostream& out);

class SetupCommand {
public:
    SetupCommand(SetupHost host, std::ostream& out) : host_(std::move(host)), out_(out) {}
    int run(const std::vector<std::string>& args);
    static void printUsage(std::ostream& out);

private:
    void install(bool dryRun);
    void uninstall(bool dryRun);
    void status(bool dryRun);
    // The chosen components in words.
    std::string chosen(std::int32_t mask) const;
    std::string webDirectoryName() const;
    std::string serviceState(const std::string& name);

    SetupHost host_;
    std::ostream& out_;
};

}  // namespace kx::instutil
