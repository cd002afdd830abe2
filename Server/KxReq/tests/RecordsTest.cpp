// The requisition's records and line collection: what new records hold, the line's quantity kept as a
// Decimal, and the collection's positions, keys and refusals.
#include <gtest/gtest.h>

#include "Platform/com/SafeArray.h"
#include "Testing/RaisedError.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

using RecordsTest = ProductTest;

// The description is what the tests tell lines apart by. No line number is set, so a line's key in
// the collection comes solely from the second argument of Add.
std::shared_ptr<IReqItem> line(const std::string& desc) {
    auto item = make<IReqItem>("KxReq03.ReqItem");
    item->LetProperty("PartDesc", Variant(desc));
    return item;
}

TEST_P(RecordsTest, NewRecordsAndTheQuantity) {
    const auto header = make<IReqHeader>("KxReq03.ReqHeader");
    for (const char* name : {"ReqID", "BorgID", "LockUserID", "ReqStatusID", "RequisitionerID", "SubmitterID"})
        EXPECT_EQ(vb::CLng(header->Property(name)), 0) << name;
    // Reading through CDbl shows that a date not yet set is the zero date.
    for (const char* name : {"CreateDate", "ReqStatusDate", "SubmitDate"})
        EXPECT_EQ(vb::CDbl(header->Property(name)), 0.0) << name;
    EXPECT_EQ(vb::CStr(header->Property("ReqStatusDesc")), "");
    // A negative number is stored as given; the record does not check the range of an id.
    header->LetProperty("SubmitterID", Variant(-7));
    EXPECT_EQ(vb::CLng(header->Property("SubmitterID")), -7);
    const auto log = make<IReqLog>("KxReq03.ReqLog");
    EXPECT_EQ(vb::CStr(log->Property("Comment")), "");
    // Header, log and requisition are made by separate names but have to report the same library.
    EXPECT_EQ(header->DLLName(), log->DLLName());
    EXPECT_EQ(header->DLLName(), make<IRequisition>("KxReq03.Requisition")->DLLName());

    const auto item = make<IReqItem>("KxReq03.ReqItem");
    EXPECT_EQ(item->Property("OrderQty").vt(), vtDecimal);
    EXPECT_EQ(vb::CStr(item->Property("OrderQty")), "0");
    EXPECT_FALSE(vb::CBool(item->Property("Taxable")));
    struct Case {
        Variant written;
        std::string read;
    };
    // Null becomes 0, the Double 2.5 and the text "3" are converted, and the type read back is
    // Decimal each time. "3" has to come last, because the refused write below is checked against
    // it.
    for (const Case& c : {Case{Variant::null(), "0"}, Case{Variant(2.5), "2.5"}, Case{Variant("3"), "3"}}) {
        item->LetProperty("OrderQty", c.written);
        EXPECT_EQ(item->Property("OrderQty").vt(), vtDecimal) << c.read;
        EXPECT_EQ(vb::CStr(item->Property("OrderQty")), c.read);
    }
    EXPECT_EQ(raisedError([&] { item->LetProperty("OrderQty", Variant("abc")); }), vbErrTypeMismatch);
    EXPECT_EQ(vb::CStr(item->Property("OrderQty")), "3") << "a refused write keeps the quantity";
    // Setting the property keeps the blanks on both sides; it is reading a line from the database
    // that drops the leading ones.
    item->LetProperty("PartDesc", Variant("  blanks  "));
    EXPECT_EQ(vb::CStr(item->Property("PartDesc")), "  blanks  ");
}

TEST_P(RecordsTest, TheLineCollection) {
    const auto items = make<IReqItems>("KxReq03.ReqItems");
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(items->NewEnum().array().size(), 0u);
    // Keys are chosen to disagree with positions: position 1 has key "5", position 2 has none and
    // position 3 has key "2". The number 2 and the text "2" therefore find different lines.
    items->Add(line("first"), "5");
    items->Add(line("second"), "");
    items->Add(line("third"), "2");
    EXPECT_EQ(items->Count(), 3);
    EXPECT_EQ(vb::CStr(items->Item(Variant(2))->Property("PartDesc")), "second") << "a number is a position";
    EXPECT_EQ(vb::CStr(items->Item(Variant("2"))->Property("PartDesc")), "third") << "a text is a key";

    // A key already in use does not raise: the count stays 3, the line first added under "5"
    // stays, and 457 is left in the collection's Error.
    items->Add(line("again"), "5");
    EXPECT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Error()->Number(), 457);
    // rfind with start 0 compares the beginning of the text alone, so whatever follows the
    // method's name in the location is left open.
    EXPECT_EQ(items->Error()->Location().rfind("ReqItems:Add ", 0), 0u) << items->Error()->Location();
    EXPECT_EQ(vb::CStr(items->Item(Variant("5"))->Property("PartDesc")), "first");

    // Removing position 1 takes "first" and its key "5" away and moves "second" up to position 1.
    // Positions start at 1, so the removal of 0 that follows is refused and reported in Error.
    items->Remove(Variant(1));
    EXPECT_EQ(items->Count(), 2);
    EXPECT_EQ(vb::CStr(items->Item(Variant(1))->Property("PartDesc")), "second");
    items->Remove(Variant(0));
    EXPECT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Error()->Location().rfind("ReqItems:Remove ", 0), 0u) << items->Error()->Location();
    // Item raises where Add and Remove report. With two lines left, 0 is below the positions, 3 is
    // above them, and "5" is the key that went with its line.
    for (const Variant& bad : {Variant(0), Variant(3), Variant("5")})
        EXPECT_NE(raisedError([&] { items->Item(bad); }), 0) << vb::CStr(bad);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(RecordsTest);

}  // namespace kx::test
