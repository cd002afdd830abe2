// The intake over a dispatch-log database of its own, on both engines: a reference found and its
// response applied, the reference or the dispatcher's database not found (310, the details first), a
// failing application passed on, each response's outcome alone, and the registry value's forms.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Platform/win/Registry.h"
#include "Server/KxPOResAck/POResCollector.h"
#include "Server/KxPOResAck/tests/ResponseTesting.h"
#include "Server/References/KxPOResDeserializer03.h"

namespace kx::test {
namespace {

using poresack::POResCollector;

constexpr const char* kOrdavia = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia";

class POResCollectorTest : public ResponseTest {
protected:
    void SetUp() override {
        ResponseTest::SetUp();
        if (IsSkipped()) return;
        dispatcher_.emplace(engine());
        dispatcher_->createTables(
            "CREATE TABLE DispatchLog (RefID VARCHAR(100) NOT NULL PRIMARY KEY, EboID INTEGER NOT NULL, "
            "POID INTEGER NOT NULL, DispatchDate TIMESTAMP)");
        dispatcher_->connect()->session().execute("INSERT INTO DispatchLog (RefID, EboID, POID) VALUES (?, 1, ?)",
                                                  {Variant("REF-1"), Variant(po_)});
        win::Registry().write(kOrdavia, "DispatcherDataSource", win::RegValue::string("Dispatcher"));
        win::ProfileFile((home() / "datasources.ini").string())
            .writeString("Dispatcher", "ConnectionString", dispatcher_->connectionString());
    }
    std::string errorOf(const POResCollector& collector) {
        const auto e = collector.Error();
        return std::to_string(e->Number()) + " " + e->Description() + " at [" + e->Location() + "]";
    }

    std::optional<TestDatabase> dispatcher_;
};

TEST_P(POResCollectorTest, FindsTheOrderOfAReferenceAndAppliesTheResponse) {
    POResCollector collector;
    std::int32_t ebo = 0, po = 0;
    collector.getLogData("REF-1", ebo, po);
    EXPECT_EQ(ebo, 1);
    EXPECT_EQ(po, po_);

    EXPECT_TRUE(collector.SavePOResData("REF-1", header("AcceptedAsIs", "Fine"), lines({{"1", 2}})))
        << errorOf(collector);
    EXPECT_EQ(collector.Error()->Number(), 0);
    EXPECT_EQ(orderStatus(), "ACCEPTED");
    EXPECT_EQ(traced("PO Reference Log data retrieved sucessfully "), 1u);
    EXPECT_EQ(traced("PO Response data saved sucessfully"), 1u);
}

TEST_P(POResCollectorTest, RefusesWhatItCannotFindAndPassesOnFailures) {
    const std::string before = orderStatus();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string reference;
        std::string detail;  // what getLogData records first
    };
    const Case cases[] = {
        {"no row for the reference", [] {}, "NO-SUCH",
         std::to_string(vbObjectError + 11403) + " Could not find a record for this RefID"},
        {"a data-source name the locator does not know",
         [] { win::Registry().write(kOrdavia, "DispatcherDataSource", win::RegValue::string("Nowhere")); }, "REF-1",
         "5 The dispatcher's data source cannot be found"},
        {"no registry value", [] { win::Registry().deleteValue(kOrdavia, "DispatcherDataSource"); }, "REF-1",
         "5 The dispatcher's data source cannot be found"},
        {"a registry value of another type",
         [] { win::Registry().write(kOrdavia, "DispatcherDataSource", win::RegValue::number(7)); }, "REF-1",
         "5 The dispatcher's data source cannot be found"},
    };
    for (const Case& c : cases) {
        c.arrange();
        POResCollector collector;
        std::int32_t ebo = -1, po = -1;
        collector.getLogData(c.reference, ebo, po);
        EXPECT_EQ(errorOf(collector).rfind(c.detail, 0), 0u) << c.name << ": " << errorOf(collector);
        EXPECT_EQ(ebo, -1) << "outputs unchanged";
        EXPECT_FALSE(collector.SavePOResData(c.reference, header("AcceptedAsIs"), lines({})));
        EXPECT_EQ(errorOf(collector), "310 Unable to get Log data for PO Reference at [POResCollector::SavePOResData ]")
            << c.name;
    }
    EXPECT_EQ(orderStatus(), before);

