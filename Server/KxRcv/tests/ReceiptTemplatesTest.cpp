// The new receipt's templates: their fields as the receipt formats, the values taken from the order,
// the refusals of an order that is missing, not open for receiving or without lines, a failed clock
// read, and the order's edit lock, which a template read leaves as it found it.
#include <gtest/gtest.h>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/com/VbDate.h"
#include "Platform/win/EventLog.h"
#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

class ReceiptTemplatesTest : public ReceivingTest {
protected:
    // A size of 0 means the size is not compared, as for the numeric and date fields.
    struct FieldShape {
        const char* name;
        std::int32_t type, size;
    };
    // Compares by position, so the order of the fields counts as well as their names. A failed
    // ASSERT leaves only this helper; the calling test goes on with its value checks.
    static void expectShape(ado::Recordset& rows, const std::vector<FieldShape>& shape) {
        const auto fields = rows.Fields();
        // Checked first and fatally, so the loop never asks for a field beyond the last one.
        ASSERT_EQ(fields->Count(), static_cast<std::int32_t>(shape.size()));
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const auto f = fields->Item(Variant(static_cast<std::int32_t>(i)));
            SCOPED_TRACE(shape[i].name);
            EXPECT_EQ(f->Name(), shape[i].name);
            EXPECT_EQ(f->Type(), shape[i].type);
            if (shape[i].size > 0) {
                EXPECT_EQ(f->DefinedSize(), shape[i].size);
            }
            // Every decimal field must have the same shape, 19 digits with 4 after the point,
            // which leaves 15 before it.
            if (shape[i].type == ado::adDecimal) {
                EXPECT_EQ(f->Precision(), 19);
                EXPECT_EQ(f->NumericScale(), 4);
            }
        }
    }
    // Reads the current row. Null gets a text of its own because VB's CStr fails on Null, and
    // because an empty string and Null must stay apart in the expected values.
    std::string text(ado::Recordset& rows, const char* name) {
        const Variant v = rows.Collect(Variant(name));
        return v.isNull() ? "Null" : vb::CStr(v);
    }
    // Reads the lock from the order's stored row, so it does not depend on what a session or
    // business object believes it holds.
    bool lockedBy(std::int32_t po, const std::string& guid) {
        return number("SELECT COUNT(*) FROM PO WHERE POID = ? AND LockGUID = ?", {Variant(po), Variant(guid)}) == 1;
    }
};

TEST_P(ReceiptTemplatesTest, HeaderTemplateFromTheOrder) {
    // A date value is whole days plus a fraction of a day, so date and time are added. With the
    // clock held at 14:05:09, ReceiveDate can be compared to the second as 2:05:09 PM.
    const ScopedClock clock(Date{vb::DateSerial(2026, 3, 1).value + vb::TimeSerial(14, 5, 9).value});
    const std::int32_t order = sentOrder();
    // 100 characters fill DeliveryAttn exactly, so a limit one too short would show. The missing
    // creation date must come through as Null and not fail the template.
    sql("UPDATE PO SET ShipToContactName = ?, CreateDate = NULL WHERE POID = ?",
        {Variant(std::string(100, 'c')), Variant(order)});
    const auto r = receipt();
    const auto header = r->GetReceiptHdr(demoSession_, parms({Variant(order)}));
    ASSERT_NE(header, nullptr) << failure(*r);
    expectShape(*header, {{"Supplier", ado::adVarWChar, 100},
                          {"BorgName", ado::adVarWChar, 100},
                          {"DeliveryAttn", ado::adVarWChar, 100},
                          {"DocID", ado::adInteger, 0},
                          {"DocType", ado::adInteger, 0},
                          {"DocNum", ado::adVarWChar, 50},
                          {"DocCreateDate", ado::adDate, 0},
                          {"Carrier", ado::adVarWChar, 50},
                          {"FreightBill", ado::adVarWChar, 50},
                          {"ReceiveDate", ado::adDBTimeStamp, 0},
                          {"PackingSlip", ado::adVarWChar, 50},
                          {"CartonCnt", ado::adInteger, 0},
                          {"Comments", ado::adVarWChar, 2000},
                          {"SysUserID", ado::adInteger, 0}});
    EXPECT_EQ(header->RecordCount(), 1);
    // The order supplies the first seven values. Carrier, packing slip and the like start empty or
    // 0 for the receiver to fill in. SysUserID is 0 here, and the submission stores the session's
    // user whatever this field holds.
    const struct {
        const char* field;
        std::string value;
    } values[] = {
        {"Supplier", "Acme Paper"},
        {"BorgName", "Demonstration Organization"},
        {"DeliveryAttn", std::string(100, 'c')},
        {"DocID", std::to_string(order)},
        {"DocType", "2"},
        {"DocNum", "PO" + std::to_string(order)},
        {"DocCreateDate", "Null"},
        {"Carrier", ""},
        {"FreightBill", ""},
        {"ReceiveDate", "3/1/2026 2:05:09 PM"},
        {"PackingSlip", ""},
        {"CartonCnt", "0"},
        {"Comments", ""},
        {"SysUserID", "0"},
    };
    for (const auto& v : values) EXPECT_EQ(text(*header, v.field), v.value) << v.field;
}

