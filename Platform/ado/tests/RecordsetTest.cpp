// Recordset behaviour that needs no engine: fabricated recordsets as the facades build them.
#include <gtest/gtest.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/RowStore.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

using kx::test::raisedError;

// A fabricated recordset with ID 1..n and Name "Item<ID>".
std::shared_ptr<Recordset> numbered(int n) {
    auto rs = std::make_shared<Recordset>();
    rs->Fields()->Append("ID", adInteger);
    rs->Fields()->Append("Name", adVarWChar, 20);
    rs->Open();
    for (int i = 1; i <= n; ++i) {
        rs->AddNew();
        rs->setCollect(Variant("ID"), Variant(i));
        rs->setCollect(Variant("Name"), Variant("Item" + std::to_string(i)));
        rs->Update();
    }
    if (n > 0) rs->MoveFirst();
    return rs;
}

std::vector<int> ids(Recordset& rs) {
    std::vector<int> out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(vb::CLng(rs.Collect(Variant("ID"))));
    return out;
}

TEST(Recordset, BofEofAndPositionFollowTheMoves) {
    struct Case {
        const char* name;
        int rows;
        std::function<void(Recordset&)> moves;
        bool bof, eof;
        std::int32_t position;
    } cases[] = {
        {"empty after open", 0, [](Recordset&) {}, true, true, adPosUnknown},
        {"first after open", 3, [](Recordset&) {}, false, false, 1},
        {"previous from first", 3, [](Recordset& r) { r.MovePrevious(); }, true, false, adPosBOF},
        {"next from last", 3,
         [](Recordset& r) {
             r.MoveLast();
             r.MoveNext();
         },
         false, true, adPosEOF},
        {"last", 3, [](Recordset& r) { r.MoveLast(); }, false, false, 3},
        {"next from BOF", 3,
         [](Recordset& r) {
             r.MovePrevious();
             r.MoveNext();
         },
         false, false, 1},
        {"move 2", 3, [](Recordset& r) { r.Move(2); }, false, false, 3},
        {"move past the end", 3, [](Recordset& r) { r.Move(5); }, false, true, adPosEOF},
        {"move before the start", 3,
         [](Recordset& r) {
             r.MoveLast();
             r.Move(-7);
         },
         true, false, adPosBOF},
        {"move from the last bookmark", 3, [](Recordset& r) { r.Move(-1, Variant(static_cast<int>(adBookmarkLast))); },
         false, false, 2},
        {"filtered to nothing", 3, [](Recordset& r) { r.setFilter(Variant("ID > 10")); }, true, true, adPosUnknown},
        {"absolute position set", 3, [](Recordset& r) { r.setAbsolutePosition(2); }, false, false, 2},
    };
    for (const auto& c : cases) {
        auto rs = numbered(c.rows);
        c.moves(*rs);
        EXPECT_EQ(rs->Bof(), c.bof) << c.name;
        EXPECT_EQ(rs->Eof(), c.eof) << c.name;
        EXPECT_EQ(rs->AbsolutePosition(), c.position) << c.name;
    }
}

