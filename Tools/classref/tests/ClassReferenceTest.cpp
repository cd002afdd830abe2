// The class reference's lines: parameters read from C++ declarations, dispatch rows read from a class's
// table, and each member written in Visual Basic's form with its types, Optional and ByRef marks and result.
#include <gtest/gtest.h>

#include "Platform/com/Dispatch.h"
#include "Tools/classref/ClassReference.h"

namespace kx::classref {
namespace {

TEST(SourceIndex, ReadsTheParametersOfADeclaration) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<std::string> types;
        int defaults;
    } cases[] = {
        {"", {}, {}, 0},
        {"const ObjectPtr& p_Session, const std::string& p_sName",
         {"p_Session", "p_sName"},
         {"const ObjectPtr&", "const std::string&"},
         0},
        {"int& value, const Variant& p_CustomData = Variant::missing()",
         {"value", "p_CustomData"},
         {"int&", "const Variant&"},
         1},
        {"std::map<int, std::string> m, const std::vector<std::pair<int, int>>& pairs",
         {"m", "pairs"},
         {"std::map<int, std::string>", "const std::vector<std::pair<int, int>>&"},
         0},
        {"const Variant&, int", {"", ""}, {"const Variant&", "int"}, 0},
        {"double ratio = std::max(1, 2)", {"ratio"}, {"double"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names, types;
        int defaults = 0;
        for (const auto& p : SourceIndex::parametersIn(c.text)) {
            names.push_back(p.name);
            types.push_back(p.type);
            defaults += p.hasDefault;
        }
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(defaults, c.defaults) << c.text;
    }
}

// The facade's classes bear the names of the members of the components they call: a component's member
// that its own table does not name takes a frame's row and declaration, never the facade's.
TEST(SourceIndex, TheFacadeLendsNothingToTheComponents) {
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxSample/Sample.cpp", "KX_REGISTER_CLASS(\"KxSample03.Sample\", Sample);\n"},
        {"Server/KxUI/UISample.h", "class UISample {\n    bool DeleteAll(std::int32_t p_lOption);\n};\n"},
        {"Server/KxUI/UISample.cpp", "Dispatch<UISample>().method(\"DeleteAll\", &UISample::DeleteAll);\n"},
        {"Server/KxUtility/ClassFrame.cpp", "Dispatch<ClassFrame>().get(\"DLLName\", &ClassFrame::DLLName);\n"},
    });
    EXPECT_FALSE(sources.entry("Server/KxSample/Sample.cpp", "method", "DeleteAll"));
    EXPECT_FALSE(sources.declaration("Sample", "DeleteAll", "Server/KxSample/Sample.cpp", std::nullopt));
    EXPECT_TRUE(sources.entry("Server/KxSample/Sample.cpp", "get", "DLLName"));
    EXPECT_TRUE(sources.entry("Server/KxUI/UIOther.cpp", "method", "DeleteAll"));
    EXPECT_TRUE(sources.declaration("UISample", "DeleteAll", "Server/KxUI/UISample.cpp", std::nullopt));
}

TEST(ClassReference, CallerTypes) {
    const std::pair<const char*, const char*> cases[] = {
        {"const std::shared_ptr<IKxSession>&", "IKxSession"},
        {"std::shared_ptr<ado::Recordset>", "Recordset"},
        {"std::int32_t", "Long"},
        {"std::int16_t&", "Integer"},
        {"const std::string&", "String"},
        {"bool", "Boolean"},
        {"const Variant&", "Variant"},
        {"void", ""},
        {"Currency", "Currency"},
        {"ObjectPtr", "Object"},
    };
    for (const auto& [cpp, vb] : cases) EXPECT_EQ(ClassReference::callerType(cpp), vb) << cpp;
}

// A class as a component writes one: its header, its table in its .cpp, a frame member from elsewhere.
class Sample : public virtual Object {
public:
    bool GetData(const ObjectPtr&, const std::string&, const Variant&) { return true; }
    void Clear() {}
    int Sum(int&, const ParamArray&) { return 0; }
    std::string Name() const { return ""; }
    void setName(const std::string&) {}
    std::string DLLName() const { return ""; }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<Sample>()
                                               .method("GetData", &Sample::GetData, {Variant::missing()})
                                               .method("Clear", &Sample::Clear)
                                               .method("Sum", &Sample::Sum)
                                               .prop("Name", &Sample::Name, &Sample::setName)
                                               .get("DLLName", &Sample::DLLName)
                                               .get("BorgID", &Sample::DLLName)
                                               .build();
        return table;
    }
};

TEST(ClassReference, WritesEachMemberInVisualBasicsForm) {
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxSample/Sample.h",
         "class Sample : public ClassFrame {\n"
         "public:\n"
         "    bool GetData(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_sName,\n"
         "                 const Variant& p_CustomData = Variant::missing()) override;\n"
         "    void Clear();\n"
         "    std::int32_t Sum(std::int32_t& p_lTotal, const ParamArray& values);\n"
         "    std::string Name() const;\n"
         "    void setName(const std::string& value);\n"
         "};\n"},
        {"Server/KxSample/Sample.cpp",
         "const Field kFields[] = {{{\"BorgID\", \"BorgID\", FieldType::Long}, false, true}};\n"
         "Dispatch<Sample>().extends(frameMembers())\n"
         "    .method(\"GetData\", &Sample::GetData, {Variant::missing()})\n"
         "    .method(\"Clear\", &Sample::Clear)\n"
         "    .method(\"Sum\", &Sample::Sum)\n"
         "    .prop(\"Name\", &Sample::Name, &Sample::setName);\n"
         "KX_REGISTER_CLASS(\"KxSample03.Sample\", Sample);\n"},
        {"Server/KxUtility/ClassFrame.h", "class ClassFrame {\n    std::string DLLName() const override;\n};\n"},
        {"Server/KxUtility/ClassFrame.cpp", "Dispatch<ClassFrame>().get(\"DLLName\", &ClassFrame::DLLName);\n"},
    });
    ASSERT_EQ(sources.registrations().size(), 1u);
    EXPECT_EQ(sources.registrations()[0].progId, "KxSample03.Sample");
    const ClassReference reference(sources);
    const Sample sample;
    std::vector<std::string> lines;
    for (const auto& name : sample.dispatchTable().memberNames())
        for (const auto& l :
             reference.declarations("Server/KxSample/Sample.cpp", "Sample", name, *sample.dispatchTable().find(name)))
            lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Function GetData(p_Session As IKxSession, p_sName As String, "
                         "Optional p_CustomData As Variant) As Boolean",
                         "Sub Clear()",
                         "Function Sum(ByRef p_lTotal As Long, ParamArray values() As Variant) As Long",
                         "Property Get Name As String",
                         "Property Let Name(value As String)",
                         "Property Get DLLName As String",
                         "Property Get BorgID As Long",
                     }));
}

}  // namespace
}  // namespace kx::classref
