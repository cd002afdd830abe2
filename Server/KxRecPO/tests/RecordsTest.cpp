// The reconciliation records and their collection: what a new record holds, the quantity writes that
// always keep a Decimal, the members a script sees, and the collection's keys, positions and refusals.
#include <gtest/gtest.h>

#include "Platform/com/Collection.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Server/References/KxRecPO03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

// The fixture adds nothing of its own; the tests are parameterized, and the instantiation at the
// end of the file gives them their parameters.
class RecordsTest : public ProductTest {};

// Two tests loop over this list, so a quantity missing here has neither its starting value nor its
// conversions checked.
const char* const kQuantities[] = {"BackOrderQty",   "InStockQty", "OrderQty",
                                   "POBackOrderQty", "POOrderQty", "ShippedQty"};

TEST_P(RecordsTest, NewRecordsHoldTheEmptyValueOfEachType) {
    const auto item = make<IReconcileItem>("KxRecPO03.ReconcileItem");
    for (const char* name : kQuantities) {
        // The type is checked apart from the text, because a zero of another numeric type would
        // also read as "0".
        EXPECT_EQ(item->Property(name).vt(), vtDecimal) << name;
        EXPECT_EQ(vb::CStr(item->Property(name)), "0") << name;
    }
    // The type check matters here: an Empty value would also convert to False and pass the next
    // line alone.
    EXPECT_EQ(item->Property("Deleted").vt(), vtBool);
    EXPECT_FALSE(vb::CBool(item->Property("Deleted")));
    EXPECT_FALSE(vb::CBool(item->Property("AdHocFlag")));
    EXPECT_EQ(item->Property("POStatusDate").vt(), vtDate);
    EXPECT_EQ(vb::CDbl(item->Property("POStatusDate")), 0.0) << "30 December 1899";
    EXPECT_EQ(item->Property("ActualPrice").vt(), vtCurrency);
    EXPECT_EQ(vb::CStr(item->Property("SupplierNote")), "");
    // A property by any spelling of its name.
    item->LetProperty("linenum", Variant(12));
    // Writing in one spelling and reading in another shows that both reach the same field. The
    // second pair writes a new number, 13, so a leftover 12 cannot pass.
    EXPECT_EQ(vb::CLng(item->Property("LineNum")), 12);
    item->LetProperty("LineNum", Variant(13));
    EXPECT_EQ(vb::CLng(item->Property("LINENUM")), 13);

    const auto header = make<IReconcileHeader>("KxRecPO03.ReconcileHeader");
    EXPECT_EQ(header->Property("SalesTaxPct").vt(), vtR4);
    EXPECT_EQ(header->Property("TotalAmtDue").vt(), vtCurrency);
    EXPECT_EQ(vb::CLng(header->Property("POID")), 0);
    EXPECT_EQ(vb::CStr(header->Property("Supplier")), "");

    // What a script sees: DLLName and the properties, no Error, Success or dirty flag.
    const auto items = make<IReconcileItems>("KxRecPO03.ReconcileItems");
    // Both records are widened to plain object pointers, so these reads go by name through
    // getProperty and not through the typed interface.
    for (const ObjectPtr& record : {ObjectPtr(item), ObjectPtr(header)}) {
        EXPECT_EQ(vb::CStr(getProperty(record, "DLLName")), "KxRecPO03");
        for (const char* absent : {"Error", "Success", "IsDirty"})
            EXPECT_EQ(raisedError([&] { getProperty(record, absent); }), vbErrMemberNotSupported) << absent;
    }
    EXPECT_EQ(vb::CStr(getProperty(items, "DLLName")), "KxRecPO03");
    // DLLName can be read but not assigned, and the refusal carries the same number as a member
    // that does not exist.
    EXPECT_EQ(raisedError([&] { letProperty(header, "DLLName", Variant("other")); }), vbErrMemberNotSupported);
}

