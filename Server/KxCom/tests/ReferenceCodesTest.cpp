// The reference classes' common frame, once as a table over the classes on both engines: a row
// found, no row, a failing read, the list, Clear, IsDirty and the text rule; and the members each
// class shows by name.
#include <gtest/gtest.h>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/VbString.h"
#include "Server/References/KxCom03Reference.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

// Holds one table of reference classes and drives most tests from it: record() inserts a case's
// row where it brings one and makes the object, the test writes the key under the name keyOf
// gives, and GetData or GetList is compared with the expected text and error location. The
// forwarding flag splits the classes in two: those that load and clear through their own property
// writes leave Success and IsDirty in another state than the rest. Failures are provoked by a
// session without a usable database or by a procedure swapped for a short while. The last test
// leaves the table and checks member names alone.
struct Case {
    // Also gives the ProgID, the expected TypeName and, through keyOf, the key's name, so it must
    // be spelled exactly as the class is registered.
    std::string className;
    // Used in the tests' own UPDATE and DELETE statements. It can differ from the class: Dispatch
    // reads DispatchMethod.
    std::string table;
    // The type counts as well as the value: a text key is expected to clear to "", a numeric one
    // to 0.
    Variant key;         // a row the seed (or setUp) holds
    Variant missingKey;  // no row
    std::string text;    // a text column and its value in that row
    std::string value;
    // Start of the location a failing GetData records. It is spelled out because the class name
    // does not yield it: Project gives "Project::IProject_GetData", OrderStatus
    // "OrderStatus::GetData" and CurrencyCodes "Currency::GetData".
    std::string getDataAt;
    std::string getListAt;  // "" when GetList is the class's own
    // True where the class loads and clears through its property writes. Such a class does not set
    // Success in GetData, and its Clear leaves the object dirty.
    bool forwarding = false;
    // An INSERT that record() runs first, for the tables whose row does not come from the seed.
    std::string setUp = "";
};

// The result serves both as property name and as column name in WHERE clauses. Dispatch gives
// "DispatchID", while CurrencyCodes is the exception with "CurrencyCode".
std::string keyOf(const Case& c) { return c.className == "CurrencyCodes" ? "CurrencyCode" : c.className + "ID"; }