TEST(Recordset, ErrorsCarryAdoNumbers) {
    auto rs = numbered(2);
    auto closed = std::make_shared<Recordset>();
    auto strict = std::make_shared<Recordset>();
    strict->Fields()->Append("Code", adWChar, 3, 0);
    strict->Open();
    strict->AddNew();
    struct Case {
        const char* name;
        std::function<void()> action;
        std::int32_t number;
    } cases[] = {
        {"MoveNext at EOF",
         [&] {
             rs->MoveLast();
             rs->MoveNext();
             rs->MoveNext();
         },
         adErrNoCurrentRecord},
        {"MovePrevious at BOF",
         [&] {
             rs->MoveFirst();
             rs->MovePrevious();
             rs->MovePrevious();
         },
         adErrNoCurrentRecord},
        {"MoveFirst when empty", [&] { numbered(0)->MoveFirst(); }, adErrNoCurrentRecord},
        {"value at EOF",
         [&] {
             rs->MoveLast();
             rs->MoveNext();
             rs->Collect(Variant("ID"));
         },
         adErrNoCurrentRecord},
        {"Move 0 at BOF",
         [&] {
             rs->MoveFirst();
             rs->MovePrevious();
             rs->Move(0);
         },
         adErrNoCurrentRecord},
        {"BOF of a closed recordset", [&] { closed->Bof(); }, adErrObjectClosed},
        {"RecordCount of a closed recordset", [&] { closed->RecordCount(); }, adErrObjectClosed},
        {"unknown field", [&] { rs->Fields()->Item(Variant("Nope")); }, adErrItemNotFound},
        {"ordinal out of range", [&] { rs->Fields()->Item(Variant(2)); }, adErrItemNotFound},
        {"absolute position 0", [&] { rs->setAbsolutePosition(0); }, adErrInvalidArgument},
        {"append to an open recordset", [&] { rs->Fields()->Append("More", adInteger); }, adErrObjectOpen},
        {"append a name twice",
         [&] {
             closed->Fields()->Append("A", adInteger);
             closed->Fields()->Append("a", adInteger);
         },
         adErrObjectInCollection},
        {"open twice", [&] { rs->Open(); }, adErrObjectOpen},
        {"text too long",
         [&] {
             rs->MoveFirst();
             rs->setCollect(Variant("Name"), Variant(std::string(21, 'x')));
         },
         kProviderMultipleStep},
        {"text into a number",
         [&] {
             rs->MoveFirst();
             rs->setCollect(Variant("ID"), Variant("abc"));
         },
         kProviderMultipleStep},
        {"Null into a field without Null", [&] { strict->setCollect(Variant("Code"), Variant::null()); },
         kProviderMultipleStep},
        {"sort on an unknown field", [&] { rs->setSort("Nope DESC"); }, adErrItemNotFound},
        {"filter that is not criteria", [&] { rs->setFilter(Variant("ID = ")); }, adErrInvalidArgument},
        {"find with two clauses", [&] { rs->Find("ID = 1 AND ID = 2"); }, adErrInvalidArgument},
        {"NextRecordset of a fabricated recordset",
         [&] {
             Variant n;
             rs->NextRecordset(n);
         },
         adErrFeatureNotAvailable},
        {"clone with another lock type", [&] { rs->Clone(adLockOptimistic); }, adErrInvalidArgument},
    };
    for (const auto& c : cases) EXPECT_EQ(raisedError(c.action), c.number) << c.name;
}