TEST_P(ReceiptTemplatesTest, LineTemplateFromTheOrdersLines) {
    const std::int32_t order = sentOrder();
    // 300 characters are well past the 50 of the part number fields but within PartDesc's 2000, so
    // the description must arrive uncut.
    sql("UPDATE POItem SET PartDesc = ?, UOMID = 'EACH' WHERE POID = ? AND LineNum = 2",
        {Variant(std::string(300, 'd')), Variant(order)});
    // A line with neither part nor ordered quantity. Its Null quantity must reach the template as
    // 0, as the third expected row shows.
    sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, OrderQty) VALUES (?, 3, ?, 'No quantity', NULL)",
        {Variant(order), Variant(acme_)});
    ASSERT_GT(receive(demoSession_, order, {qty("1.5")}), 0);
    const auto r = receipt();
    const auto lines = r->GetReceiptItems(demoSession_, parms({Variant(order)}));
    ASSERT_NE(lines, nullptr) << failure(*r);
    expectShape(*lines, {{"PartID", ado::adInteger, 0},
                         {"LineNum", ado::adInteger, 0},
                         {"AdHocFlag", ado::adInteger, 0},
                         {"SupplierPartNum", ado::adVarWChar, 50},
                         {"SupplierPartNumExt", ado::adVarWChar, 50},
                         {"PartDesc", ado::adVarWChar, 2000},
                         {"OrderQty", ado::adDecimal, 0},
                         {"ReceivedToDateQty", ado::adDecimal, 0},
                         {"ReceivedQty", ado::adDecimal, 0},
                         {"PackingSlipQty", ado::adDecimal, 0},
                         {"UomID", ado::adVarWChar, 10},
                         {"Comments", ado::adVarWChar, 2000},
                         {"ReceiptItemStatusID", ado::adInteger, 0}});
    const struct {
        std::string lineNum, partDesc, uom, orderQty, toDate;
    } expected[] = {
        {"1", "Part 1", "", "2", "1.5"},
        {"2", std::string(300, 'd'), "EACH", "10", "0"},
        {"3", "No quantity", "", "0", "0"},
    };
    // Fatal on a mismatch, because the loop below moves the cursor once per expected row and would
    // otherwise read past the end. The rows are expected in line order.
    ASSERT_EQ(lines->RecordCount(), 3);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.lineNum);
        EXPECT_EQ(text(*lines, "LineNum"), e.lineNum);
        EXPECT_EQ(text(*lines, "PartDesc"), e.partDesc);
        EXPECT_EQ(text(*lines, "UomID"), e.uom);
        EXPECT_EQ(text(*lines, "OrderQty"), e.orderQty);
        EXPECT_EQ(text(*lines, "ReceivedToDateQty"), e.toDate);
        EXPECT_EQ(lines->Collect(Variant("OrderQty")).valueType(), vtDecimal);
        EXPECT_EQ(text(*lines, "ReceivedQty"), "0");
        EXPECT_EQ(text(*lines, "PackingSlipQty"), "0");
        EXPECT_EQ(text(*lines, "ReceiptItemStatusID"), "0");
        EXPECT_EQ(text(*lines, "Comments"), "");
        lines->MoveNext();
    }
}