TEST_P(RecordsTest, QuantitiesAreAlwaysDecimals) {
    // A record has no value of its own to convert, so writing one to a quantity fails with a
    // missing member and not with a type mismatch.
    const auto other = make<IReconcileItem>("KxRecPO03.ReconcileItem");
    struct Case {
        const char* what;
        Variant written;
        std::int32_t error;  // 0: stored
        const char* after;   // the value read afterwards
    };
    // Null is stored as 0 and not refused. A refused value leaves the earlier 2.25 in place.
    const Case cases[] = {
        {"Null", Variant::null(), 0, "0"},
        {"the Long 7", Variant(7), 0, "7"},
        {"the text 3.5", Variant("3.5"), 0, "3.5"},
        {"a text that is no number", Variant("abc"), vbErrTypeMismatch, "2.25"},
        {"an object without a value", Variant(ObjectPtr(other)), vbErrMemberNotSupported, "2.25"},
    };
    for (const char* name : kQuantities) {
        for (const Case& c : cases) {
            // A fresh record for each pair keeps one case from leaning on what the case before it
            // left behind.
            const auto item = make<IReconcileItem>("KxRecPO03.ReconcileItem");
            // 2.25 differs from the result of each accepted case, so reading it back proves that
            // nothing was stored, and reading "0" proves that Null was.
            item->LetProperty(name, Variant("2.25"));
            EXPECT_EQ(raisedError([&] { item->LetProperty(name, c.written); }), c.error) << name << ", " << c.what;
            EXPECT_EQ(item->Property(name).vt(), vtDecimal) << name << ", " << c.what;
            EXPECT_EQ(vb::CStr(item->Property(name)), c.after) << name << ", " << c.what;
        }
    }
}

TEST_P(RecordsTest, CollectionKeysPositionsAndRefusals) {
    const auto items = make<IReconcileItems>("KxRecPO03.ReconcileItems");
    // With nothing added, even the first position is out of range.
    EXPECT_EQ(raisedError([&] { items->Item(Variant(1)); }), vbErrSubscriptOutOfRange) << "position 1 of none";

    // The pointers are kept so that the lookups below can be compared by identity, not by equal
    // contents.
    std::vector<std::shared_ptr<IReconcileItem>> added;
    // The line numbers 12, 3, 7 are out of numeric order on purpose of the enumeration check
    // below; an empty key adds a record reachable by position alone.
    for (const auto& [line, key] : {std::pair{12, "12"}, std::pair{3, ""}, std::pair{7, "7"}}) {
        added.push_back(make<IReconcileItem>("KxRecPO03.ReconcileItem"));
        added.back()->LetProperty("LineNum", Variant(line));
        EXPECT_TRUE(items->Add(added.back(), key).isEmpty());
    }
    EXPECT_EQ(items->Count(), 3);
    // The type of the argument picks the lookup: the text "7" is a key, while the number 7 would
    // be a position beyond the three records.
    EXPECT_EQ(items->Item(Variant("7")), added[2]) << "by key";
    EXPECT_EQ(items->Item(Variant(2)), added[1]) << "by position: the one added without a key";
    EXPECT_EQ(items->Item(Variant(1)), added[0]);

    struct Refusal {
        const char* what;
        // The call is held back until raisedError runs it. The lambdas refer to the local
        // collection, which outlives them.
        std::function<void()> call;
        std::int32_t error;
    };
    // The text "3" is not taken as a position, although position 3 exists, nor matched to the
    // record whose LineNum is 3, which was added without a key.
    const Refusal refusals[] = {
        {"a key already there", [&] { items->Add(make<IReconcileItem>("KxRecPO03.ReconcileItem"), "12"); },
         vbErrDuplicateKey},
        {"position 0", [&] { items->Item(Variant(0)); }, vbErrSubscriptOutOfRange},
        {"position 4 of 3", [&] { items->Item(Variant(4)); }, vbErrSubscriptOutOfRange},
        {"a key no line has", [&] { items->Item(Variant("3")); }, vbErrInvalidCall},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(raisedError(r.call), r.error) << r.what;
    EXPECT_EQ(items->Count(), 3) << "a refused key adds nothing";

    // Enumeration follows the order of adding, whatever the keys; scripts get the same through NewEnum.
    std::vector<std::int32_t> lines;
    for (const Variant& v : items->enumerate())
        lines.push_back(vb::CLng(objectAs<IReconcileItem>(v)->Property("LineNum")));
    EXPECT_EQ(lines, (std::vector<std::int32_t>{12, 3, 7}));
    // The script path counts positions from 1 as well: the third record added is the one with
    // LineNum 7.
    EXPECT_EQ(vb::CLng(getProperty(getProperty(items, "Item", {Variant(3)}).rawObject(), "LineNum")), 7);

    const auto error = make<IKxError>("KxUtility03.KxError");
    items->setError(error);
    EXPECT_EQ(items->Error(), error);
}

}  // namespace

// Parameterized tests do not run until they are instantiated, so without this line the suite would
// check nothing.
KX_INSTANTIATE_ENGINE_TESTS(RecordsTest);

}  // namespace kx::test