// 3265 keeps ADO's number and text and names what was asked after it, so a wrong column name is seen in
// the message: fields and parameters by name and by ordinal, a sort's field, and a key that is no name.
TEST(Recordset, ItemNotFoundNamesWhatWasAsked) {
    auto rs = numbered(1);
    Command command;
    command.Parameters()->Append(command.CreateParameter("@P0", adInteger, adParamInput, 0, Variant(1)));
    const std::string text = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
    const struct {
        const char* name;
        std::function<void()> action;
        const char* asked;
    } cases[] = {
        {"field by name", [&] { rs->Fields()->Item(Variant("ReqStatusID")); }, "ReqStatusID"},
        {"field by ordinal", [&] { rs->Fields()->Item(Variant(2)); }, "2"},
        {"field by Null", [&] { rs->Fields()->Item(Variant::null()); }, "Null"},
        {"value by name", [&] { rs->Collect(Variant("Nope")); }, "Nope"},
        {"sort field", [&] { rs->setSort("Nope DESC"); }, "Nope"},
        {"parameter by name", [&] { command.Parameters()->Item(Variant("@P1")); }, "@P1"},
        {"parameter by ordinal", [&] { command.Parameters()->Item(Variant(-1)); }, "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedError(c.action), adErrItemNotFound) << c.name;
        EXPECT_EQ(kx::test::errorTextOf(c.action), text + " (" + c.asked + ")") << c.name;
    }
}

TEST(Recordset, AbsolutePositionPagesThroughTheRows) {
    auto rs = numbered(45);
    rs->setPageSize(20);
    EXPECT_EQ(rs->RecordCount(), 45);
    EXPECT_EQ(rs->PageCount(), 3);
    struct Case {
        std::int32_t start, end;
    } pages[] = {{1, 20}, {21, 40}, {41, 45}};
    for (const auto& page : pages) {
        rs->setAbsolutePosition(page.start);
        std::vector<int> copied;
        while (!rs->Eof() && rs->AbsolutePosition() <= page.end) {
            copied.push_back(vb::CLng(rs->Collect(Variant("ID"))));
            rs->MoveNext();
        }
        ASSERT_EQ(copied.size(), static_cast<std::size_t>(page.end - page.start + 1)) << page.start;
        EXPECT_EQ(copied.front(), page.start);
        EXPECT_EQ(copied.back(), page.end);
    }
    rs->setAbsolutePage(2);
    EXPECT_EQ(rs->AbsolutePosition(), 21);
    EXPECT_EQ(rs->AbsolutePage(), 2);
}

TEST(Recordset, FabricatedFieldsConvertWhatIsWritten) {
    auto rs = std::make_shared<Recordset>();
    struct Case {
        const char* name;
        std::int32_t type, size;
        Variant written;
        std::uint16_t vt;
        std::string text;
    } cases[] = {
        {"Long", adInteger, 0, Variant("12"), vtI4, "12"},
        {"Integer", adSmallInt, 0, Variant(7.5), vtI2, "8"},
        {"Currency", adCurrency, 0, Variant(1.23456), vtCurrency, "1.2346"},
        {"Decimal", adDecimal, 0, Variant(1.5), vtDecimal, "1.5"},
        {"Date", adDBTimeStamp, 0, Variant("2026-01-02"), vtDate, "1/2/2026"},
        {"Boolean", adBoolean, 0, Variant("True"), vtBool, "True"},
        {"Fixed", adWChar, 5, Variant("ab"), vtString, "ab   "},
        {"Text", adVarWChar, 10, Variant(42), vtString, "42"},
        {"Nothing written", adVarWChar, 10, Variant::null(), vtNull, ""},
    };
    for (const auto& c : cases) rs->Fields()->Append(c.name, c.type, c.size);
    rs->Open();
    EXPECT_EQ(rs->CursorLocation(), adUseClient);
    EXPECT_EQ(rs->CursorType(), adOpenStatic);
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    for (const auto& c : cases) rs->setCollect(Variant(c.name), c.written);
    rs->Update();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    for (const auto& c : cases) {
        const Variant v = rs->Collect(Variant(c.name));
        EXPECT_EQ(v.vt(), c.vt) << c.name;
        if (!v.isNull()) {
            EXPECT_EQ(vb::CStr(v), c.text) << c.name;
        }
    }
    EXPECT_EQ(rs->Fields()->Item(Variant("Fixed"))->ActualSize(), 5);
}

TEST(Recordset, AddNewUpdateCancelAndDelete) {
    auto rs = numbered(3);
    rs->MoveLast();
    rs->AddNew(Variant("Name"), Variant("Added"));  // with values: stored at once
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Added");
    EXPECT_TRUE(rs->Collect(Variant("ID")).isNull());

    rs->MoveFirst();
    rs->AddNew();
    rs->setCollect(Variant("ID"), Variant(99));
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 1) << "back on the record current before AddNew";

    rs->setCollect(Variant("Name"), Variant("Changed"));
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->MoveNext();  // moving saves the edit
    rs->MoveFirst();
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Changed");

    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(raisedError([&] { rs->Collect(Variant("ID")); }), adErrNoCurrentRecord)
        << "a deleted record stays current";
    EXPECT_FALSE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    rs->MoveNext();
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 3);
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->setFilter(Variant(static_cast<int>(adFilterAffectedRecords)));
    EXPECT_EQ(rs->RecordCount(), 0) << "the deleted record is no longer shown";
}

