// The ADO objects as scripts reach them: created by ProgID, members called by name.
#include <gtest/gtest.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

// Runs the ADO objects without opening a database connection. One test creates objects by ProgID,
// one drives Command and Parameters through their C++ classes, and one takes a Recordset from
// field definitions to a saved row using only names and Variants. Each test builds its own
// objects, so the tests share no state and can run in any order.
TEST(AdoDispatch, ObjectsAreCreatedByProgId) {
    for (const char* progId : {"ADODB.Connection", "ADODB.Command", "ADODB.Recordset", "ADODB.Parameter"})
        EXPECT_NE(createObject(progId), nullptr) << progId;
}

// A parameter is held once: appended again it is refused, until it has been deleted or cleared; in a
// short list (searched) and in a long one (held in a set).
TEST(AdoDispatch, AParameterIsAppendedOnce) {
    for (const int before : {0, 3, 40}) {
        SCOPED_TRACE(before);
        Command command;
        Parameters& parameters = *command.Parameters();
        // The fillers take indexes 0 to before - 1, so the first parameter appended after them
        // sits at index before.
        for (int i = 0; i < before; ++i)
            parameters.Append(command.CreateParameter("@F", adInteger, adParamInput, 0, Variant(i)));
        const auto first = command.CreateParameter("@P0", adInteger, adParamInput, 0, Variant(1));
        const auto second = command.CreateParameter("@P0", adInteger, adParamInput, 0, Variant(2));
        parameters.Append(first);
        parameters.Append(second);  // names may repeat
        EXPECT_EQ(kx::test::raisedError([&] { parameters.Append(first); }), adErrObjectInCollection);
        // Deletes by zero-based position, which removes first. With before = 3, first was at 3 and
        // second at 4; second then moves to 3 and first comes back at 4, the before + 1 read
        // below.
        parameters.Delete(Variant(before));
        parameters.Append(first);
        // Both parameters are named @P0, so only the value 1 shows that this is first.
        EXPECT_EQ(vb::CLng(parameters.Item(Variant(before + 1))->Value()), 1);
        EXPECT_EQ(kx::test::raisedError([&] { parameters.Append(second); }), adErrObjectInCollection);
        EXPECT_EQ(parameters.Count(), before + 2);
        parameters.clear();
        parameters.Append(second);
        EXPECT_EQ(parameters.Count(), 1);
        EXPECT_EQ(kx::test::raisedError([&] { parameters.Append(second); }), adErrObjectInCollection);
        // Passes only if clear() also forgot first; an error raised here would fail the test.
        parameters.Append(first);
    }
}

TEST(AdoDispatch, FieldsAreReachedByNameThroughTheDefaultMembers) {
    ObjectPtr rs = createObject("ADODB.Recordset");
    const Variant fields = getProperty(rs, "Fields");
    // The fields are appended before Open, which is given no source or connection.
    callMember(fields.rawObject(), "Append", {Variant("Name"), Variant(static_cast<int>(adVarWChar)), Variant(20)});
    callMember(fields.rawObject(), "Append", {Variant("Qty"), Variant(static_cast<int>(adInteger))});
    callMember(rs, "Open");
    callMember(rs, "AddNew");
    // An empty member name selects the default member, and the braces hold its index.
    letProperty(rs, "", Variant("Bolt"), {Variant("Name")});  // rs("Name") = "Bolt"
    // The lower-case name must still find Qty, and the string "3" must be converted to the field's
    // integer type, checked below as vtI4.
    letProperty(getProperty(rs, "Fields", {Variant("qty")}).rawObject(), "Value", Variant("3"));
    callMember(rs, "Update");

    EXPECT_EQ(vb::CStr(getProperty(rs, "", {Variant("NAME")})), "Bolt");  // rs("NAME"), the field's value
    const Variant qty = getProperty(getProperty(rs, "Fields", {Variant("Qty")}).rawObject(), "Value");
    EXPECT_EQ(qty.vt(), vtI4);
    EXPECT_EQ(vb::CLng(getProperty(rs, "RecordCount")), 1);
    EXPECT_TRUE(vb::CBool(callMember(rs, "Supports", {Variant(static_cast<int>(adAddNew))})));

    std::vector<std::string> names;
    // Enumerating the recordset yields its fields, not its rows: one record here, but two names.
    for (const Variant& field : rs->enumerate()) names.push_back(vb::CStr(getProperty(field.rawObject(), "Name")));
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Qty"}));
    EXPECT_EQ(kx::test::raisedError([&] { getProperty(rs, "", {Variant("Missing")}); }), adErrItemNotFound);
}

}  // namespace
}  // namespace kx::ado
