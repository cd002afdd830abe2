// The uninstall steps by the chosen components: web directories, the product's services and the
// installer's key go; the web server stays as it is; the status texts as the setup dialog showed them.
#include <gtest/gtest.h>

#include <optional>

#include "Platform/service/FakeServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/Uninstall.h"
#include "Server/kxinstutil/WebDirectories.h"
#include "Testing/TempHome.h"

namespace kx::instutil {
namespace {

using service::ServiceState;
using namespace std::chrono_literals;

const std::string kInstallerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Zentavo";

// prepare can be called repeatedly, so one test can go through several installations. The wait
// function is shared by setup_ and uninstall_, so waited_ counts the pauses of both.
class UninstallTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        prepare();
    }
    // A fresh installation: both services running, the two web directories, the installer's key.
    void prepare() {
        // The files must go before the registry and the store are built again at the same paths,
        // or the values of the previous round would come back. On the first call there is nothing
        // to remove, which std::filesystem::remove reports as false and not as an error.
        std::filesystem::remove(root_ / "registry.reg");
        std::filesystem::remove(root_ / "webserver.reg");
        waited_ = 0ms;
        shown_.clear();
        // Each object is built from those before it, so this order has to be kept. Until the last
        // emplace, setup_ and uninstall_ still belong to the previous round and must not be used.
        services_.emplace([this] { return now_; });
        registry_.emplace(root_ / "registry.reg");
        store_.emplace(root_ / "webserver.reg");
        // Makes "/LM/W3SVC/1/ROOT", the parent of the two directories created further down.
        store_->addSite(1);
        log_.emplace();
        web_.emplace(*store_, *log_);
        const auto wait = [this](std::chrono::milliseconds d) {
            waited_ += d;
            now_ += d;
        };
        setup_.emplace(*services_, *registry_, *log_, wait);
        uninstall_.emplace(*setup_, *web_, *registry_, wait, [this](const std::string& s) { shown_.push_back(s); });
        services_->add("IISADMIN", ServiceState::Running);
        services_->add("KxService03", ServiceState::Running);
        services_->add("KxDISPATCH", ServiceState::Running);
        web_->CreateVirtualRoot("Ordavia", "/srv/ordavia/web", 1, 1);
        web_->CreateVirtualRoot("RptExports", "/srv/ordavia/reports", 1, 1);
        registry_->write(kInstallerKey, "WebVirtDir", win::RegValue::string("Ordavia"));
        // Gives the installer's key a child, so that the last step has to remove a tree and not
        // just a single key.
        registry_->write(kInstallerKey + "\\Sub", "Value", win::RegValue::string("x"));
    }
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds waited_{0};
    std::vector<std::string> shown_;
    std::optional<service::FakeServiceManager> services_;
    std::optional<win::Registry> registry_;
    std::optional<WebServerStore> store_;
    std::optional<win::EventLog> log_;
    std::optional<WebDirectories> web_;
    std::optional<ServiceSetup> setup_;
    std::optional<Uninstall> uninstall_;
};

TEST_F(UninstallTest, ByTheChosenComponents) {
    struct Case {
        std::uint32_t compItems;
        std::vector<std::string> shown;
        bool webDirectoriesGone, applicationServiceGone, dispatchServiceGone;
    };
    const std::vector<std::string> webTexts = {"Deleting Virtual Directories...", "Stopping IIS Admin Service...", " "};
    // Each bit is tried alone: 8 removes the dispatch service, 4 the application service, and 1
    // the web directories together with the application service. Only 1 shows texts, and 0 removes
    // nothing.
    const Case cases[] = {
        {0, {}, false, false, false},
        {8, {}, false, false, true},
        {4, {}, false, true, false},
        {1, webTexts, true, true, false},
    };
    for (const Case& c : cases) {
        // The previous case has removed services and directories, so each case starts from a new
        // installation.
        prepare();
        // Written after prepare, which deletes the registry file and with it the choice of the
        // case before.
        registry_->write(kInstallerKey, "CompItems", win::RegValue::number(c.compItems));
        EXPECT_EQ(uninstall_->UninstInitialize(), 0);
        const std::string name = "CompItems " + std::to_string(c.compItems);
        EXPECT_EQ(shown_, c.shown) << name;
        EXPECT_EQ(!store_->keyExists("/LM/W3SVC/1/ROOT/Ordavia"), c.webDirectoriesGone) << name;
        EXPECT_EQ(!store_->keyExists("/LM/W3SVC/1/ROOT/RptExports"), c.webDirectoriesGone) << name;
        EXPECT_EQ(!services_->exists("KxService03"), c.applicationServiceGone) << name;
        EXPECT_EQ(!services_->exists("KxDISPATCH"), c.dispatchServiceGone) << name;
        // Holds for case 1 too, where the text about stopping this service is shown: the message
        // appears, but the service keeps running.
        EXPECT_EQ(services_->state("IISADMIN"), ServiceState::Running) << name << ": the web server is not ours";
        // The pause does not depend on the choice; it is the same twenty seconds when nothing is
        // removed.
        EXPECT_EQ(waited_, 20s) << name;
        EXPECT_TRUE(registry_->keyExists(kInstallerKey)) << name << ": the key goes in the last step";
    }
}

TEST_F(UninstallTest, TheLastStepRemovesTheInstallersKey) {
    // A neighbour below the same parent, to show that the deletion does not reach upwards or
    // sideways.
    registry_->write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Other", "Kept", win::RegValue::string("yes"));
    EXPECT_EQ(uninstall_->UninstUnInitialize(), 0);
    EXPECT_FALSE(registry_->keyExists(kInstallerKey));
    EXPECT_TRUE(registry_->keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Other")) << "only the installer's key";
    EXPECT_EQ(services_->state("IISADMIN"), ServiceState::Running);
    EXPECT_EQ(Uninstall::DeleteRegistryTree(*registry_, ""), 1010);
    // 2 is the platform's code for something not found, so a repeated removal can be told from a
    // successful one.
    EXPECT_EQ(Uninstall::DeleteRegistryTree(*registry_, kInstallerKey), 2) << "gone already";
}

}  // namespace
}  // namespace kx::instutil