// Built once and shared by the tests, so it stays constant. Keys and texts must match the seeded
// rows exactly, and a text needs at least one capital letter, because a later test lowers its case
// and expects a change.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"Project", "Project", "P-100", "P-999", "Description", "Roof repairs", "Project::IProject_GetData",
         "Project::IProject_GetList", false,
         "INSERT INTO Project (ProjectID, Description) VALUES ('P-100', 'Roof repairs')"},
        {"AccountAssignment", "AccountAssignment", "K", "Z", "Description", "Cost centre",
         "AccountAssignment::IAccountAssignment_GetData", "AccountAssignment::IAccountAssignment_GetList", false,
         "INSERT INTO AccountAssignment (AccountAssignmentID, Description) VALUES ('K', 'Cost centre')"},
        {"InternalOrder", "InternalOrder", "IO-1", "IO-9", "Description", "Trade fair",
         "InternalOrder::IInternalOrder_GetData", "InternalOrder::IInternalOrder_GetList", false,
         "INSERT INTO InternalOrder (InternalOrderID, Description) VALUES ('IO-1', 'Trade fair')"},
        {"Plant", "Plant", "1000", "9999", "Description", "Main plant", "Plant::IPlant_GetData",
         "Plant::IPlant_GetList", false, "INSERT INTO Plant (PlantID, Description) VALUES ('1000', 'Main plant')"},
        {"CostCenter", "CostCenter", 1002, 999, "Description", "Engineering", "CostCenter::ICostCenter_GetData", ""},
        {"CurrencyCodes", "CurrencyCodes", "EUR", "XXX", "CurrencyName", "Euro", "Currency::GetData",
         "Currency::GetList"},
        {"UOM", "UOM", "EA", "ZZ", "VelmoraDesc", "Each", "UOM::IUOM_GetData", "UOM::IUOM_GetList"},
        {"POStatus", "POStatus", 23, 999, "VelmoraCode", "SHIPPED", "POStatus::IPOStatus_GetData",
         "POStatus::IPOStatus_GetList"},
        {"ReqStatus", "ReqStatus", 4, 999, "BuyerDesc", "Rejected", "ReqStatus::IReqStatus_GetData",
         "ReqStatus::IReqStatus_GetList"},
        {"OrderStatus", "OrderStatus", 1, 999, "BuyerDesc", "Open", "OrderStatus::GetData", "OrderStatus::GetList",
         true},
        {"ReceiptItemStatus", "ReceiptItemStatus", 2, 999, "ReceiptStatusDesc", "Rejected",
         "ReceiptItemStatus::IReceiptItemStatus_GetData", "ReceiptItemStatus::IReceiptItemStatus_GetList"},
        {"ReceiveStatus", "ReceiveStatus", 3, 999, "BuyerDesc", "Fully Received",
         "ReceiveStatus::IReceiveStatus_GetData", "ReceiveStatus::IReceiveStatus_GetList"},
        {"ReconcileStatus", "ReconcileStatus", 4, 999, "VelmoraCode", "DISPUTED",
         "ReconcileStatus::IReconcileStatus_GetData", "ReconcileStatus::IReconcileStatus_GetList"},
        {"Tolerance", "Tolerance", 2, 999, "ToleranceName", "Five Percent", "Tolerance::ITolerance_GetData",
         "Tolerance::ITolerance_GetList"},
        {"PaymentTerms", "PaymentTerms", 3, 999, "BuyerCode", "2/10N30", "PaymentTerms::IPaymentTerms_GetData",
         "PaymentTerms::IPaymentTerms_GetList"},
        {"PaymentType", "PaymentType", 2, 999, "BuyerDesc", "Purchasing Card", "PaymentType::GetData",
         "PaymentType::GetList", true},
        {"ShipMethod", "ShipMethod", 2, 999, "VelmoraDesc", "Second Day Air", "ShipMethod::IShipMethod_GetData",
         "ShipMethod::IShipMethod_GetList"},
        {"Dispatch", "DispatchMethod", "FAX", "TELEX", "BuyerDesc", "Fax", "Dispatch::GetData", "Dispatch::GetList",
         true},
    };
    return all;
}

class ReferenceCodesTest : public ProductTest {
protected:
    // Runs the case's INSERT on every call, so a test calls it once per case. A second call would
    // insert the same key again.
    std::shared_ptr<IReferenceData> record(const Case& c) {
        if (!c.setUp.empty()) sql(c.setUp);
        return make<IReferenceData>("KxCom03." + c.className);
    }
    // An ordinary session apart from its connection string, so that a read fails in the data layer
    // and not in the class's own checks.
    std::shared_ptr<IKxSession> lostSession() {
        auto lost = session();
        lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing.db").string());
        return lost;
    }
    // Moves the recordset to its end, so it cannot be read afterwards. No recordset counts as 0,
    // the same as an empty one.
    static std::int32_t rows(const std::shared_ptr<ado::Recordset>& rs) {
        std::int32_t n = 0;
        for (; rs && !rs->Eof(); rs->MoveNext()) ++n;
        return n;
    }
};

TEST_P(ReferenceCodesTest, ANewObjectIsEmptyAndClean) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        // Success starts as False although nothing has failed, so before the first operation it
        // says nothing about errors.
        EXPECT_FALSE(r->Success());
        EXPECT_FALSE(r->IsDirty());
        EXPECT_EQ(r->Error()->Number(), 0);
        EXPECT_EQ(r->DLLName(), "Velmora Common Ordavia Library 03");
        EXPECT_EQ(vb::CStr(r->Property(c.text)), "");
        // CurrencyCodes reports its registered name here, although its error locations begin with
        // "Currency".
        EXPECT_EQ(r->typeName(), c.className) << "TypeName";
    }
}