    // A failing application: the service's error, its location after the collector's.
    win::Registry().write(kOrdavia, "DispatcherDataSource", win::RegValue::string("Dispatcher"));
    POResCollector collector;
    EXPECT_FALSE(collector.SavePOResData("REF-1", header("AcceptedAsIs"), lines({{"9", 1}})));
    EXPECT_EQ(
        collector.Error()->Location().rfind("POResCollector::SavePOResData PurchaseOrderService:ProcessPOAck ", 0), 0u)
        << errorOf(collector);
    // The next response on the same collector tells of itself alone.
    EXPECT_TRUE(collector.SavePOResData("REF-1", header("AcceptedAsIs"), lines({{"1", 2}}))) << errorOf(collector);
    EXPECT_EQ(collector.Error()->Number(), 0);
}

// Hostile documents through the reader, the intake and the processing, as the receiving service hands
// them: a negative quantity or price, a number in script's hexadecimal form, an action the processing
// does not take, a quantity or price beyond its column, a variance that would make a back order or a
// quantity in stock negative, a quantity its column would round beyond what it holds. Each is refused with
// the reader's event and nothing reaches the order; so is a back order accepted as is that is more than the
// order line orders (the response's own quantity is the supplier's, not the line's), refused by the
// processing before the order is written.
TEST_P(POResCollectorTest, HostileResponsesReachNothing) {
    const auto document = [](const std::string& action, const std::string& qty, const std::string& price,
                             const std::string& variance = "") {
        return "<OrderResponse><OrderResponseHeader><ActionRequestOrNotification>" + action +
               "</ActionRequestOrNotification><OrderReference><SupplierRefNum><Reference><RefNum>S-9</RefNum>"
               "</Reference></SupplierRefNum></OrderReference></OrderResponseHeader><ListOfOrderResponseDetail>"
               "<OrderResponseDetail><BaseItemDetail><LineItemNum>1</LineItemNum><Quantity><Qty>" +
               qty + "</Qty></Quantity></BaseItemDetail><SupplierExpectedUnitPrice><Price><UnitPrice>" + price +
               "</UnitPrice></Price></SupplierExpectedUnitPrice><VarianceQuantity><OrderedQtyDifference>" + variance +
               "</OrderedQtyDifference></VarianceQuantity><PriceErrorInfo><ErrorInfo><CompletionCode>23"
               "</CompletionCode></ErrorInfo></PriceErrorInfo></OrderResponseDetail></ListOfOrderResponseDetail>"
               "</OrderResponse>";
    };
    const auto state = [&] {
        return value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT OrderQty FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + " " +
               value("SELECT UnitPrice FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + " " +
               value("SELECT BackOrderQty FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + " " +
               value("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)}) + " " +
               std::to_string(logCount());
    };
    struct Case {
        const char* name;
        std::string xml;
        std::string event;
    };
    const Case cases[] = {
        {"a negative quantity", document("Changed", "-5", "4.5"), "Line 1: the quantity '-5' is negative."},
        {"a negative price", document("Changed", "2", "-1"), "Line 1: the supplier's price '-1' is negative."},
        {"a hexadecimal quantity", document("AcceptedAsIs", "&amp;H1F", "4.5"),
         "Line 1: the quantity '&H1F' is not a number."},
        {"a positive variance accepted as is", document("AcceptedAsIs", "2", "4.5", "5"),
         "Line 1: the variance '5' would make the back order negative."},
        {"a positive variance changed", document("Changed", "2", "4.5", "10"),
         "Line 1: the variance '10' would make the back order negative."},
        {"a variance beyond the quantity", document("Changed", "1", "4.5", "-10"),
         "Line 1: the variance '-10' would make the in-stock quantity negative."},
        {"a 20-digit quantity", document("Changed", "12345678901234567890", "4.5"),
         "Line 1: the quantity '12345678901234567890' is too large."},
        {"a 20-digit price", document("Changed", "2", "12345678901234567890"),
         "Line 1: the supplier's price '12345678901234567890' is too large."},
        {"a quantity in an exponent beyond its column", document("AcceptedAsIs", "1E20", "4.5"),
         "Line 1: the quantity '1E20' is too large."},
        {"a quantity its column rounds to 1E15", document("Changed", "999999999999999.9", "4.5"),
         "Line 1: the quantity '999999999999999.9' is too large."},
        {"a back order beyond the order line accepted as is", document("AcceptedAsIs", "500", "4.5", "-250"),
         "Line 1: the back order 250 is more than the line's ordered quantity. Location :POResCollector::SavePOResData "
         "PurchaseOrderService:ProcessPOAck "},
        {"an action not taken", document("Deleted", "2", "4.5"),
         "The order response's action 'Deleted' is not one this system takes. Location :POResCollector::SavePOResData "
         "PurchaseOrderService:ProcessPOAck "},
    };
    const auto reader = make<IPOResDeserializer>("KxPOResDeserializer03.POResDeserializer");
    for (const Case& c : cases) {
        const std::string before = state();
        trace_->events.clear();
        reader->Deserialize(c.xml, "REF-1", "", "");
        EXPECT_EQ(trace_->events.size(), 1u) << c.name;
        EXPECT_EQ(trace_->events.empty() ? "" : trace_->events.back(), "4/5/257 " + c.event) << c.name;
        EXPECT_EQ(state(), before) << c.name << ": nothing written";
    }
}

// A text value stored with its terminating NUL reads without it.
TEST_P(POResCollectorTest, ReadsTheRegistryValueAsText) {
    win::Registry().write(kOrdavia, "DispatcherDataSource", win::RegValue::string(std::string("Dispatcher\0x", 12)));
    POResCollector collector;
    EXPECT_EQ(collector.GetDsnForDispatcher(), dispatcher_->connectionString());
    EXPECT_EQ(collector.Error()->Number(), 0);
}

KX_INSTANTIATE_ENGINE_TESTS(POResCollectorTest);

}  // namespace
}  // namespace kx::test