// Refusals of both templates, each one event-log entry (two when the lines' own read fails).
TEST_P(ReceiptTemplatesTest, OrdersThatCannotBeReceived) {
    const std::int32_t sent = sentOrder();
    const std::int32_t fresh = sentOrder();
    // The orders are spoiled directly in the tables, each in one respect, so every refusal below
    // has a single cause. Status 77 and the order without lines are set up the same way.
    sql("UPDATE PO SET POStatusID = 1 WHERE POID = ?", {Variant(fresh)});
    const std::int32_t unknownStatus = sentOrder();
    sql("UPDATE PO SET POStatusID = 77 WHERE POID = ?", {Variant(unknownStatus)});
    const std::int32_t empty = sentOrder();
    sql("DELETE FROM POItem WHERE POID = ?", {Variant(empty)});
    const auto r = receipt();
    const struct {
        const char* what;
        std::int32_t order;
        std::string header, lines;  // failure() of each template, "" when it is handed out
        std::size_t logEntries;
    } cases[] = {
        {"no such order", 999999, "10810 at [POReceipt::GetReceiptHdr ]", "10816 at [POReceipt::GetReceiptItems ]", 2},
        {"a new order", fresh, "10811 at [POReceipt::GetReceiptHdr ]", "10817 at [POReceipt::GetReceiptItems ]", 2},
        {"a status without a Receivable flag", unknownStatus, "94", "94", 2},
        {"an order without lines", empty, "", "10807 at [POReceipt::GetReceiptItems ]", 2},
        {"a sent order", sent, "", "", 0},
    };
    // A running total, since the log is not cleared between cases: 2, 4, 6, 8 and again 8 after
    // the sent order, which adds nothing.
    std::size_t logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One receipt object serves all cases. The sent order comes last, so it also shows that
        // earlier failures do not spoil a later call on the same object.
        const auto header = r->GetReceiptHdr(demoSession_, parms({Variant(c.order)}));
        EXPECT_EQ(header == nullptr, !c.header.empty());
        if (!header) {
            // An expectation of two characters is a bare error number, here 94, VB's "Invalid use
            // of Null", and is compared with Number alone. Longer ones are the full text of
            // failure(), message and location.
            EXPECT_EQ(c.header.size() == 2 ? std::to_string(r->Error()->Number()) : failure(*r), c.header);
        }
        const auto lines = r->GetReceiptItems(demoSession_, parms({Variant(c.order)}));
        EXPECT_EQ(lines == nullptr, !c.lines.empty());
        if (!lines) {
            EXPECT_EQ(c.lines.size() == 2 ? std::to_string(r->Error()->Number()) : failure(*r), c.lines);
        }
        logged += c.logEntries;
        EXPECT_EQ(win::EventLog().entries().size(), logged);
    }
    // Repeats the failing read once more, so its two entries are the last in the log: first the
    // inner GetDocItemsList, then GetReceiptItems, which reports the same message under its own
    // name.
    EXPECT_EQ(r->GetReceiptItems(demoSession_, parms({Variant(empty)})), nullptr);
    EXPECT_EQ(r->Error()->Description(), "Unable to generate Purchase Order items list.");
    const auto entries = win::EventLog().entries();
    // Must be fatal: with fewer than two entries the index size() - 2 would wrap round and read
    // outside the list.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_TRUE(entries[entries.size() - 2].text.ends_with(
        "POReceipt::GetDocItemsList  :: Unable to generate Purchase Order items list."));
    EXPECT_TRUE(
        entries.back().text.ends_with("POReceipt::GetReceiptItems  :: Unable to generate Purchase Order items list."));
}