TEST_P(ReferenceCodesTest, GetDataLoadsTheRowOfTheKey) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        r->LetProperty(keyOf(c), c.key);
        EXPECT_TRUE(r->IsDirty());
        ASSERT_TRUE(r->GetData(session())) << r->Error()->Location() << r->Error()->Description();
        EXPECT_EQ(vb::CStr(r->Property(c.text)), c.value);
        EXPECT_FALSE(r->IsDirty());
        // A forwarding class returns True from GetData while Success keeps the False it was made
        // with, so callers of those classes must go by the return value.
        EXPECT_EQ(r->Success(), !c.forwarding) << "forwarding classes report only through GetList";
    }
}

TEST_P(ReferenceCodesTest, NoRowLeavesThePropertiesAsTheyWere) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        r->LetProperty(keyOf(c), c.key);
        ASSERT_TRUE(r->GetData(session()));
        // The same object now asks for a key without a row. The text of the first row is what must
        // still be there afterwards.
        r->LetProperty(keyOf(c), c.missingKey);
        EXPECT_FALSE(r->GetData(session()));
        EXPECT_EQ(r->Success(), !c.forwarding);
        EXPECT_FALSE(r->IsDirty());
        EXPECT_EQ(vb::CStr(r->Property(c.text)), c.value) << "the previous row's text stays";
        // Finding no row records no error, which is how it differs from a failing read for the
        // forwarding classes, whose Success is False either way.
        EXPECT_EQ(r->Error()->Number(), 0);
    }
}

TEST_P(ReferenceCodesTest, AFailingReadIsRecordedUnderTheOperationsLocation) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        r->LetProperty(keyOf(c), c.key);
        EXPECT_FALSE(r->GetData(lostSession()));
        EXPECT_FALSE(r->Success());
        EXPECT_FALSE(r->IsDirty()) << "a failure the data layer reports still ends the load";
        EXPECT_NE(r->Error()->Number(), 0);
        // The class's location comes first, then a blank and the executor's, as in
        // "Plant::IPlant_GetData CDataAccess". What follows is left open.
        EXPECT_TRUE(r->Error()->Location().starts_with(c.getDataAt + " CDataAccess")) << r->Error()->Location();
        // CostCenter has no list location in the table, so its list is not tried here.
        if (c.getListAt.empty()) continue;
        const auto list = std::dynamic_pointer_cast<IReferenceList>(r);
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->GetList(lostSession()));
        EXPECT_FALSE(r->Success());
        EXPECT_TRUE(r->Error()->Location().starts_with(c.getListAt + " CDataAccess")) << r->Error()->Location();

        // The same object now lists through a working session. The count must be above 0, so the
        // table needs a row, from the seed or from the case's INSERT.
        ASSERT_GT(rows(list->GetList(session())), 0);
        EXPECT_TRUE(r->Success());
        EXPECT_TRUE(r->Error()->Location().starts_with(c.getListAt)) << "success clears no error";
    }
}

