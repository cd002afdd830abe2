// The service functions over the fake service manager and an injected clock: start, stop with
// dependents, a stop that stays pending, unknown services, creation, deletion, and the setup of the
// chosen components, with their event-log entries.
#include <gtest/gtest.h>

#include <optional>

#include "Platform/service/FakeServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/kxinstutil/ServiceSetup.h"
#include "Testing/TempHome.h"

namespace kx::instutil {
namespace {

using service::ServiceState;
using namespace std::chrono_literals;

// Time here is only the counter now_, so a wait of twenty seconds takes no real time. SetUp leaves
// a running "db" with two services that depend on it, "app" running and "web" stopped, which lets
// the tests see how each state is treated.
class ServiceSetupTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();  // the registry store and the event log live in this test's root
        registry_.emplace(root_ / "registry.reg");
        log_.emplace();
        setup_.emplace(services_, *registry_, *log_, [this](std::chrono::milliseconds d) {
            // waited_ records what the code asked for, and now_ moves the fake manager's clock by
            // the same amount. Without the second step a pending stop would never come to its end.
            waited_ += d;
            now_ += d;
        });
        services_.add("db", ServiceState::Running);
        services_.add("app", ServiceState::Running, {"db"});
        services_.add("web", ServiceState::Stopped, {"db"});
    }
    // One string per entry, source and text joined by a blank, so a test can compare both at once.
    std::vector<std::string> logged() const {
        std::vector<std::string> texts;
        for (const auto& entry : log_->entries()) texts.push_back(entry.source + " " + entry.text);
        return texts;
    }
    // Declared before services_, whose clock reads it, so it is already initialised when the
    // manager is built.
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds waited_{0};
    service::FakeServiceManager services_{[this] { return now_; }};
    // These are optionals because they can only be built in SetUp, after the base class has
    // prepared the root. Members are destroyed in reverse order, so setup_ goes before the objects
    // it was built from.
    std::optional<win::Registry> registry_;
    std::optional<win::EventLog> log_;
    std::optional<ServiceSetup> setup_;
};

TEST_F(ServiceSetupTest, StartAndStopWithTheirDependents) {
    // A running service is left alone, dependents included.
    EXPECT_EQ(setup_->StartNTService("db"), 0);
    // "web" was stopped and stays so: a start request for a service already running does not reach
    // its dependents.
    EXPECT_EQ(services_.state("web"), ServiceState::Stopped);
    // Stopping a service that running ones depend on stops them first; stopped at once gives 0.
    EXPECT_EQ(setup_->StopNTService("db"), 0);
    EXPECT_EQ(services_.state("app"), ServiceState::Stopped);
    EXPECT_EQ(setup_->IsNTServiceStopped("db"), 1);
    // Starting it starts its inactive dependents.
    EXPECT_EQ(setup_->StartNTService("db"), 0);
    EXPECT_EQ(services_.state("app"), ServiceState::Running);
    // "web" was not running before "db" was stopped, yet it starts now. Starting brings up the
    // inactive dependents and does not restore an earlier state.
    EXPECT_EQ(services_.state("web"), ServiceState::Running);
    EXPECT_EQ(setup_->IsNTServiceStopped("db"), 0);
    EXPECT_TRUE(logged().empty());
}

TEST_F(ServiceSetupTest, AStopThatStaysPendingIsWaitedForTwentySeconds) {
    services_.setPendingTime("web", std::nullopt);
    services_.add("slow", ServiceState::Running);
    // The stop completes after three seconds of the fake clock; std::nullopt, used for "stuck"
    // below, means it never completes.
    services_.setPendingTime("slow", 3s);
    // The result is 1 although the service does stop during the wait: 0 is kept for a stop seen at
    // once. Callers who need the final state ask IsNTServiceStopped.
    EXPECT_EQ(setup_->StopNTService("slow"), 1) << "not stopped at once: the last query's result";
    // The wait ends as soon as the service has stopped and does not use up the full twenty
    // seconds.
    EXPECT_EQ(waited_, 3s);
    EXPECT_EQ(setup_->IsNTServiceStopped("slow"), 1);

    services_.add("stuck", ServiceState::Running);
    services_.setPendingTime("stuck", std::nullopt);
    // Reset because waited_ is a running sum; with the three seconds from above it would come to
    // 23.
    waited_ = 0ms;
    EXPECT_EQ(setup_->StopNTService("stuck"), 1);
    EXPECT_EQ(waited_, 20s);
    EXPECT_EQ(setup_->IsNTServiceStopped("stuck"), 0);
    EXPECT_TRUE(logged().empty()) << "a slow stop is no failure";
}

