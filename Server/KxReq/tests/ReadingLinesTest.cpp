// Reading lines into records: the 80 columns of a line row with every kind of Null and with values
// from the bill-to and ship-to points and the code tables, the line collection's keys, and the
// failures of GetItem, GetItems and GetItemsRs.
#include <gtest/gtest.h>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

const std::string kGuid = "AAAAAAAA-0000-0000-0000-000000000001";

// Each test starts from one new requisition of demo_ in root_ that has no lines, read through the
// session a_. The counts, keys and positions asserted below are therefore exactly what the test
// itself inserted.
class ReadingLinesTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip in the base class's SetUp returns from that function alone, so this one has to
        // stop by itself before it uses the session and the database.
        if (IsSkipped()) return;
        a_ = signedIn(demo_, kGuid);
        req_ = newReq(demo_, root_);
    }
    std::shared_ptr<IKxSession> a_;
    std::int32_t req_ = 0;
};

// The row is given its two key columns and nothing else. The loop walks req::lineColumns() instead
// of a list kept here, so a column added there is checked as well once the count of 80 is raised.
TEST_P(ReadingLinesTest, EightyColumnsWithNulls) {
    sql("INSERT INTO ReqItem (ReqID, LineNum) VALUES (?, 1)", {Variant(req_)});
    const auto r = requisition();
    ASSERT_TRUE(r->GetItem(a_, req_, 1)) << failure(*r);
    auto& item = *r->Item();
    ASSERT_EQ(req::lineColumns().size(), 80u);
    for (const req::ColumnCopy& c : req::lineColumns()) {
        const std::string name = c.property;
        const Variant v = item.Property(name);
        // These four hold real values even on a bare line, so the rule for empty columns does not
        // apply to them. Three of them are compared with their values after the loop.
        if (name == "ReqID" || name == "LineNum" || name == "BorgID" || name == "RequisitionerID") continue;
        // An empty column reads by its conversion: Text as "", Boolean as False. The default
        // branch reads the rest through CDbl, so a zero of whatever numeric or date type passes
        // there.
        switch (c.conversion) {
            case req::Conversion::Text: EXPECT_EQ(vb::CStr(v), "") << name; break;
            case req::Conversion::Boolean: EXPECT_FALSE(vb::CBool(v)) << name; break;
            default: EXPECT_EQ(vb::CDbl(v), 0.0) << name; break;
        }
    }
    EXPECT_EQ(vb::CLng(item.Property("LineNum")), 1);
    EXPECT_EQ(vb::CLng(item.Property("BorgID")), root_) << "the requisition's organization";
    EXPECT_EQ(vb::CLng(item.Property("RequisitionerID")), demo_);
    // The loop accepts a zero of any numeric type, so the type of the quantity needs this check of
    // its own.
    EXPECT_EQ(item.Property("OrderQty").vt(), vtDecimal) << "a Null quantity is the Decimal 0";
}

TEST_P(ReadingLinesTest, ValuesFromTheLineAndItsPoints) {
    // The line takes the organization's own points, so the city, states and postal code expected
    // below depend on the addresses the test data gives root_.
    const std::int32_t shipTo = number("SELECT ShipToID FROM Borg WHERE BorgID = ?", {Variant(root_)});
    const std::int32_t billTo = number("SELECT BillToID FROM Borg WHERE BorgID = ?", {Variant(root_)});
    sql("INSERT INTO Supplier (Name) VALUES ('Paper Co')");
    // The highest number is taken as that of the supplier just inserted, which holds while nothing
    // else adds suppliers during the test.
    const std::int32_t supplier = number("SELECT MAX(SupplierID) FROM Supplier");
    sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, SupplierID, "
        "UOMID, ShipToID, BillToID, DeliverByDate, AdHocFlag) "
        "VALUES (?, 3, '  two  ', 2.5, 12.3456, TRUE, 8.25, ?, 'EA', ?, ?, ?, TRUE)",
        {Variant(req_), Variant(supplier), Variant(shipTo), Variant(billTo),
         Variant(vb::CDate(Variant("2026-03-01")))});
    const auto r = requisition();
    // The requisition's one line has number 3, so the LineNum of 3 expected below shows that 0 was
    // taken as "the first there is" and not looked up as a line number.
    ASSERT_TRUE(r->GetItem(a_, req_, 0)) << "line 0 reads the first line: " << failure(*r);
    auto& item = *r->Item();
    struct Case {
        const char* property;
        std::string expected;
    };
    // Expected values are the texts CStr gives. The description stored as "  two  " comes back as
    // "two  ": leading blanks go, trailing ones stay. The supplier's name and the address parts
    // are not given in the insert; they are reached through the line's SupplierID, ShipToID and
    // BillToID.
    for (const Case& c :
         {Case{"LineNum", "3"}, Case{"PartDesc", "two  "}, Case{"OrderQty", "2.5"}, Case{"UnitPrice", "12.3456"},
          Case{"Taxable", "True"}, Case{"SalesTaxPct", "8.25"}, Case{"AdHocFlag", "True"},
          Case{"SupplierName", "Paper Co"}, Case{"UOMID", "EA"}, Case{"ShipToCity", "New York"},
          Case{"ShipToStateorProvince", "NY"}, Case{"BillToStateOrProvince", "NY"}, Case{"BillToPostalCode", "10110"},
          Case{"ShipToLocaleID", "1033"}, Case{"DeliverByDate", "3/1/2026"}}) {
        EXPECT_EQ(vb::CStr(item.Property(c.property)), c.expected) << c.property;
    }
    EXPECT_EQ(item.Property("OrderQty").vt(), vtDecimal);
}

