// Empty recordsets with another's fields or a table's, and the "no rows" test: what each option copies,
// how the result is left, and the source untouched.
#include <gtest/gtest.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Testing/RaisedError.h"

namespace kx::ado {
namespace {

using kx::test::raisedError;

constexpr std::int32_t kFixedAttributes = adFldFixed | adFldUpdatable;

// Three fields whose attributes, precision and scale differ from what Append gives by default; two rows,
// positioned on the second.
std::shared_ptr<Recordset> source() {
    auto rs = std::make_shared<Recordset>();
    rs->Fields()->Append("ID", adInteger, 0, kFixedAttributes);
    rs->Fields()->Append("Name", adVarWChar, 40, kFixedAttributes);
    rs->Fields()->Append("Qty", adDecimal, 0, kFixedAttributes);
    rs->Fields()->Item(Variant("Qty"))->setPrecision(12);
    rs->Fields()->Item(Variant("Qty"))->setNumericScale(3);
    rs->Open();
    for (int i = 1; i <= 2; ++i) {
        rs->AddNew();
        rs->setCollect(Variant("ID"), Variant(i));
        rs->Update();
    }
    rs->MoveFirst();
    rs->MoveNext();
    return rs;
}

// What Fields.Append alone gives a field of that type.
std::shared_ptr<Field> appendedAlone(const std::shared_ptr<Field>& like) {
    auto rs = std::make_shared<Recordset>();
    rs->Fields()->Append(like->Name(), like->Type(), like->DefinedSize());
    return rs->Fields()->Item(Variant(0));
}

// Each option copies its part and only that; the opening decides state, cursor and lock.
TEST(EmptyRecordset, EachOptionCopiesItsPartAndLeavesTheRestToAppend) {
    struct Case {
        const char* name;
        EmptyRecordsetOptions options;
        bool open;
        std::int32_t cursor;
        std::int32_t lock;
    } const cases[] = {
        {"the utility's copy: name, type and size, closed", {}, false, adOpenForwardOnly, adLockReadOnly},
        {"the facade's display: and attributes, precision, scale",
         {{.attributes = true, .precisionAndScale = true}},
         false,
         adOpenForwardOnly,
         adLockReadOnly},
        {"attributes only", {{.attributes = true}}, false, adOpenForwardOnly, adLockReadOnly},
        {"precision only, opened as made",
         {{.precisionAndScale = true}, Opening::Open},
         true,
         adOpenStatic,
         adLockBatchOptimistic},
        {"a report's or the workflow's copy, to be edited",
         {{.attributes = true, .precisionAndScale = true, .integerSizes = true}, Opening::StaticOptimistic},
         true,
         adOpenStatic,
         adLockOptimistic},
    };
    for (const auto& c : cases) {
        const auto from = source();
        const auto copy = emptyRecordsetLike(*from, c.options);
        ASSERT_EQ(copy->Fields()->Count(), 3) << c.name;
        for (std::int32_t i = 0; i < 3; ++i) {
            const auto was = from->Fields()->Item(Variant(i));
            const auto is = copy->Fields()->Item(Variant(i));
            const auto plain = appendedAlone(was);
            EXPECT_EQ(is->Name(), was->Name()) << c.name;
            EXPECT_EQ(is->Type(), was->Type()) << c.name;
            EXPECT_EQ(is->DefinedSize(), was->DefinedSize()) << c.name;
            EXPECT_EQ(is->Attributes(), (c.options.copied.attributes ? was : plain)->Attributes()) << c.name;
            const auto& scaled = c.options.copied.precisionAndScale ? was : plain;
            EXPECT_EQ(is->Precision(), scaled->Precision()) << c.name;
            EXPECT_EQ(is->NumericScale(), scaled->NumericScale()) << c.name;
        }
        EXPECT_EQ(copy->State(), c.open ? adStateOpen : adStateClosed) << c.name;
        EXPECT_EQ(copy->CursorType(), c.cursor) << c.name;
        EXPECT_EQ(copy->LockType(), c.lock) << c.name;
        if (c.open) {
            EXPECT_TRUE(holdsNoRow(*copy)) << c.name;
        }
        // The source stays where it was, with its rows.
        EXPECT_EQ(vb::CLng(from->Collect(Variant("ID"))), 2) << c.name;
    }
    EXPECT_EQ(emptyRecordsetLike(*std::make_shared<Recordset>(), {})->Fields()->Count(), 0);
}

// Read as 16-bit integers, a size beyond 32767 overflows (6) and nothing is made; copied as it is, it fits.
TEST(EmptyRecordset, IntegerSizesOverflowBeyond32767) {
    auto wide = std::make_shared<Recordset>();
    wide->Fields()->Append("Memo", adVarWChar, 40000);
    EXPECT_EQ(raisedError([&] { emptyRecordsetLike(*wide, {{.integerSizes = true}}); }), 6);
    EXPECT_EQ(emptyRecordsetLike(*wide, {})->Fields()->Item(Variant(0))->DefinedSize(), 40000);
}

// A table's fields: a precision or scale given is set, one left out keeps the type's; Append's refusals pass on.
TEST(EmptyRecordset, FromATableOfFields) {
    const FieldShape fields[] = {
        {"ID", adInteger}, {"Qty", adDecimal, 0, adFldUnspecified, 19, 4}, {"Note", adVarWChar, 50}};
    const auto rs = emptyRecordset(fields, Opening::Open);
    ASSERT_EQ(rs->Fields()->Count(), 3);
    const auto qty = rs->Fields()->Item(Variant("Qty"));
    EXPECT_EQ(qty->Precision(), 19);
    EXPECT_EQ(qty->NumericScale(), 4);
    const auto id = rs->Fields()->Item(Variant("ID"));
    EXPECT_EQ(id->Precision(), appendedAlone(id)->Precision());
    EXPECT_EQ(id->Attributes(), appendedAlone(id)->Attributes());
    EXPECT_EQ(rs->Fields()->Item(Variant("Note"))->DefinedSize(), 50);
    EXPECT_EQ(rs->State(), adStateOpen);
    rs->AddNew();
    rs->setCollect(Variant("Qty"), Variant(1.5));
    rs->Update();
    EXPECT_FALSE(holdsNoRow(*rs));

    const FieldShape twice[] = {{"ID", adInteger}, {"id", adVarWChar, 5}};
    EXPECT_EQ(raisedError([&] { emptyRecordset(twice, Opening::Closed); }), adErrObjectInCollection);
}

// No rows is BOF and EOF at once: a recordset read to its end still holds rows; no recordset holds none.
TEST(EmptyRecordset, HoldsNoRowIsBofAndEofAtOnce) {
    const auto rows = source();
    EXPECT_FALSE(holdsNoRow(rows));
    while (!rows->Eof()) rows->MoveNext();
    EXPECT_FALSE(holdsNoRow(*rows));
    EXPECT_TRUE(holdsNoRow(std::shared_ptr<Recordset>()));
    const FieldShape one[] = {{"ID", adInteger}};
    EXPECT_TRUE(holdsNoRow(emptyRecordset(one, Opening::Open)));
    // A closed recordset cannot say: the question raises as BOF does.
    EXPECT_EQ(raisedError([] { holdsNoRow(*std::make_shared<Recordset>()); }), adErrObjectClosed);
}

}  // namespace
}  // namespace kx::ado
