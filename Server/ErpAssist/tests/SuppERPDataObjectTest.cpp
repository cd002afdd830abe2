// The table list and the data objects over product tables: find, add (50110), update (50111), delete,
// walk; changes refused without every key value or on a table without a key; names off the table list;
// and two sessions changing the same row at once; every table of the schema offered or excluded by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "Database/procedures/ExcludedTables.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbString.h"
#include "Server/ErpAssist/ErpDatabase.h"
#include "Testing/ErpTesting.h"

namespace kx::erpassist::test {
namespace {

class ErpDataObjects : public ErpTest {
protected:
    // A data object of the table list, its field list loaded.
    std::shared_ptr<IERPDataObject> object(const std::string& table) {
        auto object = create<IERPDataObject>("ErpAssist03.SuppERPDataObject");
        object->setName(table);
        object->DataFields();
        return object;
    }
    static void set(const std::shared_ptr<IERPDataObject>& object, const std::string& field, const Variant& value) {
        object->DataFields()->Item(Variant(field))->setValue(value);
    }
    static std::string text(const std::shared_ptr<IERPDataObject>& object, const std::string& field) {
        const Variant value = object->DataFields()->Item(Variant(field))->Value();
        return value.isNull() ? "Null" : value.isEmpty() ? "Empty" : vb::CStr(value);
    }
    std::int32_t uoms() { return number("SELECT COUNT(*) FROM UOM"); }
};

TEST_P(ErpDataObjects, TheTableListHoldsBaseTablesButNotTheSecurityTables) {
    auto list = create<IERPDataObjects>("ErpAssist03.SuppERPDataObjects");
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->Refresh());
    std::vector<std::string> names;
    for (std::int16_t i = 1; i <= list->Count(); ++i) names.push_back(vb::UCase(list->Item(Variant(i))->Name()));
    for (const char* listed : {"CAT_PARTINFO", "UOM", "BORGUSER", "APPINI", "REQ"})
        EXPECT_NE(std::find(names.begin(), names.end(), listed), names.end()) << listed;
    for (const char* hidden : {"RECONCILEPOVIEW", "USERSESSION", "SYSUSERPRIVILEGE", "PAYMENTMETHOD",
                               "USERPAYMENTMETHOD", "SYSUSERCREDENTIAL", "SQLITE_SEQUENCE", "PG_CLASS"})
        EXPECT_EQ(std::find(names.begin(), names.end(), hidden), names.end()) << hidden;
    EXPECT_EQ(list->Item(Variant("cat_partinfo")), list->Item(Variant("Cat_PartInfo")));
    EXPECT_NE(list->Item(Variant("cat_partinfo")), nullptr);
    EXPECT_EQ(list->Item(Variant(0)), nullptr);
    EXPECT_EQ(list->Item(Variant(list->Count() + 1)), nullptr);
    auto uom = list->Item(Variant("UOM"));
    EXPECT_EQ(raised([&] { uom->setName("Other"); }),
              "50112 SuppERPDataObject!ERPDataObject_Name: The data object " + uom->Name() + " has a name already.");
}

// The tables a gateway is offered on either engine, each read for what it holds: business rows an ERP exchanges, and
// nothing that signs anyone in, grants anything or pays. A table added to the schema fails the walk
// below until it is put here or on db::kExcludedTables.
constexpr const char* kOffered[] = {
    "AccountAssignment", "Address", "AdHocType", "AppIni", "Approval", "ApprovalItem", "ApprovalReview",
    "ApprovalStatus", "ApprovalType", "AvailabilityError", "BillTo", "Borg", "BorgApprovalTemplate", "BorgCommodity",
    "BorgCommodityApprover", "BorgCommodityTolerance", "BorgCostCenterApprover", "BorgCurrency", "BorgCurrencySnapshot",
    "BorgCustPONum", "BorgCustReqNum", "BorgDelegation", "BorgERP", "BorgReqTotalApprover", "BorgSpecialApprover",
    "BorgSupplier", "BorgSupplierApprover", "BorgUser", "BorgUserApprover", "BorgUserERP", "BorgUserRole",
    "Cat_BorgAccount", "Cat_BuyerPartInfo", "Cat_CommFilterImpl", "Cat_CommFilterSpec", "Cat_PartAttachment",
    "Cat_PartDesc", "Cat_PartDescCoverage", "Cat_PartDescWord", "Cat_PartDescWordFreq", "Cat_PartDescWordTotal",
    "Cat_PartInfo", "Cat_PartNum", "Cat_Price", "Cat_PriceSupplierOther", "Cat_SupplierPrice", "Commodity", "Contact",
    "CostCenter", "CurrencyCodes", "CurrencyOptIn", "DispatchEBO", "DispatchLog", "DispatchMethod", "EBO", "EboProfile",
    "ExchangeRate", "FavoriteItem", "HostProfile", "InternalOrder", "KxHvBUSetIDXRef", "KxHvCat_PartInfo", "Locale",
    "Mfr", "OrderStatus", "PaymentTerms", "PaymentType", "Plant", "PO", "POAttachment", "POCostDistrib", "POItem",
    "POItemAttachment", "POLog", "POStatus", "POTotalsReplaced", "PriceError", "Privilege", "PrivilegeScopeName",
    "Project", "Receipt", "ReceiptItem", "ReceiptItemStatus", "ReceiveStatus", "ReconcilePO", "ReconcilePOItem",
    "ReconcileStatus", "Report", "ReportParam", "Req", "ReqAttachment", "ReqCostAlloc", "ReqCostDistrib", "ReqItem",
    "ReqItemAttachment", "ReqLog", "ReqStatus", "SchemaHistory", "ShipMethod", "ShipTo", "SmartForm", "SmartFormField",
    "SmartFormPOItem", "SmartFormReqItem", "Supplier", "SupplierConnector", "SupplierConnectorPart",
    "SupplierPaymentType", "SupplierShipMethod", "SysUser", "TimeZone", "Tolerance", "UOM",
    // SQLite's full-text index over Cat_PartDesc, as its schema listing shows it (offered as before).
    "Cat_PartDescFts", "Cat_PartDescFts_config", "Cat_PartDescFts_data", "Cat_PartDescFts_docsize",
    "Cat_PartDescFts_idx"};

template <std::size_t N>
bool named(const char* const (&names)[N], const std::string& table) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return vb::EqualsText(n, table); });
}