// The classes that load through their property writes keep what a load that fails part-way stored,
// IsDirty True with it; the frame's classes store directly and stay clean.
TEST_P(ReferenceCodesTest, ALoadThatFailsPartWayKeepsWhatItWrote) {
    struct Row {
        // The key is pasted into a SELECT as it stands, which is why the text key of Dispatch
        // carries its own quotes.
        std::string className, keyColumn, key;
        bool dirty;
    };
    // The three forwarding classes stand against ReqStatus, which goes through the same failure
    // and must stay clean.
    for (const Row& c : {Row{"OrderStatus", "OrderStatusID", "7", true}, Row{"PaymentType", "PaymentTypeID", "7", true},
                         Row{"Dispatch", "DispatchID", "'EDI'", true}, Row{"ReqStatus", "ReqStatusID", "7", false}}) {
        SCOPED_TRACE(c.className);
        const std::string procedure = c.className + "_Sel";
        const auto previous = ado::ProcedureCatalog::instance().find(procedure);
        // Checked before the swap, because the entry is dereferenced when it is put back.
        ASSERT_TRUE(previous);
        // A row without the later columns: the copy fails at the first one missing.
        const std::string text = "SELECT " + c.key + " AS " + c.keyColumn + ", 'HALF' AS BuyerCode";
        // The text is captured by value, so the registered procedure does not depend on this
        // loop's variable.
        ado::ProcedureCatalog::instance().add({procedure, [text](ado::ProcedureCall& call) { call.returnRows(text); }});
        const auto r = make<IReferenceData>("KxCom03." + c.className);
        // No key was written beforehand, so a dirty flag afterwards can only come from what the
        // load itself wrote.
        const bool loaded = r->GetData(session());
        // Put back before the first check, so that neither a failed check nor the next case meets
        // the two-column procedure.
        ado::ProcedureCatalog::instance().add(*previous);
        EXPECT_FALSE(loaded);
        EXPECT_NE(r->Error()->Number(), 0);
        EXPECT_EQ(r->IsDirty(), c.dirty);
        if (c.dirty) {
            EXPECT_EQ(vb::CStr(r->Property("BuyerCode")), "HALF") << "what was written stays";
        }
    }
}

TEST_P(ReferenceCodesTest, AListOverAnEmptyTableIsNoRecordsetAndNoFailure) {
    // The linking tables are emptied first, so that no row pointing to a currency, ship method or
    // tolerance stands in the way of the deletes below.
    sql("DELETE FROM BorgCurrency");
    sql("DELETE FROM SupplierShipMethod");
    sql("DELETE FROM BorgCommodityTolerance");
    for (const auto& c : cases()) {
        if (c.getListAt.empty()) continue;
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        // The delete has to follow record(), which may just have inserted a row into this table.
        sql("DELETE FROM " + c.table);
        // An empty table gives a null recordset, not one without rows, so callers must test the
        // pointer. Success is what tells this from a failing list.
        EXPECT_FALSE(std::dynamic_pointer_cast<IReferenceList>(r)->GetList(session()));
        EXPECT_TRUE(r->Success());
        EXPECT_EQ(r->Error()->Number(), 0);
    }
}

TEST_P(ReferenceCodesTest, TextLosesLeadingBlanksOnlyAndNullReadsEmpty) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        const std::string where = " WHERE " + keyOf(c) + " = ?";
        // The stored '  AB  ' must load as "AB  ": the blanks in front go, those behind stay.
        sql("UPDATE " + c.table + " SET " + c.text + " = '  AB  '" + where, {c.key});
        r->LetProperty(keyOf(c), c.key);
        ASSERT_TRUE(r->GetData(session()));
        EXPECT_EQ(vb::CStr(r->Property(c.text)), "AB  ");
        sql("UPDATE " + c.table + " SET " + c.text + " = NULL" + where, {c.key});
        // The object still holds "AB  " from the first load, so the empty text below proves that a
        // Null overwrites the old value and is not skipped.
        ASSERT_TRUE(r->GetData(session()));
        EXPECT_EQ(vb::CStr(r->Property(c.text)), "");
    }
}

TEST_P(ReferenceCodesTest, WritesMarkDirtyOnlyWhenTheValueChanges) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.className);
        const auto r = record(c);
        r->LetProperty(c.text, "");
        EXPECT_FALSE(r->IsDirty()) << "the value held";
        r->LetProperty(c.text, "abc");
        EXPECT_TRUE(r->IsDirty());
        r->LetProperty(keyOf(c), c.key);
        ASSERT_TRUE(r->GetData(session()));
        // The load has just cleared the flag, and writing back the very text it loaded must leave
        // it clear.
        r->LetProperty(c.text, c.value);
        EXPECT_FALSE(r->IsDirty());
        r->LetProperty(c.text, vb::LCase(c.value));
        EXPECT_TRUE(r->IsDirty()) << "a change of case is a change";
        // 438 is Visual Basic's error for an object that does not support the property or method.
        EXPECT_EQ(raisedError([&] { r->LetProperty("NoSuchColumn", 1); }), 438);
    }
}

