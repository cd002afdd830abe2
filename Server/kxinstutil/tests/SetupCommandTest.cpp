// `kx setup` over the fake service manager: what a dry run says and leaves alone, install and
// uninstall of the chosen components, the status lines, and words read strictly.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "Platform/cli/CommandLine.h"
#include "Platform/service/FakeServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Files.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/SetupCommand.h"
#include "Server/kxinstutil/WebServerStore.h"
#include "Testing/TempHome.h"

namespace kx::instutil {
namespace {

using service::ServiceState;
using namespace std::chrono_literals;

const std::string kInstallerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Zentavo";

// Holds what outlives a single command: services, registry, web-server store and log. The registry
// starts with the choices an installer leaves, so install has something to do without further
// preparation.
class SetupCommandTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        registry_.emplace(root_ / "registry.reg");
        store_.emplace(root_ / "webserver.reg");
        log_.emplace();
        // 9 is 1 + 8: the web server part and the dispatch service.
        registry_->write(kInstallerKey, "CompItems", win::RegValue::number(9));
        registry_->write(kInstallerKey, "WebVirtDir", win::RegValue::string("Ordavia"));
    }
    // Builds a new command for each call, so what one run passes to the next goes through the
    // fixture's stores and services and not through the command object. It expects success; misuse
    // has to be tested without it.
    std::string run(const std::vector<std::string>& args) {
        std::ostringstream out;
        // The wait function only adds up the time and leaves now_ at 0, which is enough because no
        // service in these tests is given a pending time.
        SetupCommand command({services_, *registry_, *log_, *store_, [this](auto d) { waited_ += d; }, "/opt/kx/bin"},
                             out);
        EXPECT_EQ(command.run(args), 0);
        return out.str();
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds waited_{0};
    service::FakeServiceManager services_{[this] { return now_; }};
    std::optional<win::Registry> registry_;
    std::optional<WebServerStore> store_;
    std::optional<win::EventLog> log_;
};

TEST_F(SetupCommandTest, ADryRunSaysWhatItWouldDoAndChangesNothing) {
    const std::string planned = run({"install", "--dry-run"});
    EXPECT_TRUE(has(planned, "9 (web server part, dispatch service)")) << planned;
    EXPECT_TRUE(has(planned,
                    "Would create the services: KxDISPATCH (/opt/kx/bin/kxdispatchservice03.exe, not "
                    "started) KxService03 (/opt/kx/bin/Kxsvc03.exe, started)"))
        << planned;
    EXPECT_TRUE(has(planned, "Would create the web directories Ordavia")) << planned;
    EXPECT_FALSE(services_.exists("KxService03"));
    // Not even the parent of the sites may appear, so planning must not prepare the store either.
    EXPECT_FALSE(store_->keyExists("/LM/W3SVC"));

    const std::string removal = run({"uninstall", "--dry-run"});
    EXPECT_TRUE(has(removal,
                    "Would remove: the web directories Ordavia and RptExports of site 1; the service "
                    "KxDISPATCH; the service KxService03; the installer's key"))
        << removal;
    EXPECT_TRUE(registry_->keyExists(kInstallerKey));
    // The real uninstall waits twenty seconds; the dry run leaves that out as well.
    EXPECT_EQ(waited_, 0ms);

    const std::string status = run({"status", "--dry-run"});
    // A dry run does not query the service manager even for status, whereas the store is still
    // read for the next line.
    EXPECT_TRUE(has(status, "Service KxService03: not asked (dry run)")) << status;
    EXPECT_TRUE(has(status, "Web directories in the store: none")) << status;
}

// The three commands build on each other: status and uninstall work on what install left, so their
// order cannot be changed.
TEST_F(SetupCommandTest, InstallStatusAndUninstall) {
    run({"install"});
    EXPECT_EQ(services_.state("KxService03"), ServiceState::Running);
    EXPECT_EQ(services_.state("KxDISPATCH"), ServiceState::Stopped);
    EXPECT_EQ(services_.definition("KxService03").program, "/opt/kx/bin/Kxsvc03.exe");
    // The application root is the value that marks a directory as an application; status shows it
    // below as "(application)".
    EXPECT_TRUE(store_->hasValue("/LM/W3SVC/1/ROOT/Ordavia", kMdAppRoot));
    EXPECT_TRUE(store_->keyExists("/LM/W3SVC/1/ROOT/RptExports"));
    const auto nginx = win::Files::readText(root_ / "webserver" / "nginx.conf");
    // Ends the test if install wrote no file, because the next line dereferences the optional.
    ASSERT_TRUE(nginx);
    EXPECT_TRUE(has(*nginx, "location /Ordavia/ {")) << *nginx;

    const std::string status = run({"status"});
    EXPECT_TRUE(has(status, "Service KxService03: running")) << status;
    EXPECT_TRUE(has(status, "Service KxDISPATCH: stopped")) << status;
    EXPECT_TRUE(has(status, "/LM/W3SVC/1/ROOT/Ordavia -> " + (root_ / "web").string() + " (application)")) << status;

    const std::string removal = run({"uninstall"});
    EXPECT_TRUE(has(removal, "  Deleting Virtual Directories...")) << removal;
    EXPECT_FALSE(services_.exists("KxService03"));
    EXPECT_FALSE(services_.exists("KxDISPATCH"));
    EXPECT_FALSE(store_->keyExists("/LM/W3SVC/1/ROOT/Ordavia"));
    EXPECT_FALSE(registry_->keyExists(kInstallerKey));
    // waited_ is not reset between the runs, so the sum also shows that install and status did not
    // wait at all.
    EXPECT_EQ(waited_, 20s);
    // The chosen components were stored below the key that uninstall removed, so a second install
    // finds no choice.
    EXPECT_TRUE(has(run({"install"}), "Nothing to install.")) << "the choices went with the installer's key";
}

TEST_F(SetupCommandTest, WordsAreReadStrictly) {
    // In turn: no word at all, an unknown command, a surplus word, an unknown option, and a value
    // given to an option that takes none.
    const std::vector<std::vector<std::string>> misuses = {
        {}, {"frobnicate"}, {"install", "now"}, {"status", "--force"}, {"install", "--dry-run=yes"}};
    for (const auto& words : misuses) {
        std::ostringstream out;
        // Built here and not through run, which expects a result of 0, while these calls must
        // throw.
        SetupCommand command({services_, *registry_, *log_, *store_, [](auto) {}, "/opt/kx/bin"}, out);
        EXPECT_THROW(command.run(words), cli::UsageError) << testing::PrintToString(words);
    }
    // Two of the misuses begin with "install"; they must be refused before any service is created.
    EXPECT_FALSE(services_.exists("KxService03"));
}

}  // namespace
}  // namespace kx::instutil