TEST_P(ErpDataObjects, EveryTableOfTheSchemaIsOfferedOrExcludedByName) {
    auto list = create<IERPDataObjects>("ErpAssist03.SuppERPDataObjects");
    ASSERT_TRUE(list->Refresh());
    std::set<std::string> schema;
    const auto listing = db().connect()->OpenSchema(ado::adSchemaTables);
    for (; !listing->Eof(); listing->MoveNext()) {
        if (vb::CStr(listing->Collect(Variant("TABLE_TYPE"))) != "TABLE") continue;
        const std::string table = vb::CStr(listing->Collect(Variant("TABLE_NAME")));
        schema.insert(vb::UCase(table));
        const bool offered = named(kOffered, table);
        const bool excluded = named(db::kExcludedTables, table);
        EXPECT_NE(offered, excluded) << table << ": offered to the ERP or excluded from it? Name it in one list.";
        EXPECT_EQ(list->Item(Variant(table)) != nullptr, offered && !excluded) << table;
    }
    for (const char* table : db::kExcludedTables)
        EXPECT_TRUE(schema.contains(vb::UCase(table))) << table << " is excluded but no longer in the schema";
}

TEST_P(ErpDataObjects, FindLoadsTheFirstRowMatchingTheKeyValuesSet) {
    auto uom = object("UOM");
    set(uom, "UOMID", Variant("KG"));
    ASSERT_NE(uom->FindObject(), nullptr);
    EXPECT_EQ(text(uom, "BuyerDesc"), "Kilogram");
    EXPECT_FALSE(uom->EOF_());
    struct Case {
        const char* name;
        Variant key;
        bool found;
    } cases[] = {{"no such key", Variant("NOPE"), false}, {"a Null key", Variant::null(), false}};
    for (const Case& c : cases) {
        auto other = object("UOM");
        set(other, "UOMID", c.key);
        EXPECT_EQ(other->FindObject() != nullptr, c.found) << c.name;
    }
    // One of two key fields set: the search takes that key alone.
    auto member = object("BorgUser");
    set(member, "SysUserID", Variant(1));
    ASSERT_NE(member->FindObject(), nullptr);
    EXPECT_EQ(text(member, "SysUserID"), "1");
    EXPECT_NE(text(member, "BorgID"), "Empty");
    // No key value: the first row of the whole table.
    EXPECT_NE(object("UOM")->FindObject(), nullptr);
}

