// The default ERP implementation: the debug setting per thread, the parts it hands out, the data
// operations a gateway passes through DataFromERP with their events, and the gateway that accepts all.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"
#include "Platform/win/EventLog.h"
#include "Testing/ErpTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/ScopedClass.h"

namespace kx::erpassist::test {
namespace {

// The per-thread state starts afresh on a new thread.
void onNewThread(const std::function<void()>& body) {
    std::thread thread(body);
    thread.join();
}

std::shared_ptr<IERPImpl> implementation() { return create<IERPImpl>("BaseErpImpl03.DfltERPImpl"); }

class DfltERPImpl : public ErpTest {
protected:
    void setDebugRow(const std::optional<std::string>& value) {
        if (value) sql("UPDATE AppIni SET Value = ? WHERE Name = 'ERP Debug'", {Variant(*value)});
        else sql("DELETE FROM AppIni WHERE Name = 'ERP Debug'");
    }
    std::vector<win::EventLogEntry> entries() { return win::EventLog("Application").entries(); }
};

TEST_P(DfltERPImpl, TheDebugSettingIsReadOncePerThread) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool debug;
    } cases[] = {{"True", "True", true},
                 {"lower case", "true", false},
                 {"other text", "yes", false},
                 {"no row", std::nullopt, true}};
    for (const Case& c : cases) {
        setDebugRow(c.value);
        onNewThread([&] { EXPECT_EQ(implementation()->Debug(), c.debug) << c.name; });
    }
    // No row: nothing was read, so the next object reads again; a value read stays for the thread,
    // and so does a flag set by Debug.
    onNewThread([&] {
        setDebugRow(std::nullopt);
        EXPECT_TRUE(implementation()->Debug());
        sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Startup', 'ERP Debug', 'False')");
        auto first = implementation();
        EXPECT_FALSE(first->Debug());
        first->setDebug(true);
        setDebugRow("False");
        EXPECT_TRUE(implementation()->Debug());
    });
    kx::test::ScopedClass missing("KxCom.AppIni", []() -> ObjectPtr { raiseVbError(vbErrCannotCreateObject); });
    onNewThread([&] { EXPECT_FALSE(implementation()->Debug()); });
}

TEST_P(DfltERPImpl, PartsAreMadeOnceAndFailuresBecomeTheLastError) {
    auto erp = implementation();
    EXPECT_EQ(erp->ImplementationType(), 1);
    auto tables = erp->DataObjects();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(erp->DataObjects(), tables);
    EXPECT_EQ(erp->LastError(), nullptr);
    EXPECT_EQ(erp->DataSynch(), erp->DataSynch());
    EXPECT_EQ(erp->GIC(), erp->GIC());

    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", std::nullopt);
    onNewThread([&] {
        auto failing = implementation();
        failing->setDebug(false);
        EXPECT_EQ(failing->DataObjects(), nullptr);
        ASSERT_NE(failing->LastError(), nullptr);
        EXPECT_EQ(failing->LastError()->FormattedMessage(), "DfltERPImpl!DataObjects Error 50103: Error " +
                                                                std::to_string(vbObjectError + 1) +
                                                                " while listing the tables of the database.");
        // The list whose listing failed is kept and handed out without a second listing.
        EXPECT_NE(failing->DataObjects(), nullptr);
        EXPECT_EQ(failing->LastError(), nullptr);
    });
    const auto logged = entries();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().type, win::EventLog::Error);
    EXPECT_EQ(logged.back().source, "BaseErpImpl03");
    EXPECT_NE(logged.back().text.find("Error 50103"), std::string::npos);

    erp->setDebug(false);
    erp->LogMsg("Written whatever the flag");
    EXPECT_EQ(entries().back().text, "Written whatever the flag");
    EXPECT_EQ(entries().back().type, win::EventLog::Error);
}