TEST_F(ServiceSetupTest, UnknownServicesAndFailuresAreLoggedWithTheirTags) {
    struct Case {
        // Stored as a function so that each call runs inside the loop, between the two counts of
        // the log, and not while the table is built.
        std::function<std::int32_t()> call;
        std::int32_t result;
        const char* tag;
    };
    // This service exists, so opening it succeeds and the failure comes from the start itself,
    // which gives the other tag.
    services_.add("broken", ServiceState::Stopped);
    services_.failNextStart("broken");
    const Case cases[] = {
        {[&] { return setup_->StartNTService("nope"); }, -1, "StartNTService:OpenService"},
        {[&] { return setup_->StopNTService("nope"); }, -1, "StopNTService:OpenService"},
        {[&] { return setup_->IsNTServiceStopped("nope"); }, -1, "IsNTServiceStopped:OpenService"},
        {[&] { return setup_->ControlDependentNTServices("nope", 2); }, -1, "ControlDependentNTServices:OpenService"},
        {[&] { return setup_->DeleteNTService("nope"); }, -1, "DeleteNTService:OpenService"},
        {[&] { return setup_->StartNTService("broken"); }, -1, "StartNTService:StartService"},
    };
    for (const Case& c : cases) {
        const std::size_t before = logged().size();
        EXPECT_EQ(c.call(), c.result) << c.tag;
        // An assertion that ends the test, since back() on an empty vector below would be
        // undefined.
        ASSERT_EQ(logged().size(), before + 1) << c.tag;
        // rfind from position 0 can match only at the start, so source and tag are fixed while the
        // message after them may vary.
        EXPECT_EQ(logged().back().rfind(std::string("Ordavia Install Utility ") + c.tag + ": ", 0), 0u)
            << logged().back();
    }
}

TEST_F(ServiceSetupTest, CreateLeavesAnExistingServiceAndDeleteRemoves) {
    // Creation answers non-zero both for a service that exists already and for a new one, so the
    // result does not tell which happened; deletion answers 0 on success.
    EXPECT_NE(setup_->CreateNTService("db", "Other", "/other"), 0);
    // Still the definition SetUp added: "/other" was not taken over.
    EXPECT_EQ(services_.definition("db").program, "");
    EXPECT_NE(setup_->CreateNTServiceA("new", "New Service", "/opt/kx/new"), 0);
    EXPECT_EQ(services_.definition("new").displayName, "New Service");
    EXPECT_TRUE(services_.definition("new").interactive);
    EXPECT_EQ(setup_->DeleteNTService("new"), 0);
    EXPECT_FALSE(services_.exists("new"));
}

TEST_F(ServiceSetupTest, InstallCreatesTheChosenServicesAndStartsOnlyTheApplicationService) {
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvory\\Zentavo";
    setup_->KxInstall("setup /opt/kx/bin/kxinstutil.so");
    EXPECT_FALSE(services_.exists("KxService03")) << "no CompItems: nothing chosen";

    // 9 is 8 + 1, the dispatch service and the web server part; the latter brings the application
    // service KxService03 with it.
    registry_->write(key, "CompItems", win::RegValue::number(9));
    EXPECT_EQ(setup_->ReadCompItems(), 9);
    setup_->KxInstall("setup /opt/kx/bin/kxinstutil.so");
    // The folder comes from the command line: "/opt/kx/bin/kxinstutil.so" gives "/opt/kx/bin", and
    // the service's program name is appended.
    EXPECT_EQ(services_.definition("KxDISPATCH").program, "/opt/kx/bin/kxdispatchservice03.exe");
    EXPECT_EQ(services_.definition("KxDISPATCH").displayName, "Velmora Dispatch Service");
    EXPECT_EQ(services_.state("KxDISPATCH"), ServiceState::Stopped);
    EXPECT_EQ(services_.definition("KxService03").program, "/opt/kx/bin/Kxsvc03.exe");
    EXPECT_EQ(services_.state("KxService03"), ServiceState::Running);

    // 0xF1 is 241, which as a signed byte is 241 - 256 = -15. The second byte, 4, has no
    // influence.
    registry_->write(key, "CompItems", win::RegValue::binary({0xF1, 4}));
    EXPECT_EQ(setup_->ReadCompItems(), -15) << "the first byte, signed";
}

}  // namespace
}  // namespace kx::instutil