TEST_P(ErpDataObjects, AddUpdateAndDeleteOneRowByItsKey) {
    const std::int32_t before = uoms();
    auto add = object("UOM");
    set(add, "UOMID", Variant("ZZ"));
    set(add, "BuyerDesc", Variant("Zed"));
    EXPECT_TRUE(add->AddObject());
    EXPECT_EQ(uoms(), before + 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM UOM WHERE UOMID = 'ZZ' AND BuyerDesc = 'Zed' AND VelmoraDesc IS NULL"), 1);

    auto again = object("UOM");
    set(again, "UOMID", Variant("ZZ"));
    set(again, "BuyerDesc", Variant("Other"));
    EXPECT_EQ(raised([&] { again->AddObject(); }),
              "50110 !: A row of table UOM with these key values exists already (ZZ).");
    EXPECT_EQ(text(again, "BuyerDesc"), "Zed");  // the existing row's values

    auto update = object("UOM");
    set(update, "UOMID", Variant("ZZ"));
    set(update, "VelmoraDesc", Variant("Zed (Velmora)"));
    EXPECT_TRUE(update->UpdateObject());
    EXPECT_EQ(text(update, "BuyerDesc"), "Zed");  // left Empty: kept; the fields show the saved row
    EXPECT_EQ(text(update, "VelmoraDesc"), "Zed (Velmora)");
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM UOM WHERE UOMID = 'ZZ' AND BuyerDesc = 'Zed' AND VelmoraDesc = 'Zed (Velmora)'"),
        1);

    auto missing = object("UOM");
    set(missing, "UOMID", Variant("NOPE"));
    set(missing, "BuyerDesc", Variant("x"));
    EXPECT_EQ(raised([&] { missing->UpdateObject(); }), "50111 !: No row of table UOM has these key values (NOPE).");

    auto remove = object("UOM");
    set(remove, "UOMID", Variant("ZZ"));
    EXPECT_TRUE(remove->DeleteObject());
    EXPECT_EQ(uoms(), before);
    EXPECT_FALSE(remove->DeleteObject());  // matches nothing now
    EXPECT_EQ(uoms(), before);
}