TEST_P(ReceiptTemplatesTest, AFailedClockReadFailsTheHeader) {
    const std::int32_t order = sentOrder();
    const auto r = receipt();
    // Put in place after the order exists, so that only the header's own read of the time meets
    // the failing procedure.
    const ReplacedProcedure broken("UniversalTime", [](ado::ProcedureCall& call) { call.raise("no clock"); });
    EXPECT_EQ(r->GetReceiptHdr(demoSession_, parms({Variant(order)})), nullptr);
    EXPECT_EQ(failure(*r), "10827 at [POReceipt::GetReceiptHdr ]");
}

// The view takes the order's edit lock for the session; the templates give back what they took, also
// when they fail, and keep a lock the session held before.
TEST_P(ReceiptTemplatesTest, TheOrdersLockIsLeftAsItWas) {
    const std::int32_t order = sentOrder();
    const auto r = receipt();
    ASSERT_NE(r->GetReceiptHdr(demoSession_, parms({Variant(order)})), nullptr) << failure(*r);
    ASSERT_NE(r->GetReceiptItems(demoSession_, parms({Variant(order)})), nullptr) << failure(*r);
    EXPECT_FALSE(lockedBy(order, kDemoGuid)) << "free before, free after";

    // Status 1 makes both templates refuse the order. A path that returned early without giving
    // the lock back would leave the session's GUID in the row.
    sql("UPDATE PO SET POStatusID = 1 WHERE POID = ?", {Variant(order)});
    EXPECT_EQ(r->GetReceiptHdr(demoSession_, parms({Variant(order)})), nullptr);
    EXPECT_EQ(r->GetReceiptItems(demoSession_, parms({Variant(order)})), nullptr);
    EXPECT_FALSE(lockedBy(order, kDemoGuid)) << "free before, free after a failure";
    // Back to a sent order, since the templates below have to succeed for the held lock to be
    // tested.
    sql("UPDATE PO SET POStatusID = 2 WHERE POID = ?", {Variant(order)});

    const auto po = purchaseOrder();
    // This call leaves the order locked by the session, as the next line confirms. The templates
    // must tell such a lock from one they took themselves; releasing it regardless would end the
    // user's edit.
    ASSERT_TRUE(po->GetHeader(demoSession_, order, true)) << failure(*po);
    ASSERT_TRUE(lockedBy(order, kDemoGuid));
    ASSERT_NE(r->GetReceiptHdr(demoSession_, parms({Variant(order)})), nullptr) << failure(*r);
    ASSERT_NE(r->GetReceiptItems(demoSession_, parms({Variant(order)})), nullptr) << failure(*r);
    EXPECT_TRUE(lockedBy(order, kDemoGuid)) << "held before, held after";

    // Another user's session holds it: the templates still come, the lock stays that session's.
    const auto clerkView = signedIn(clerk_, kClerkGuid);
    // Granted before the read so that the clerk's call can succeed. It must neither fail because
    // of the other session's lock nor take that lock over.
    Privileges(db().connectionString()).grant(clerk_, root_, "pov", 1);
    EXPECT_NE(r->GetReceiptHdr(clerkView, parms({Variant(order)})), nullptr) << failure(*r);
    EXPECT_TRUE(lockedBy(order, kDemoGuid));
}

}  // namespace

// Supplies the parameters for the tests above; TEST_P alone only defines them.
KX_INSTANTIATE_ENGINE_TESTS(ReceiptTemplatesTest);

}  // namespace kx::test