TEST(Recordset, FilterSortAndFind) {
    auto rs = numbered(6);
    struct FilterCase {
        const char* criteria;
        std::vector<int> expected;
    } filters[] = {
        {"ID > 2 AND ID <= 4", {3, 4}},
        {"ID = 1 OR ID = 6", {1, 6}},
        {"(ID = 1 OR ID = 2) OR (ID >= 5 AND Name <> 'item6')", {1, 2, 5}},
        {"Name LIKE 'ITEM1*'", {1}},
        {"Name LIKE '*5'", {5}},
        {"[Name] = 'item3'", {3}},
        {"ID <> NULL", {1, 2, 3, 4, 5, 6}},
        {"Name = NULL", {}},
    };
    for (const auto& f : filters) {
        rs->setFilter(Variant(f.criteria));
        EXPECT_EQ(ids(*rs), f.expected) << f.criteria;
    }
    rs->setFilter(Variant(static_cast<int>(adFilterNone)));
    EXPECT_EQ(rs->RecordCount(), 6);

    rs->setSort("Name DESC");
    EXPECT_EQ(ids(*rs), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    rs->setSort("");
    rs->MoveFirst();
    rs->Find("Name = 'Item4'");
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 4);
    rs->Find("ID < 3", 0, adSearchBackward);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 2);
    rs->Find("ID > 2", 1);  // skip the current record
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 3);
    rs->Find("ID = 42");
    EXPECT_TRUE(rs->Eof());
}

TEST(Recordset, GetRowsIsFieldByRowAndMovesOn) {
    auto rs = numbered(3);
    Variant all = rs->GetRows();
    const SafeArray& rows = all.array();
    EXPECT_EQ(rows.dims(), 2);
    EXPECT_EQ(rows.ubound(1), 1) << "first index: the field";
    EXPECT_EQ(rows.ubound(2), 2) << "second index: the row";
    EXPECT_EQ(vb::CStr(rows.at(1, 2)), "Item3");
    EXPECT_TRUE(rs->Eof());

    rs->MoveFirst();
    Variant two = rs->GetRows(2, Variant::missing(), Variant("Name"));
    EXPECT_EQ(two.array().ubound(1), 0);
    EXPECT_EQ(two.array().ubound(2), 1);
    EXPECT_EQ(vb::CLng(rs->Collect(Variant("ID"))), 3) << "the record after the last one read";
    rs->MoveNext();
    EXPECT_EQ(raisedError([&] { rs->GetRows(); }), adErrNoCurrentRecord);
}

TEST(Recordset, ClonesShareRowsButNotPositionOrFilter) {
    auto rs = numbered(3);
    rs->setFilter(Variant("ID = 2"));
    auto clone = rs->Clone();
    EXPECT_EQ(clone->RecordCount(), 3) << "the filter is not copied";
    EXPECT_EQ(vb::CLng(clone->Collect(Variant("ID"))), 1) << "a clone starts on its first record";
    clone->setCollect(Variant("Name"), Variant("Shared"));
    clone->Update();
    rs->setFilter(Variant(static_cast<int>(adFilterNone)));
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Shared");
    rs->Delete();  // record 1, on which the clone stands
    EXPECT_EQ(raisedError([&] { clone->Collect(Variant("ID")); }), adErrNoCurrentRecord);
    clone->MoveNext();
    EXPECT_EQ(vb::CLng(clone->Collect(Variant("ID"))), 2);
    EXPECT_EQ(clone->Clone(adLockReadOnly)->LockType(), adLockReadOnly);
    rs->Close();
    EXPECT_EQ(clone->RecordCount(), 2) << "closing the original leaves the clone";
}

TEST(Recordset, ClosedFabricatedRecordsetKeepsItsFieldsForReopening) {
    auto rs = numbered(2);
    rs->Close();
    EXPECT_EQ(rs->Fields()->Count(), 2);
    EXPECT_EQ(raisedError([&] { rs->Fields()->Item(Variant(0))->Value(); }), adErrObjectClosed);
    rs->Fields()->Item(Variant("ID"))->setPrecision(5);
    rs->Open();
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->Fields()->Item(Variant("ID"))->Precision(), 5);
}