// DataFromERP: each function code on a data object of the table list, with the events it raises and
// the root object's last error.
TEST_P(DfltERPImpl, DataFromERPAppliesOperationsAndReportsEveryFailure) {
    auto erp = implementation();
    auto synch = erp->DataSynch();
    std::vector<std::string> heard;
    IERPDataSynch::Events events;
    events.ObjectReceived = [&](std::int16_t function, const ObjectPtr&) {
        heard.push_back("received " + std::to_string(function));
    };
    events.ERPSynchError = [&](const std::shared_ptr<IERPError>& error) { heard.push_back(error->FormattedMessage()); };
    synch->setEvents(events);
    auto uom = erp->DataObjects()->Item(Variant("UOM"));
    const auto set = [&](const std::string& field, const Variant& value) {
        uom->DataFields()->Item(Variant(field))->setValue(value);
    };
    set("UOMID", Variant("ZZ"));
    set("BuyerDesc", Variant("Zed"));
    struct Case {
        std::int32_t function;
        bool result;
        std::string heard;
    } cases[] = {
        {0, true, "received 0"},
        {0, false,
         "DfltERPDataSynch!DataFromERP Error 50110: A row of table " + uom->Name() +
             " with these key values exists already (ZZ)."},
        {2, true, "received 2"},
        {1, true, "received 1"},
        {1, false,
         "DfltERPDataSynch!DataFromERP Error 50111: No row of table " + uom->Name() + " has these key values (ZZ)."},
        {2, false,
         "DfltERPDataSynch!DataFromERP Error 50111: No row of table " + uom->Name() + " has these key values (ZZ)."},
        {3, false,
         "DfltERPDataSynch!DataFromERP Error 50100: The function code 3 is not an ERP data operation (0 "
         "add, 1 delete, 2 update)."},
    };
    for (const Case& c : cases) {
        heard.clear();
        std::int32_t function = c.function;
        ObjectPtr object = uom;
        set("UOMID", Variant("ZZ"));
        EXPECT_EQ(synch->DataFromERP(function, object), c.result) << c.heard;
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
    std::int32_t update = erpUpdateObject;
    ObjectPtr notADataObject = erp->GIC();
    heard.clear();
    EXPECT_FALSE(synch->DataFromERP(update, notADataObject));
    EXPECT_EQ(heard.size(), 1u);

    // The credential table is offered neither in the list nor by name, and nothing reaches it.
    sql("INSERT INTO SysUserCredential (SysUserID, PasswordHash) SELECT MIN(SysUserID), 'kept' FROM SysUser");
    EXPECT_EQ(erp->DataObjects()->Item(Variant("SysUserCredential")), nullptr);
    auto credentials = create<IERPDataObject>("ErpAssist03.SuppERPDataObject");
    credentials->setName("SysUserCredential");
    for (std::int32_t function : {erpAddObject, erpUpdateObject, erpDeleteObject}) {
        heard.clear();
        ObjectPtr hostile = credentials;
        EXPECT_FALSE(synch->DataFromERP(function, hostile)) << function;
        ASSERT_EQ(heard.size(), 1u) << function;
        // A delete reports its failures as False, so only add and update carry the list's own refusal.
        if (function != erpDeleteObject) {
            EXPECT_NE(heard.front().find("50115"), std::string::npos) << heard.front();
        }
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserCredential WHERE PasswordHash = 'kept'"), 1);
}

TEST_P(DfltERPImpl, TheRootKeepsTheSynchronisationErrorAsItsLastError) {
    auto erp = implementation();
    auto synch = erp->DataSynch();
    std::int32_t unknown = 3;
    ObjectPtr object = erp->DataObjects()->Item(Variant("UOM"));
    EXPECT_FALSE(synch->DataFromERP(unknown, object));
    ASSERT_NE(erp->LastError(), nullptr);
    EXPECT_EQ(erp->LastError()->ErrorNumber(), 50100);
    EXPECT_EQ(vb::CStr(erp->LastError()->ErrorDescription()),
              "The function code 3 is not an ERP data operation (0 add, 1 delete, 2 update).");
    // Another root object on the thread sees it too, and the end of any root clears it.
    implementation();
    EXPECT_EQ(erp->LastError(), nullptr);
}

TEST_P(DfltERPImpl, TheGatewayAcceptsEverythingAndKeepsNoPassword) {
    auto gic = implementation()->GIC();
    ObjectPtr none;
    std::string request = "Anything";
    Variant parms;
    const std::vector<std::pair<const char*, bool>> answers = {
        {"ValidateRequisition", gic->ValidateRequisition(none)},
        {"GetRequisition", gic->GetRequisition(none)},
        {"GetRequisitionStatus", gic->GetRequisitionStatus(none)},
        {"PutRequisition", gic->PutRequisition(none)},
        {"GetPO", gic->GetPO(none)},
        {"GetPOStatus", gic->GetPOStatus(none)},
        {"PutPO", gic->PutPO(none)},
        {"PutRequest", gic->PutRequest(none, request, parms)},
        {"LoginRequired", gic->LoginRequired()},
        {"Login", gic->Login()},
        {"Logoff", gic->Logoff()}};
    const std::map<std::string, bool> expected = {
        {"GetRequisition", false}, {"PutRequisition", false}, {"LoginRequired", false}};
    for (const auto& [member, answer] : answers)
        EXPECT_EQ(answer, expected.count(member) ? expected.at(member) : true) << member;
    gic->setUserid("erp-user");
    gic->setPassword("secret");
    EXPECT_EQ(gic->Userid(), "erp-user");
    EXPECT_EQ(gic->Provider(), 0);
    VariantList none2;
    EXPECT_NE(kx::test::raisedError([&] { gic->invoke("Password", InvokeKind::PropertyGet, none2); }), 0);
    auto units = createObject("BaseErpImpl03.UOMConvert");
    EXPECT_EQ(vb::CStr(callMember(units, "ANSI2ISO", {Variant("EA")})), "");
    EXPECT_EQ(vb::CStr(callMember(units, "ISO2ANSI", {Variant("C62")})), "");
}

KX_INSTANTIATE_ENGINE_TESTS(DfltERPImpl);

}  // namespace
}  // namespace kx::erpassist::test
