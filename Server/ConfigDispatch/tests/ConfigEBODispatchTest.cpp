// The dispatcher assignment on the host database: the identity made on first use, the free tenants,
// the refusals that leave nothing stored, two dispatchers saving the same tenants at once, and the
// control of the dispatch service through the installation utility.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/service/FakeServiceManager.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"
#include "Server/ConfigDispatch/InstallUtility.h"
#include "Server/References/ConfigDispatch.h"
#include "Server/kxinstutil/ProcessServices.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Runs the class against a test database, reaching it by its registered name as a client would.
// The helpers turn the stored rows and listings into short texts that can be compared in one line.
class ConfigEBODispatchTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        // The host database is the installation's default data source.
        win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", db().connectionString());
        // Tenant 1 is there already, so each test starts with the three tenants 1, 2 and 3.
        sql("INSERT INTO EBO (EBOID, EBOName) VALUES (2, 'Second'), (3, 'Third')");
    }
    static std::shared_ptr<IConfigEBODispatch> dispatcher() {
        return queryInterface<IConfigEBODispatch>(createObject("ConfigDispatch.ConfigEBODispatch"));
    }
    // Reads the file directly, not through the class, so looking at the identity can never create
    // one.
    static std::string identity() {
        return win::ProfileFile("Dispatch03.ini").getString("DispatchID", "DispatchID", "", 255);
    }
    // "EBOID:DispatchID" of every assignment, in tenant order.
    std::string assignments() {
        std::string text;
        const auto rows = make<ICDataAccess>("KxUtility03.CDataAccess");
        rows->setConnString(db().connectionString());
        const auto found = rows->SqlExecStringRs("SELECT EBOID, DispatchID FROM DispatchEBO ORDER BY EBOID");
        for (; found && !found->Eof(); found->MoveNext())
            text += (text.empty() ? "" : " ") + vb::CStr(found->Collect(Variant(0))) + ":" +
                    vb::CStr(found->Collect(Variant(1)));
        return text;
    }
    // "EBOID(assigned)" of the listed rows.
    static std::string listed(const std::shared_ptr<ado::Recordset>& rows) {
        // An assigned row gets a star: "1 2*" means that tenant 1 is free and tenant 2 is
        // assigned.
        std::string text;
        for (; rows && !rows->Eof(); rows->MoveNext())
            text += (text.empty() ? "" : " ") + vb::CStr(rows->Collect(Variant("EBOID"))) +
                    (vb::CBool(rows->Collect(Variant("Assigned"))) ? "*" : "");
        return text;
    }
};

// Follows one dispatcher from a computer without an identity through listing, saving and removing,
// with tenant 3 held by another dispatcher all the time.
TEST_P(ConfigEBODispatchTest, TheFirstListingGivesTheDispatcherItsIdentity) {
    sql("INSERT INTO DispatchEBO (EBOID, DispatchID, AssignDate) VALUES (3, 'OTHER', CURRENT_TIMESTAMP)");
    const auto d = dispatcher();
    // Creating the object must not make an identity; only the listing on the next line does.
    EXPECT_EQ(identity(), "");
    EXPECT_EQ(listed(d->GetAssigmentEBO()), "1 2") << "tenant 3 is another dispatcher's";
    EXPECT_TRUE(d->Success());
    const std::string id = identity();
    // The GUID is stored in upper case and without braces.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << id;

    // The save reports success although tenant 3 is taken: the procedure stores what is free and
    // does not refuse the whole list.
    EXPECT_TRUE(d->SaveAssigmentEBO("2, 3"));
    EXPECT_TRUE(d->Success());
    EXPECT_EQ(assignments(), "2:" + id + " 3:OTHER") << "a taken tenant is passed over";
    EXPECT_EQ(listed(d->GetAssigmentEBO()), "1 2*");
    EXPECT_EQ(identity(), id) << "the identity is made once";

    // The list is written without a blank after the comma here and with one in the save above;
    // both forms are accepted.
    EXPECT_TRUE(d->RemoveAssigmentEBO("2,3"));
    EXPECT_EQ(assignments(), "3:OTHER") << "another dispatcher's tenant stays";
}