// A result may name a column twice (two tables' "Name"): the first of the name is found, whatever the
// case of the letters, also for names with letters outside ASCII; fields added and removed move the rest.
TEST(Recordset, FieldsAreFoundByNameWhateverTheCaseTheFirstOfTheName) {
    RowSet result;
    for (const char* name : {"ID", "Name", "NAME", "St\u00fcckzahl", "Nam"})
        result.fields.push_back({name, adVarWChar});
    result.rows = RowList(result.fields.size());
    RowStore store(std::move(result));
    struct Case {
        const char* name;
        int index;
    };
    const auto expect = [&](std::initializer_list<Case> cases, const char* when) {
        for (const Case& c : cases) EXPECT_EQ(store.fieldIndex(c.name), c.index) << c.name << " " << when;
    };
    expect({{"ID", 0},
            {"id", 0},
            {"name", 1},
            {"NAME", 1},
            {"nAmE", 1},
            {"ST\u00dcCKZAHL", 3},
            {"st\u00fcckzahl", 3},
            {"Nam", 4},
            {"Names", -1},
            {"I", -1},
            {"", -1}},
           "as read");
    store.addField({"Extra", adInteger});
    store.removeField(0);
    expect({{"id", -1}, {"name", 0}, {"nam", 3}, {"EXTRA", 4}}, "after adding Extra and removing ID");

    // The recordset answers the same, and 3265 for a name it lacks.
    auto rs = numbered(1);
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("nAmE"))), "Item1");
    EXPECT_EQ(rs->fieldIndexByName("name"), 1u);
    EXPECT_EQ(raisedError([&] { rs->fieldIndexByName("Nam"); }), adErrItemNotFound);
}

// Names are mostly asked in their fields' order, and the field after the last one found is tried
// first: asked in any order, again, after a miss, in another case, with names that share a key (the
// same length, start and end) and after the fields change, each name still finds its first field.
TEST(Recordset, FieldsAreFoundByNameInAnyOrder) {
    struct Ask {
        const char* name;
        int index;
    };
    struct Case {
        std::vector<const char*> fields;
        std::vector<Ask> asks;
        std::vector<Ask> afterChange;  // the first field removed, the second's name added at the end
    };
    const Case cases[] = {
        {{"ReqID", "LineNo", "Description", "Quantity", "UnitPrice"},
         {{"ReqID", 0},
          {"LineNo", 1},
          {"Description", 2},
          {"Quantity", 3},
          {"UnitPrice", 4},
          {"ReqID", 0},
          {"unitprice", 4},
          {"Quantity", 3},
          {"quantity", 3},
          {"Lineno", 1},
          {"Descriptions", -1},
          {"QUANTITY", 3},
          {"Nothing", -1},
          {"UnitPrice", 4},
          {"ReqID", 0}},
         {{"ReqID", -1}, {"LineNo", 0}, {"Description", 1}, {"Quantity", 2}, {"UnitPrice", 3}, {"LINENO", 0}}},
        {{"CustomerXNumberID", "CustomerYNumberID", "Code@", "Code`", "name", "NAME", "Name"},
         {{"CustomerXNumberID", 0},
          {"CustomerYNumberID", 1},
          {"CustomerZNumberID", -1},
          {"Code@", 2},
          {"Code`", 3},
          {"name", 4},
          {"NAME", 4},
          {"Name", 4},
          {"customerynumberid", 1},
          {"code`", 3}},
         {{"CustomerYNumberID", 0}, {"Code@", 1}, {"Code`", 2}, {"Name", 3}, {"NAME", 3}, {"CustomerXNumberID", -1}}},
    };
    for (const Case& c : cases) {
        RowSet result;
        for (const char* name : c.fields) result.fields.push_back({name, adVarWChar});
        result.rows = RowList(result.fields.size());
        RowStore store(std::move(result));
        for (const Ask& ask : c.asks)
            EXPECT_EQ(store.fieldIndex(ask.name), ask.index) << c.fields[0] << ": " << ask.name;
        store.removeField(0);
        store.addField({c.fields[1], adInteger});
        for (const Ask& ask : c.afterChange)
            EXPECT_EQ(store.fieldIndex(ask.name), ask.index) << c.fields[0] << ": " << ask.name << " after the change";
    }
}

}  // namespace
}  // namespace kx::ado
