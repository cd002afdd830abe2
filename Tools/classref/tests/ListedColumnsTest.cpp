// The class reference's columns against the rows the members really hand back: every class made by ProgID
// on the product database, every member the reference lists columns for called as a page calls it with
// empty values (the demonstration user's signed-in session where it takes one), and the fields of the
// recordset it answers compared with the list. A column the generator guessed wrong fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbString.h"
#include "Testing/ProductTesting.h"
#include "Tools/classref/ClassReference.h"

namespace kx::classref {
namespace {

std::string reference() {
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/docs/classes.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The empty value of each required argument (optional ones left out), or nothing when an argument is an
// object other than the session: no empty value stands for one.
std::optional<VariantList> emptyArguments(const Signature& signature, const std::shared_ptr<IKxSession>& session) {
    VariantList args;
    const std::size_t required = signature.arguments.size() - signature.optional;
    for (std::size_t i = 0; i < required; ++i) {
        const std::string type = ClassReference::callerType(*signature.arguments[i].type);
        if (type == "IKxSession") args.emplace_back(ObjectPtr(session));
        else if (type == "String") args.emplace_back(std::string());
        else if (type == "Boolean") args.emplace_back(false);
        else if (type == "Variant") args.emplace_back();
        else if (type == "Long" || type == "Integer" || type == "Byte" || type == "Double" || type == "Single" ||
                 type == "Currency" || type == "Decimal")
            args.emplace_back(std::int32_t{0});
        else return std::nullopt;
    }
    return args;
}

std::vector<std::string> fieldNames(ado::Recordset& rows) {
    std::vector<std::string> names;
    const auto fields = rows.Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) names.push_back(fields->Item(Variant(i))->Name());
    return names;
}

class ListedColumnsTest : public test::ProductTest {};

TEST_P(ListedColumnsTest, AreTheFieldsOfTheRowsMembersHandBack) {
    const auto listed = listedColumns(reference());
    ASSERT_FALSE(listed.empty()) << "docs/classes.md lists no columns";
    const auto borg = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const auto user = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    // The text-keyed cost-object codes the seed leaves empty: their lists answer Nothing without a row.
    for (const char* table : {"AccountAssignment", "InternalOrder", "Plant", "Project"})
        sql(std::string("INSERT INTO ") + table + " (" + table + "ID, Description) VALUES ('X1', 'One code')");
    const auto s = session();
    ASSERT_TRUE(s->EstablishNewSession(user, 1) && s->GetCurrentSession(s->SessionGUID(), 1, borg))
        << s->Error()->Description();
    std::vector<std::string> notCompared;
    for (const auto& [progId, member, lists] : listed) {
        const std::string name = progId + "." + member;
        const ObjectPtr object = createObject(progId);
        const DispatchTable::Member& thunks = *object->dispatchTable().find(member);
        auto args = emptyArguments(thunks.callSignature, s);
        if (!args) {
            notCompared.push_back(name + " (takes an object)");
            continue;
        }
        Variant result;
        try {
            result = object->invoke(member, InvokeKind::Method, *args);
        } catch (const std::exception& e) {
            notCompared.push_back(name + " (raised " + toComError(e).description() + ")");
            continue;
        }
        const auto rows = result.isObject() ? objectAs<ado::Recordset>(result) : nullptr;
        if (!rows) {
            notCompared.push_back(name + " (answered Nothing)");
            continue;
        }
        const auto fields = fieldNames(*rows);
        const bool matches = std::find(lists.begin(), lists.end(), fields) != lists.end();
        EXPECT_TRUE(matches) << name << " hands back " << vb::Join(fields, ", ") << "\nbut the reference lists "
                             << vb::Join(lists.front(), ", ");
    }
    std::cout << "Not compared with empty values: " << vb::Join(notCompared, "; ") << "\n";
}

KX_INSTANTIATE_ENGINE_TESTS(ListedColumnsTest);

}  // namespace
}  // namespace kx::classref