TEST_P(ConfigEBODispatchTest, EveryTenantTakenListsNothing) {
    // One row for each tenant, so nothing is left that this dispatcher could be offered.
    sql("INSERT INTO DispatchEBO (EBOID, DispatchID, AssignDate) SELECT EBOID, 'OTHER', CURRENT_TIMESTAMP FROM EBO");
    const auto d = dispatcher();
    EXPECT_EQ(d->GetAssigmentEBO(), nullptr);
    EXPECT_FALSE(d->Success());
    // The value is vbObjectError + 167, that is -2147221504 + 167.
    EXPECT_EQ(d->Error()->Number(), -2147221337);
    // The name appears twice because the frame puts the running member in front of the source
    // given to raiseError, and here both are the same text.
    EXPECT_EQ(d->Error()->Location(), "ConfigEBODispatch::GetAssigmentEBO ConfigEBODispatch::GetAssigmentEBO");
    EXPECT_EQ(d->Error()->Description(),
              "Get Assignment Configuration successful. But there is no EBO to be listed. All of them are assigned "
              "to other Dispatchers.");
}

// Each case must fail as a whole: no assignment is stored, not even for a valid number at the head
// of the list, and the tenant table keeps its rows.
TEST_P(ConfigEBODispatchTest, RefusedAssignmentsStoreNothing) {
    struct Case {
        const char* name;
        const char* identity;  // written to Dispatch03.ini first; null: none
        const char* list;
        const char* location;
    };
    // The case without an identity has to stay first, since the later ones write "D1" to the same
    // ini file.
    const Case cases[] = {
        {"no identity yet: an empty id is sent and refused", nullptr, "1", "ConfigEBODispatch::SaveAssigmentEBO"},
        {"a list with SQL in it", "D1", "1) OR (1=1", "ConfigEBODispatch::SaveAssigmentEBO"},
        {"a list with a number too large", "D1", "1, 99999999999", "ConfigEBODispatch::SaveAssigmentEBO"},
        {"a list of words", "D1", "1; DELETE FROM EBO", "ConfigEBODispatch::SaveAssigmentEBO"},
    };
    for (const Case& c : cases) {
        if (c.identity) win::ProfileFile("Dispatch03.ini").writeString("DispatchID", "DispatchID", c.identity);
        const auto d = dispatcher();
        EXPECT_FALSE(d->SaveAssigmentEBO(c.list)) << c.name;
        EXPECT_FALSE(d->Success()) << c.name;
        // rfind from position 0 is a prefix test: only the member in front is fixed, whatever
        // source follows it.
        EXPECT_EQ(d->Error()->Location().rfind(c.location, 0), 0u) << c.name << ": " << d->Error()->Location();
        EXPECT_EQ(assignments(), "") << c.name;
        // Still the three tenants of SetUp, so the DELETE inside the last list was not executed.
        EXPECT_EQ(number("SELECT COUNT(*) FROM EBO"), 3) << c.name;
    }
}

TEST_P(ConfigEBODispatchTest, TheIdentityIsReadWithoutTrailingBlanks) {
    // The quotes keep the blanks in the file; reading takes the quotes off and gives "D7" with
    // three blanks, which ReadDispatchID then trims.
    win::ProfileFile("Dispatch03.ini").writeString("DispatchID", "DispatchID", "\"D7   \"");
    EXPECT_TRUE(dispatcher()->SaveAssigmentEBO("1"));
    EXPECT_EQ(assignments(), "1:D7");
}