TEST_P(ReferenceCodesTest, ClearEmptiesTheRowAndLeavesTheFlags) {
    for (const auto& c : cases()) {
        const auto r = record(c);
        // The object's own member table decides whether it takes part, so a class that gains Clear
        // is tested without a change to the cases.
        if (!r->dispatchTable().find("Clear")) continue;
        SCOPED_TRACE(c.className);
        r->LetProperty(keyOf(c), c.key);
        ASSERT_TRUE(r->GetData(session()));
        // Remembered and not assumed, because after the same load it is False for forwarding
        // classes and True for the others.
        const bool success = r->Success();
        EXPECT_TRUE(std::dynamic_pointer_cast<IReferenceClear>(r)->Clear());
        EXPECT_EQ(vb::CStr(r->Property(c.text)), "");
        // Clear empties the key too: "P-100" becomes "", while a numeric key becomes 0 and reads
        // as "0".
        EXPECT_EQ(vb::CStr(r->Property(keyOf(c))), c.key.isString() ? "" : "0");
        EXPECT_EQ(r->Success(), success);
        // The forwarding classes clear through their property writes, which mark the object.
        EXPECT_EQ(r->IsDirty(), c.forwarding);
    }
}

TEST_P(ReferenceCodesTest, EachClassShowsItsOwnMembersByName) {
    struct Members {
        std::string className;
        // The names in lacks must stay absent: adding one of them to the class's interface fails
        // this test.
        std::vector<std::string> has, lacks;
    };
    const std::vector<Members> table = {
        {"AccountAssignment", {"AccountAssignmentID", "Description", "GetData", "GetList", "IsDirty"}, {"Clear"}},
        {"Project", {"ProjectID", "Clear"}, {}},
        {"CostCenter", {"CostCenterID", "ERPCostCenterID", "GetList"}, {"Clear"}},
        {"CurrencyCodes", {"CurrencyDescription", "GetListByBorg", "Clear"}, {}},
        {"Locale", {"GetList", "DLLName", "Error", "IsDirty", "Success"}, {"GetData", "Clear"}},
        {"TimeZone", {"GetList"}, {"GetData", "Clear"}},
        {"UOM", {"UOMID", "GetActiveList"}, {"Active", "Clear"}},
        {"POStatus", {"Receivable", "GetDataByVelmoraCode"}, {"CanCancel", "CanShowHistory"}},
        {"Tolerance", {"UnitPriceMin", "OrderQtyMax"}, {"UnitPrice", "OrderQty", "Clear"}},
        {"PaymentType", {"IsCreditCard", "KxPaymentTypeID", "Clear"}, {}},
        {"ShipMethod", {"GetListBySupplier", "Clear"}, {}},
        {"Dispatch", {"DispatchID", "GetData"}, {"Clear"}},
    };
    for (const auto& m : table) {
        SCOPED_TRACE(m.className);
        // Made as IRecord because Locale and TimeZone show no GetData, which is also why they are
        // missing from the cases above.
        const auto object = make<IRecord>("KxCom03." + m.className);
        for (const auto& name : m.has) EXPECT_TRUE(object->dispatchTable().find(name)) << name;
        for (const auto& name : m.lacks) EXPECT_FALSE(object->dispatchTable().find(name)) << name;
    }
    VariantList none;
    const auto project = make<IRecord>("KxCom03.Project");
    VariantList key{Variant("P-1")};
    // Writes the way a late-bound caller does, by member name with the value as the single
    // argument. It must reach the same property and set the same flag as a typed write.
    project->invoke("ProjectID", InvokeKind::PropertyLet, key);
    EXPECT_EQ(vb::CStr(project->invoke("ProjectID", InvokeKind::PropertyGet, none)), "P-1");
    EXPECT_TRUE(vb::CBool(project->invoke("IsDirty", InvokeKind::PropertyGet, none)));
}

KX_INSTANTIATE_ENGINE_TESTS(ReferenceCodesTest);

}  // namespace
}  // namespace kx::test