TEST_P(ReadingLinesTest, LinesGoUnderTheirNumbersAndKeptObjectsStay) {
    for (const std::int32_t line : {1, 2, 5}) newLine(req_, line, "Line " + std::to_string(line));
    const auto r = requisition();
    ASSERT_TRUE(r->GetItems(a_, req_, 0)) << failure(*r);
    auto& items = *r->Items();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(vb::CStr(items.Item(Variant(3))->Property("PartDesc")), "Line 5");
    EXPECT_EQ(vb::CStr(items.Item(Variant("5"))->Property("PartDesc")), "Line 5");
    // The same object is held here and in the collection. Its changed description now differs from
    // the stored one, so a later read that replaced or refilled it would show.
    const auto kept = items.Item(Variant("2"));
    kept->LetProperty("PartDesc", Variant("changed here"));

    // Reading again adds what is new and leaves the lines already held as they are.
    newLine(req_, 7, "Line 7");
    ASSERT_TRUE(r->GetItems(a_, req_, 0)) << failure(*r);
    // The reference was taken before the second read, so this depends on GetItems adding to the
    // collection it already has instead of making a new one.
    EXPECT_EQ(items.Count(), 4);
    EXPECT_EQ(items.Item(Variant("2")), kept);
    EXPECT_EQ(vb::CStr(kept->Property("PartDesc")), "changed here");
    EXPECT_NE(items.Error()->Number(), 0) << "the refused keys are in the collection's Error";

    ASSERT_TRUE(r->GetItems(a_, req_, 7));
    EXPECT_EQ(items.Count(), 4);
}

TEST_P(ReadingLinesTest, MissingLinesAndEmptyRequisitions) {
    newLine(req_, 1, "Only");
    const auto r = requisition();
    // A good read comes first, so that the failed one after it can be shown to leave Item
    // untouched.
    ASSERT_TRUE(r->GetItem(a_, req_, 1));
    EXPECT_FALSE(r->GetItem(a_, req_, 9));
    EXPECT_EQ(failure(*r), "11301 at [Requisition::GetItem ]");
    EXPECT_EQ(r->Error()->Description(), "No rows found.");
    EXPECT_EQ(vb::CStr(r->Item()->Property("PartDesc")), "Only") << "Item keeps the line read before";

    const std::int32_t empty = newReq(demo_, root_);
    EXPECT_FALSE(r->GetItems(a_, empty, 0));
    EXPECT_EQ(failure(*r), "11301 at [Requisition::GetItems ]");
    // No line is no failure here; the executor hands out no recordset for an empty result.
    const auto rows = r->GetItemsRs(a_, empty, 0);
    EXPECT_TRUE(r->Success()) << failure(*r);
    // The pointer may be null for an empty result, so it is tested before Eof is asked.
    EXPECT_TRUE(!rows || rows->Eof());

    EXPECT_FALSE(r->GetItemDefaults(a_, 4242, req_));
    EXPECT_EQ(failure(*r), "11208 at [Requisition::GetItemDefaults ]");
}

// A line row without one of the 80 columns: the read stops at that column with the recordset's error,
// and the properties before it keep what was read.
TEST_P(ReadingLinesTest, ARowWithoutAColumnFailsTheRead) {
    newLine(req_, 1, "Full");
    // The catalog is one shared instance, so a procedure replaced here stays replaced for later
    // tests until the original is added back.
    auto& catalog = ado::ProcedureCatalog::instance();
    const auto original = catalog.find("ReqItem_Lst");
    ASSERT_TRUE(original);
    // Parameters, description and access are taken over from the original; what changes is the
    // query, which returns seven columns ending in PartDesc.
    catalog.add(ado::ProcedureInfo(
        "ReqItem_Lst",
        [](ado::ProcedureCall& call) {
            call.returnRows(
                "SELECT ReqID, LineNum, ReqStatusID, ReqStatusDate, AdHocFlag, PartID, 'Partial' AS PartDesc "
                "FROM ReqItem WHERE ReqID = ?",
                {call.arg(0)});
        },
        original->parameters, original->description, ado::ProcedureAccess::Reads));
    const auto r = requisition();
    // Both results are kept and checked after the original procedure is back. An assertion that
    // left the test in between would leave the short procedure registered.
    const bool read = r->GetItem(a_, req_, 1);
    const bool readAll = r->GetItems(a_, req_, 0);
    catalog.add(*original);
    EXPECT_FALSE(read);
    EXPECT_FALSE(readAll);
    EXPECT_EQ(r->Error()->Number(), 3265) << "the recordset's item-not-found";
    // Error tells of the last call, so the location names GetItems and nothing remains of
    // GetItem's failure.
    EXPECT_EQ(r->Error()->Location(), "Requisition::GetItems Requisition::GetItems");
    EXPECT_EQ(vb::CStr(r->Item()->Property("PartDesc")), "Partial");
    // GetItem fills Item in place, which is why "Partial" is found there, while a line that
    // GetItems could not read to its end is not added to the collection.
    EXPECT_EQ(r->Items()->Count(), 0);
}

}  // namespace

// TEST_P only defines the tests; they need an instantiation with parameters to run.
KX_INSTANTIATE_ENGINE_TESTS(ReadingLinesTest);

}  // namespace kx::test