// Calls the procedure directly with the ids "A" and "B", because two objects of the class would
// read the same identity from the one ini file.
TEST_P(ConfigEBODispatchTest, TwoDispatchersSavingTheSameTenantsAtOnceNeverShareOne) {
    std::string tenants;
    // The ids 10 to 59 make fifty tenants, clear of the tenants 1 to 3 that SetUp leaves.
    for (int id = 10; id < 60; ++id) {
        sql("INSERT INTO EBO (EBOID, EBOName) VALUES (?, 'Tenant')", {Variant(id)});
        tenants += (tenants.empty() ? "" : ", ") + std::to_string(id);
    }
    std::atomic<int> ready{0};
    bool saved[2] = {false, false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
            data->setConnString(db().connectionString());
            // Each thread counts itself in and then spins until both are there, so the connection
            // objects are ready and the two calls start as close together as possible.
            ++ready;
            while (ready < 2) std::this_thread::yield();
            // Both calls must succeed: the one that comes second finds every tenant taken and
            // passes over them, which is no error.
            saved[i] = data->SqlExecSp("DispatchEBO_Ins", {{Variant(i == 0 ? "A" : "B"), Variant(tenants)}});
            EXPECT_TRUE(saved[i]) << data->Error()->Description();
        });
    }
    for (auto& t : threads) t.join();
    // Fifty rows for fifty tenants: none is missing and none is stored twice.
    EXPECT_EQ(number("SELECT COUNT(*) FROM DispatchEBO WHERE EBOID >= 10"), 50);
    EXPECT_EQ(number("SELECT COUNT(DISTINCT DispatchID) FROM DispatchEBO"), 1) << "one saved first and took them all";
}

TEST_P(ConfigEBODispatchTest, TheDispatchServiceWhateverNameIsGiven) {
    // The clock of the fake services. The wait function given to ServiceSetup adds to it instead
    // of sleeping, so the test spends no real time waiting.
    std::chrono::milliseconds now{0};
    service::FakeServiceManager services([&] { return now; });
    services.add("KxDISPATCH", service::ServiceState::Stopped);
    services.add("Other", service::ServiceState::Stopped);
    win::Registry registry;
    const win::EventLog log;
    // Puts a ServiceSetup over the fake manager in place, so the starts and stops below act on
    // services and not on the computer's own.
    const instutil::ProcessServices::Replacement fake(std::make_shared<instutil::ServiceSetup>(
        services, registry, log, [&](std::chrono::milliseconds d) { now += d; }));

    const auto d = dispatcher();
    // "Other" exists and is stopped, so a start that followed the given name would show in its
    // state.
    EXPECT_EQ(d->StartDispService("Other"), 0);
    EXPECT_EQ(services.state("KxDISPATCH"), service::ServiceState::Running);
    EXPECT_EQ(services.state("Other"), service::ServiceState::Stopped);
    // Called by name this time, which also covers the entry in the dispatch table, and with an
    // empty service name.
    EXPECT_EQ(vb::CLng(callMember(d, "StopDispService", {Variant("")})), 0);
    EXPECT_EQ(services.state("KxDISPATCH"), service::ServiceState::Stopped);

    configdispatch::InstallUtility::setLibraryName("libkxinstutil_missing.so");
    EXPECT_EQ(d->StartDispService("KxDISPATCH"), -1);
    // The name is shared by the whole process, so it is put back at once; the expectation above
    // does not end the test when it fails, so this line is still reached.
    configdispatch::InstallUtility::setLibraryName("libkxinstutil.so");
    EXPECT_EQ(d->Error()->Number(), 53);
    // The member comes from the frame, and "ConfigDispatch" is the source under which
    // InstallUtility raises.
    EXPECT_EQ(d->Error()->Location(), "ConfigEBODispatch::StartDispService ConfigDispatch");
    EXPECT_EQ(services.state("KxDISPATCH"), service::ServiceState::Stopped);
}

KX_INSTANTIATE_ENGINE_TESTS(ConfigEBODispatchTest);

}  // namespace
}  // namespace kx::test