// Nothing is changed that the caller did not identify by every key value, and a table without a key
// (the configuration table) is read-only; each refusal changes nothing.
TEST_P(ErpDataObjects, ChangesWithoutEveryKeyValueAreRefused) {
    const std::int32_t members = number("SELECT COUNT(*) FROM BorgUser");
    const std::int32_t settings = number("SELECT COUNT(*) FROM AppIni");
    const std::int32_t units = uoms();
    struct Case {
        const char* table;
        const char* operation;
        std::vector<std::pair<std::string, Variant>> values;
        const char* expected;
    } cases[] = {
        {"UOM",
         "Update",
         {{"BuyerDesc", Variant("Everything")}},
         "50113 SuppERPDataObject!ERPDataObject_UpdateObject: Update of a row of table UOM refused: every key field "
         "needs a value (missing: UOMID)."},
        {"UOM",
         "Delete",
         {},
         "50113 SuppERPDataObject!ERPDataObject_DeleteObject: Delete of a row of table UOM refused: "
         "every key field needs a value (missing: UOMID)."},
        {"BorgUser",
         "Delete",
         {{"BorgID", Variant(1)}},
         "50113 SuppERPDataObject!ERPDataObject_DeleteObject: Delete of a row of table BorgUser refused: every key "
         "field needs a value (missing: SysUserID)."},
        {"AppIni",
         "Update",
         {{"AppName", Variant("Ordavia")}, {"Value", Variant("x")}},
         "50114 SuppERPDataObject!ERPDataObject_UpdateObject: Update of a row of table AppIni refused: the table has "
         "no key, so its rows are read-only."},
        {"AppIni",
         "Add",
         {{"AppName", Variant("Ordavia")}, {"Section", Variant("S")}, {"Name", Variant("N")}},
         "50114 SuppERPDataObject!ERPDataObject_AddObject: Add of a row of table AppIni refused: the table has no "
         "key, so its rows are read-only."},
        {"AppIni",
         "Delete",
         {{"AppName", Variant("Ordavia")}},
         "50114 SuppERPDataObject!ERPDataObject_DeleteObject: Delete of a row of table AppIni refused: the table has "
         "no key, so its rows are read-only."},
    };
    for (const Case& c : cases) {
        auto target = object(c.table);
        for (const auto& [field, value] : c.values) set(target, field, value);
        const std::string operation = c.operation;
        // Names in the text take the engine's spelling of the schema ("UomID" on PostgreSQL).
        EXPECT_EQ(vb::UCase(raised([&] {
                      if (operation == "Update") target->UpdateObject();
                      else if (operation == "Add") target->AddObject();
                      else target->DeleteObject();
                  })),
                  vb::UCase(c.expected))
            << c.table << " " << c.operation;
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgUser"), members);
    EXPECT_EQ(number("SELECT COUNT(*) FROM AppIni"), settings);
    EXPECT_EQ(uoms(), units);
}

TEST_P(ErpDataObjects, ACollectionWalksTheMatchingRowsBothWays) {
    auto uom = object("UOM");
    EXPECT_EQ(uom->NextObject(), nullptr);  // no collection open
    set(uom, "Active", Variant(true));
    ASSERT_TRUE(uom->OpenCollection());
    std::vector<std::string> walked{text(uom, "UOMID")};
    while (uom->NextObject()) walked.push_back(text(uom, "UOMID"));
    EXPECT_TRUE(uom->EOF_());
    EXPECT_EQ(static_cast<std::int32_t>(walked.size()), number("SELECT COUNT(*) FROM UOM WHERE Active = TRUE"));
    ASSERT_NE(uom->PrevObject(), nullptr);
    EXPECT_EQ(text(uom, "UOMID"), walked.back());
    EXPECT_FALSE(uom->CloseCollection());  // comes back False, as it always has
    EXPECT_EQ(text(uom, "UOMID"), "Empty");
    EXPECT_EQ(uom->NextObject(), nullptr);

    set(uom, "BuyerDesc", Variant("No such unit"));
    ASSERT_TRUE(uom->OpenCollection());
    EXPECT_TRUE(uom->BOF());
    EXPECT_TRUE(uom->EOF_());
    EXPECT_EQ(uom->NextObject(), nullptr);
}

// A name that is not on the table list reaches no statement: reads find nothing, changes fail with
// 50115, and the table named first is untouched.
TEST_P(ErpDataObjects, ANameOffTheTableListReachesNoStatement) {
    const std::int32_t units = uoms();
    // Two users' password hashes: a gateway that could read one and write it over the other could sign
    // in as the second user with the first one's password.
    sql("INSERT INTO SysUserCredential (SysUserID, PasswordHash) SELECT SysUserID, 'hash-' || LoginID FROM SysUser");
    const std::int32_t credentials = number("SELECT COUNT(*) FROM SysUserCredential");
    ASSERT_GE(credentials, 2);
    std::vector<std::string> names = {"UOM; DELETE FROM UOM", "UOM\" WHERE 1=1; DELETE FROM UOM; --"};
    for (const char* excluded : db::kExcludedTables) names.push_back(excluded);
    names.push_back("sysusercredential");
    // A name holding a NUL, which PostgreSQL would read only up to the NUL, names no table.
    for (const char* cut : {"SysUserCredential", "UserSession", "UOM"}) names.push_back(std::string(cut) + '\0');
    for (const std::string& name : names) {
        auto hostile = create<IERPDataObject>("ErpAssist03.SuppERPDataObject");
        hostile->setName(name);
        EXPECT_EQ(hostile->DataFields()->Count(), 0) << name;
        EXPECT_EQ(hostile->FindObject(), nullptr) << name;
        EXPECT_FALSE(hostile->OpenCollection()) << name;
        EXPECT_FALSE(hostile->DeleteObject()) << name;
        const std::string refusal =
            "50115 ErpDatabase!listedTable: Table " + name + " is not one of the tables the ERP may reach.";
        EXPECT_EQ(raised([&] { hostile->UpdateObject(); }), refusal) << name;
        EXPECT_EQ(raised([&] { hostile->AddObject(); }), refusal) << name;
        auto fields = create<IERPDataFields>("ErpAssist03.SuppERPDataFields");
        fields->setMsERPDataObject(name);
        EXPECT_EQ(raised([&] { fields->Refresh(); }).substr(0, 6), "50102 ") << name;
    }
    EXPECT_EQ(uoms(), units);
    EXPECT_EQ(number("SELECT COUNT(*) FROM SysUserCredential c JOIN SysUser u ON u.SysUserID = c.SysUserID "
                     "WHERE c.PasswordHash = 'hash-' || u.LoginID"),
              credentials);
}

// A column that holds a session GUID (the edit lock's holder of a requisition or an order) is no field: a
// gateway neither reads it, nor names it to write or search on (no field answers to its name), whatever
// spelling names the table; the rest of the row is offered as before.
TEST_P(ErpDataObjects, NoFieldHoldsASessionGuid) {
    const std::string guid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    const std::int32_t user = number("SELECT MIN(SysUserID) FROM SysUser");
    const std::int32_t borg = number("SELECT MIN(BorgID) FROM Borg");
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
    sql("INSERT INTO Req (BorgID, ReqName, ReqNum, RequisitionerID, SubmitterID, LockUserID, LockGUID) "
        "VALUES (?, 'Locked', 'Locked', ?, ?, ?, ?)",
        {Variant(borg), Variant(user), Variant(user), Variant(user), Variant(guid)});
    sql("INSERT INTO PO (BorgID, PONum, LockUserID, LockGUID) VALUES (?, 'Locked', ?, ?)",
        {Variant(borg), Variant(user), Variant(guid)});
    const struct Case {
        const char* table;
        const char* key;
        std::int32_t id;
    } cases[] = {
        {"Req", "ReqID", number("SELECT MAX(ReqID) FROM Req")},
        {"REQ", "ReqID", number("SELECT MAX(ReqID) FROM Req")},
        {"PO", "POID", number("SELECT MAX(POID) FROM PO")},
        {"po", "POID", number("SELECT MAX(POID) FROM PO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const auto fields = fieldsOf(c.table);
        EXPECT_EQ(fields->Item(Variant("LockGUID")), nullptr);
        EXPECT_NE(fields->Item(Variant("LockUserID")), nullptr) << "the rest of the row stays offered";
        auto found = object(c.table);
        set(found, c.key, Variant(c.id));
        ASSERT_NE(found->FindObject(), nullptr);
        for (std::int16_t i = 1; i <= found->DataFields()->Count(); ++i)
            EXPECT_NE(text(found, found->DataFields()->Item(Variant(i))->Name()), guid);
    }
}

// Two sessions at once on the same row: the keyed statements decide, so exactly one delete deletes
// and exactly one add adds.
TEST_P(ErpDataObjects, TwoSessionsChangingOneRowAtOnce) {
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> deleted = 0;
        std::atomic<int> added = 0;
        const auto racing = [&](const std::function<void()>& body) {
            std::vector<std::thread> threads;
            for (int i = 0; i < 2; ++i) threads.emplace_back(body);
            for (auto& t : threads) t.join();
        };
        racing([&] {
            auto add = object("UOM");
            set(add, "UOMID", Variant("RACE"));
            try {
                if (add->AddObject()) ++added;
            } catch (const ComError&) {
                // 50110 when the other add came first, or the table's unique key refusing the second row
            }
        });
        EXPECT_EQ(added, 1);
        EXPECT_EQ(number("SELECT COUNT(*) FROM UOM WHERE UOMID = 'RACE'"), 1);
        racing([&] {
            auto remove = object("UOM");
            set(remove, "UOMID", Variant("RACE"));
            if (remove->DeleteObject()) ++deleted;
        });
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(number("SELECT COUNT(*) FROM UOM WHERE UOMID = 'RACE'"), 0);
    }
}

KX_INSTANTIATE_ENGINE_TESTS(ErpDataObjects);

}  // namespace
}  // namespace kx::erpassist::test
