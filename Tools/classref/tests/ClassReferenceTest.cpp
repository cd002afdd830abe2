// The class reference's lines: parameters read from C++ declarations, dispatch rows read from a class's
// table, and each member written in Visual Basic's form with its types, Optional and ByRef marks and result.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbString.h"
#include "Tools/classref/ClassReference.h"

namespace kx::classref {
namespace {

// Each row goes through parametersIn and is checked for names, types and number of defaults. A
// comma splits parameters only outside brackets: "std::map<int, std::string> m" stays one
// parameter, and the comma in "std::max(1, 2)" stays inside the default.
TEST(SourceIndex, ReadsTheParametersOfADeclaration) {
    // names and types run in parallel, one element for each parameter. An unnamed parameter still
    // takes an empty string in names, so "const Variant&, int" expects two empty names and not an
    // empty list. A name that stands only in a comment counts as the name.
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
        {"std::string& /*pANSICode*/", {"pANSICode"}, {"std::string&"}, 0},
        {"const Variant& /* unused */, // the caller's\n int n", {"unused", "n"}, {"const Variant&", "int"}, 0},
        {"[[maybe_unused]] const std::string& p_sName", {"p_sName"}, {"const std::string&"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names, types;
        int defaults = 0;
        // The text is what stands between the parentheses, without them. Attributes, comments and
        // defaults must be gone from the type, which is compared exactly as written otherwise,
        // "const" and "&" included.
        for (const auto& p : SourceIndex::parametersIn(c.text)) {
            names.push_back(p.name);
            types.push_back(p.type);
            defaults += p.hasDefault;
        }
        // Whole vectors are compared, so a wrong split shows up as a wrong length as well as wrong
        // text. hasDefault is only summed: the test sees how many parameters have a default, not
        // which ones.
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(defaults, c.defaults) << c.text;
    }
}

// The facade's classes bear the names of the members of the components they call: a component's member
// that its own table does not name takes a frame's row and declaration, never the facade's.
TEST(SourceIndex, TheFacadeLendsNothingToTheComponents) {
    // The paths matter as much as the texts, because the folder of a path decides what may be
    // borrowed: Server/KxUI is the facade, the other folders hold components. Sample.cpp registers
    // its class but has no dispatch row of its own, so whatever is found for it comes from another
    // file.
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxSample/Sample.cpp", "KX_REGISTER_CLASS(\"KxSample03.Sample\", Sample);\n"},
        {"Server/KxUI/UISample.h", "class UISample {\n    bool DeleteAll(std::int32_t p_lOption);\n};\n"},
        {"Server/KxUI/UISample.cpp", "Dispatch<UISample>().method(\"DeleteAll\", &UISample::DeleteAll);\n"},
        {"Server/KxUtility/ClassFrame.cpp", "Dispatch<ClassFrame>().get(\"DLLName\", &ClassFrame::DLLName);\n"},
    });
    // UISample.cpp does have a "method" row named DeleteAll, and the last resort of the search is
    // every other file. The empty result shows that this last resort leaves out the facade when
    // the asking file is a component's.
    EXPECT_TRUE(sources.entries("Server/KxSample/Sample.cpp", "method", "DeleteAll").empty());
    // The same rule for declarations: UISample.h declares DeleteAll, yet a search for owner Sample
    // near a component's file must come back empty and not end at the facade's header.
    EXPECT_TRUE(sources.declarations({"Sample"}, "DeleteAll", "Server/KxSample/Sample.cpp").empty());
    // ClassFrame.cpp is neither the asking file nor in its folder, and no owners are passed, so
    // this row is reached only through the last step, every other file. It keeps the rule above
    // from being met by refusing all borrowing.
    EXPECT_EQ(sources.entries("Server/KxSample/Sample.cpp", "get", "DLLName").size(), 1u);
    // UIOther.cpp is not among the files given; its path alone puts the question inside the
    // facade's folder, where the row of UISample.cpp may be used.
    EXPECT_EQ(sources.entries("Server/KxUI/UIOther.cpp", "method", "DeleteAll").size(), 1u);
    EXPECT_EQ(sources.declarations({"UISample"}, "DeleteAll", "Server/KxUI/UISample.cpp").size(), 1u);
}

// An empty interface for the compiled half of CallerTypes. It stands in nested namespaces, so its
// type name is qualified, while the caller's name for a shared_ptr to it must be plain
// "IKxSample".
class IKxSample : public virtual Object {};

// callerType has two forms, one for a type as written in a declaration and one for a compiled
// type_info. The lists overlap on purpose of comparison: a declaration can be checked against a
// compiled row only while both forms give the same name for the same type.
TEST(ClassReference, CallerTypes) {
    // const, "&", std::shared_ptr and the namespace drop out of the name. Visual Basic's Integer
    // has 16 bits and its Long 32, hence int16_t and int32_t. void gives an empty string, as a Sub
    // has no result to name.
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
    // type_info cannot be copied, so the table holds addresses; the objects typeid refers to last
    // until the program ends. typeid also drops a reference and top-level const, so ByRef cannot
    // be learned from these values.
    const std::pair<const std::type_info*, const char*> compiled[] = {
        {&typeid(std::shared_ptr<IKxSample>), "IKxSample"},
        {&typeid(std::int32_t), "Long"},
        {&typeid(std::int16_t), "Integer"},
        {&typeid(std::string), "String"},
        {&typeid(void), ""},
        {&typeid(ObjectPtr), "Object"},
        {&typeid(VariantList), "Variant()"},
    };
    for (const auto& [type, vb] : compiled) EXPECT_EQ(ClassReference::callerType(*type), vb) << vb;
}

// A class as a component writes one: its header, its table in its .cpp, a frame member from elsewhere, a
// function it inherits from a frame whose name another class's function of other types shares, and an
// override that leaves its parameters unnamed (its interface names them).
class SampleFrame : public virtual Object {
public:
    // The declaration in the SampleFrame.h text must have these same types. The parameters are
    // unnamed here, because names do not survive into the compiled row and have to come from that
    // text.
    bool GetData(const ObjectPtr&, const Variant&) { return true; }
    // Compiled, this belongs to SampleFrame, but the source texts declare DLLName only in
    // ClassFrame, in the KxUtility folder. Its line therefore depends on the search reaching files
    // beyond the class's own folder.
    std::string DLLName() const { return ""; }
};

// The compiled half of the example; sampleSources holds the written half. The two must change
// together: a signature altered here and not in the text turns that member into a problem instead
// of a line.
class Sample : public SampleFrame {
public:
    void Clear() {}
    // The text writes std::int32_t where this says int; both come out as Long. The non-const
    // reference gives "ByRef", and the ParamArray gives "ParamArray values() As Variant" although
    // it is passed as a const reference.
    int Sum(int&, const ParamArray&) { return 0; }
    std::string Name() const { return ""; }
    // prop pairs this with Name, so one member name yields two lines: a Property Get from Name and
    // a Property Let from here. The Let takes its parameter name, "value", from the setter's
    // declaration.
    void setName(const std::string&) {}
    // Both parameters are non-const references, so both are marked ByRef. Sample.h leaves them
    // unnamed too, which sends the search on to ISample in Server/References for p_oObject and
    // sRequest.
    bool Put(ObjectPtr&, std::string&) { return true; }

    // The table is a function-local static, built on the first call and shared by every Sample
    // afterwards, so rows taken from it stay valid after the object is gone.
    const DispatchTable& dispatchTable() const override {
        // The one default given for GetData belongs to its last parameter: p_CustomData becomes
        // Optional and p_Session stays required. GetData and DLLName are inherited, and in C++ the
        // type of &Sample::GetData names SampleFrame as its class, not Sample. The order of the
        // rows is the order of the lines expected below.
        static const DispatchTable table = Dispatch<Sample>()
                                               .method("GetData", &Sample::GetData, {Variant::missing()})
                                               .method("Clear", &Sample::Clear)
                                               .method("Sum", &Sample::Sum)
                                               .prop("Name", &Sample::Name, &Sample::setName)
                                               .get("DLLName", &Sample::DLLName)
                                               .method("Put", &Sample::Put)
                                               .build();
        return table;
    }
};

// sumDeclaration is pasted as it is into the body of class Sample in Sample.h, so it must be a
// complete declaration ending in ";" and a line end. The rest of the texts stay the same from call
// to call, which leaves Sum as the one member a test can make differ.
std::map<std::string, std::string> sampleSources(const std::string& sumDeclaration) {
    // The map is sorted by path, so KxOther/AppIni comes before KxSample/SampleFrame. Taking the
    // first GetData in path order would give AppIni's two strings, where the compiled row has an
    // object and a Variant; folder and types must decide instead.
    return {
        {"Server/KxOther/AppIni.h",
         "class AppIni {\n    bool GetData(const std::string& application, const std::string& section);\n};\n"},
        {"Server/KxOther/AppIni.cpp", "Dispatch<AppIni>().method(\"GetData\", &AppIni::GetData);\n"},
        {"Server/KxSample/SampleFrame.h",
         "class SampleFrame {\n"
         "    bool GetData(const ObjectPtr& p_Session, const Variant& p_CustomData = Variant::missing());\n"
         "};\n"},
        {"Server/KxSample/SampleFrame.cpp",
         "DispatchTable frameRows() { return Dispatch<SampleFrame>().method(\"GetData\", &SampleFrame::GetData); }\n"},
        {"Server/References/KxSample03.h",
         "class ISample {\n    virtual bool Put(ObjectPtr& p_oObject, std::string& sRequest) = 0;\n};\n"},
        {"Server/KxSample/Sample.h",
         "class Sample : public SampleFrame {\n"
         "public:\n"
         "    void Clear();\n" +
             sumDeclaration +
             "    std::string Name() const;\n"
             "    void setName(const std::string& value);\n"
             "    bool Put(ObjectPtr&, std::string&) override { return true; }\n"
             "};\n"},
        {"Server/KxSample/Sample.cpp",
         "Dispatch<Sample>().extends(frameRows())\n"
         "    .method(\"Clear\", &Sample::Clear)\n"
         "    .method(\"Sum\", &Sample::Sum)\n"
         "    .prop(\"Name\", &Sample::Name, &Sample::setName)\n"
         "    .method(\"Put\", &Sample::Put);\n"
         "KX_REGISTER_CLASS(\"KxSample03.Sample\", Sample);\n"},
        {"Server/KxUtility/ClassFrame.h", "class ClassFrame {\n    std::string DLLName() const override;\n};\n"},
        {"Server/KxUtility/ClassFrame.cpp", "Dispatch<ClassFrame>().get(\"DLLName\", &ClassFrame::DLLName);\n"},
    };
}

// Asks the reference for the lines of each member in table order. The names come from the same
// table that find searches, so its result can be dereferenced unchecked. Problems met on the way
// collect in the reference, which is why it is taken by non-const reference and why callers look
// at problems() only afterwards.
std::vector<std::string> sampleLines(ClassReference& reference) {
    const Sample sample;
    std::vector<std::string> lines;
    // One name can give several lines, hence the inner loop: "Name" gives a Get and a Let.
    for (const auto& name : sample.dispatchTable().memberNames())
        for (const auto& l :
             reference.declarations("Server/KxSample/Sample.cpp", "Sample", name, *sample.dispatchTable().find(name)))
            lines.push_back(l);
    return lines;
}

// Types, Optional, ByRef and results are the compiled row's; names the declaration's that has those types:
// the frame's GetData, not another class's GetData of other arguments; the interface's names for an override
// that gives none.
TEST(ClassReference, WritesEachMemberInVisualBasicsForm) {
    // Here Sum agrees with the compiled int(int&, const ParamArray&), so every member has a
    // declaration that fits.
    const SourceIndex sources(
        sampleSources("    std::int32_t Sum(std::int32_t& p_lTotal, const ParamArray& values);\n"));
    // ASSERT and not EXPECT, because the next line reads element 0.
    ASSERT_EQ(sources.registrations().size(), 1u);
    EXPECT_EQ(sources.registrations()[0].progId, "KxSample03.Sample");
    ClassReference reference(sources);
    // Six member names give seven lines, as Name counts twice. const references such as p_Session
    // carry no ByRef; Clear returns void and becomes a Sub.
    EXPECT_EQ(sampleLines(reference),
              (std::vector<std::string>{
                  "Function GetData(p_Session As Object, Optional p_CustomData As Variant) "
                  "As Boolean",
                  "Sub Clear()",
                  "Function Sum(ByRef p_lTotal As Long, ParamArray values() As Variant) As Long",
                  "Property Get Name As String",
                  "Property Let Name(value As String)",
                  "Property Get DLLName As String",
                  "Function Put(ByRef p_oObject As Object, ByRef sRequest As String) As Boolean",
              }));
    EXPECT_EQ(reference.problems(), std::vector<std::string>{});
}

// A declaration that is not what was compiled (another type, a lost reference, an argument more or less) is a
// problem naming the member, never a line written from the declaration.
TEST(ClassReference, ADeclarationThatDiffersFromTheCompiledRowIsAProblem) {
    // Compared with the compiled row, the four texts have in turn Integer for Long, a value for a
    // reference, one parameter for two, and a Boolean result for Long. Each differs in a single
    // respect, so a check that stopped comparing any one of them would fail its own case.
    for (const char* drifted : {
             "    std::int32_t Sum(std::int16_t& p_lTotal, const ParamArray& values);\n",
             "    std::int32_t Sum(std::int32_t p_lTotal, const ParamArray& values);\n",
             "    std::int32_t Sum(std::int32_t& p_lTotal);\n",
             "    bool Sum(std::int32_t& p_lTotal, const ParamArray& values);\n",
         }) {
        // Index and reference are made anew for each text, since problems accumulate in a
        // reference and a second case would otherwise see those of the first. The index cannot be
        // copied, so it is kept alive beside the reference that uses it.
        const SourceIndex sources(sampleSources(drifted));
        ClassReference reference(sources);
        // The lines are dropped; the call is made for the problems it records.
        sampleLines(reference);
        // Exactly one problem: the five other members must still match while Sum does not. The
        // assertion also guards the access to element 0 below.
        ASSERT_EQ(reference.problems().size(), 1u) << drifted;
        // rfind with position 0 can match only at the start, so this is a prefix test. The message
        // opens with the dot because beginClass was not called and no class name stands before it.
        EXPECT_EQ(reference.problems()[0].rfind(".Sum: no declaration of its function matches the compiled", 0), 0u)
            << reference.problems()[0];
    }
}

// A class whose members' rows come from elsewhere than a quoted name in their own body: a member of a class
// made by a ProgID held in a constant, a suffix of the class's name, a field of its table entry (by place
// and by name), a recordset it builds from named fields, and a procedure that runs its caller's statement.
class Lister : public virtual Object {
public:
    // The body calls List on what create makes from kOrders. The path is kOrders, then
    // "KxOrder03.Order", then the class registered under it, then the body of Order::List, which
    // names "Order_Lst".
    std::shared_ptr<ado::Recordset> GetOrders(const ObjectPtr&) { return nullptr; }
    // The body gives only "_Sel_All"; with the class's name in front it becomes "Lister_Sel_All",
    // the procedure whose columns are known.
    std::shared_ptr<ado::Recordset> GetAll(const ObjectPtr&) { return nullptr; }
    // table_.lineRows is the second field of Table, and the second literal of kTable is
    // "Line_Lst".
    std::shared_ptr<ado::Recordset> GetLines(const ObjectPtr&) { return nullptr; }
    // codeRows is the third field, but kTable has only two literals, so the value cannot be found
    // by place there. It comes from kCodes, which writes .codeRows = "Code_Lst" by name.
    std::shared_ptr<ado::Recordset> GetCodes(const ObjectPtr&) { return nullptr; }
    // The body also runs "Approver_Lst", whose column SysUserID is known. The fields it appends to
    // the recordset it returns must win, so SysUserID may not appear in the note.
    std::shared_ptr<ado::Recordset> GetBuilt(const ObjectPtr&) { return nullptr; }
    // sp_executesql runs whatever statement it is handed, so its name says nothing about the
    // columns. The note must say they are not listed rather than claim there are none.
    std::shared_ptr<ado::Recordset> Search(const ObjectPtr&) { return nullptr; }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<Lister>()
                                               .method("GetOrders", &Lister::GetOrders)
                                               .method("GetAll", &Lister::GetAll)
                                               .method("GetLines", &Lister::GetLines)
                                               .method("GetCodes", &Lister::GetCodes)
                                               .method("GetBuilt", &Lister::GetBuilt)
                                               .method("Search", &Lister::Search)
                                               .build();
        return table;
    }
};

TEST(ClassReference, FollowsARecordsetToWhereItsColumnsAreNamed) {
    const std::string declarations =
        "    std::shared_ptr<ado::Recordset> GetOrders(const ObjectPtr& p_Session);\n"
        "    std::shared_ptr<ado::Recordset> GetAll(const ObjectPtr& p_Session);\n"
        "    std::shared_ptr<ado::Recordset> GetLines(const ObjectPtr& p_Session);\n"
        "    std::shared_ptr<ado::Recordset> GetCodes(const ObjectPtr& p_Session);\n"
        "    std::shared_ptr<ado::Recordset> GetBuilt(const ObjectPtr& p_Session);\n"
        "    std::shared_ptr<ado::Recordset> Search(const ObjectPtr& p_Session);\n";
    // The Table struct carries a comment after lineRows and a "{}" default on codeRows. Neither
    // may disturb the count of its fields, or the literal taken by place would belong to the wrong
    // field.
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxOrder/Order.h",
         "class Order {\n    std::shared_ptr<ado::Recordset> List(const ObjectPtr& p_Session);\n};\n"},
        {"Server/KxOrder/Order.cpp",
         "std::shared_ptr<ado::Recordset> Order::List(const ObjectPtr& s) { return rows(\"Order_Lst\"); }\n"
         "Dispatch<Order>().method(\"List\", &Order::List);\n"
         "KX_REGISTER_CLASS(\"KxOrder03.Order\", Order);\n"},
        {"Server/KxList/Lister.h",
         "struct Table {\n    const char* name;\n    const char* lineRows;  // the lines\n"
         "    std::string codeRows{};\n};\n"
         "class Lister {\npublic:\n" +
             declarations + "private:\n    const Table& table_;\n};\n"},
        {"Server/KxList/Lister.cpp",
         "constexpr const char* kOrders = \"KxOrder03.Order\";\n"
         "const Table kTable{\"Lister\", \"Line_Lst\"};\n"
         "const Table kCodes{.name = \"Lister\", .codeRows = \"Code_Lst\"};\n"
         "std::shared_ptr<ado::Recordset> Lister::GetOrders(const ObjectPtr& s) {\n"
         "    return create<IOrder>(kOrders)->List(s);\n}\n"
         "std::shared_ptr<ado::Recordset> Lister::GetAll(const ObjectPtr& s) { return read(\"_Sel_All\"); }\n"
         "std::shared_ptr<ado::Recordset> Lister::GetLines(const ObjectPtr& s) { return rows(table_.lineRows); }\n"
         "std::shared_ptr<ado::Recordset> Lister::GetCodes(const ObjectPtr& s) { return rows(table_.codeRows); }\n"
         "std::shared_ptr<ado::Recordset> Lister::GetBuilt(const ObjectPtr& s) {\n"
         "    auto out = std::make_shared<ado::Recordset>();\n"
         "    out->Fields()->Append(\"ApproverID\", ado::adInteger);\n"
         "    out->Fields()->Append(\"ApproverBorgID\", ado::adInteger);\n"
         "    data->SqlExecSpRs(\"Approver_Lst\", {});\n    return out;\n}\n"
         "std::shared_ptr<ado::Recordset> Lister::Search(const ObjectPtr& s) {\n"
         "    return data->SqlExecSpRs(\"sp_executesql\", {statement});\n}\n"
         "Dispatch<Lister>().method(\"GetOrders\", &Lister::GetOrders).method(\"GetAll\", &Lister::GetAll)\n"
         "    .method(\"GetLines\", &Lister::GetLines).method(\"GetCodes\", &Lister::GetCodes)\n"
         "    .method(\"GetBuilt\", &Lister::GetBuilt).method(\"Search\", &Lister::Search);\n"
         "KX_REGISTER_CLASS(\"KxList03.Lister\", Lister);\n"},
    });
    // The second argument only says whose folder to search; the constant itself is defined in that
    // file.
    EXPECT_EQ(sources.constant("kOrders", "Server/KxList/Lister.cpp"), "KxOrder03.Order");
    // Three places are joined: Lister.h declares table_ as a Table, the struct gives lineRows its
    // position, and Lister.cpp holds the entry with the literal.
    EXPECT_EQ(sources.entryField("Server/KxList/Lister.cpp", "table_", "lineRows"), "Line_Lst");
    // Plays the part of the database. sp_executesql is present with an empty list, which is not
    // the same as a name that is absent: the first is a known procedure, the second gives nullopt.
    const std::map<std::string, std::vector<std::string>> procedures = {
        {"Order_Lst", {"POID", "PONum"}}, {"Lister_Sel_All", {"ListerID"}}, {"Line_Lst", {"LineNum"}},
        {"Code_Lst", {"Code"}},           {"Approver_Lst", {"SysUserID"}},  {"sp_executesql", {}}};
    // The result type is spelled out because the returns have different types, nullopt and
    // Columns, from which a lambda cannot deduce one. The map is captured by reference and is
    // declared before the reference object, so it outlives it.
    auto columnsOf = [&](const std::string& name) -> std::optional<ReferenceDatabase::Columns> {
        const auto it = procedures.find(name);
        if (it == procedures.end()) return std::nullopt;
        ReferenceDatabase::Columns columns{it->second, {}, {}};
        columns.runsStatement = name == "sp_executesql";
        return columns;
    };
    ClassReference reference(sources, columnsOf);
    const Lister lister;
    std::vector<std::string> notes;
    // A member may have more than one note, or none, so the notes are gathered flat, in table
    // order, and the expected list relies on that order.
    for (const auto& name : lister.dispatchTable().memberNames())
        for (auto& n : reference.notes("Server/KxList/Lister.cpp", "Lister", name, *lister.dispatchTable().find(name)))
            notes.push_back(n);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "- `GetOrders` returns the rows of \"Order_Lst\" (through `KxOrder03.Order.List`): `POID`, "
                         "`PONum`.",
                         "- `GetAll` returns the rows of \"Lister_Sel_All\": `ListerID`.",
                         "- `GetLines` returns the rows of \"Line_Lst\": `LineNum`.",
                         "- `GetCodes` returns the rows of \"Code_Lst\": `Code`.",
                         "- `GetBuilt` returns a recordset it builds, with the fields `ApproverID`, `ApproverBorgID`.",
                         "- `Search` returns a recordset; its columns are not listed: its code names no procedure "
                         "that fills it.",
                     }));
}

// A file of many table entries, some made by a function of the file from the class's name: each class takes
// the field its own entry gives, never the first literal of the file.
TEST(SourceIndex, EachClassOfAFileOfEntriesTakesItsOwnEntry) {
    // The entries take three forms: literals by field name, a call of a function with a literal,
    // and a lambda run on the spot that makes such a call and then changes the result. kStatus
    // stands first, so a search that ignored which entry a class names would answer "Status_Lst"
    // for all.
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxCodes/Codes.cpp",
         "ReferenceSpec listOnly(std::string name) { return {.name = name, .listProcedure = name + \"_Lst\"}; }\n"
         "ReferenceSpec coded(std::string name, bool clear) {\n"
         "    return {.name = name, .selectProcedure = name + \"_Sel\", .listProcedure = name + \"_Lst\"};\n}\n"
         "const ReferenceSpec kStatus{.name = \"Status\", .listProcedure = \"Status_Lst\"};  // first in the file\n"
         "const ReferenceSpec kZone = listOnly(\"TimeZone\");\n"
         "const ReferenceSpec kPay = [] {\n    auto spec = coded(\"PaymentType\", true);\n"
         "    spec.fields.insert(spec.fields.end(), {{\"IsCreditCard\", Long}});\n    return spec;\n}();\n"
         "const ReferenceSpec kOdd = listOnly(someName());\n"
         "using Status = Reference<IStatus, kStatus>;\n"
         "using TimeZone = Reference<ITimeZone, kZone>;\n"
         "using PaymentType = Reference<IPaymentType, kPay>;\n"
         "using Odd = Reference<IOdd, kOdd>;\n"
         "KX_REGISTER_CLASS(\"KxCodes03.Status\", Status);\n"
         "KX_REGISTER_CLASS(\"KxCodes03.TimeZone\", TimeZone);\n"
         "KX_REGISTER_CLASS(\"KxCodes03.PaymentType\", PaymentType);\n"
         "KX_REGISTER_CLASS(\"KxCodes03.Odd\", Odd);\n"},
    });
    const std::string file = "Server/KxCodes/Codes.cpp";
    // value is nullopt where the class has no such literal, which must not be confused with an
    // empty string.
    const struct {
        const char* className;
        const char* field;
        std::optional<std::string> value;
    } cases[] = {
        {"Status", "listProcedure", "Status_Lst"},
        {"TimeZone", "listProcedure", "TimeZone_Lst"},
        {"PaymentType", "listProcedure", "PaymentType_Lst"},
        {"PaymentType", "selectProcedure", "PaymentType_Sel"},
        {"TimeZone", "selectProcedure", std::nullopt},  // its entry gives none
        {"Odd", "listProcedure", std::nullopt},         // made of something that is no literal
        {"Unknown", "listProcedure", std::nullopt},
    };
    // For TimeZone the alias names kZone, kZone calls listOnly("TimeZone"), and name + "_Lst" in
    // that function gives "TimeZone_Lst". For Odd the same function is given someName(), which is
    // no literal, so nothing can be worked out. Unknown has no alias at all.
    for (const auto& c : cases)
        EXPECT_EQ(sources.classEntryField(file, c.className, c.field), c.value) << c.className << "." << c.field;
}

// A page's list: the service's rows, the display columns the facade adds (a pair of display and source
// names, a column a function of the file makes, names made in a loop over a list), and which of them the
// member that takes the rows back reads, so the page knows what to fill.
class Page : public virtual Object {
public:
    std::shared_ptr<ado::Recordset> GetLines(const ObjectPtr&) { return nullptr; }
    // This takes a recordset, which makes it the member the rows of GetLines come back to. What
    // its code reads from them decides which added columns the note says the page writes.
    bool Submit(const ObjectPtr&, const std::shared_ptr<ado::Recordset>&) { return true; }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table =
            Dispatch<Page>().method("GetLines", &Page::GetLines).method("Submit", &Page::Submit).build();
        return table;
    }
};

TEST(ClassReference, NamesTheDisplayColumnsAFacadeAddsAndThoseThePageWrites) {
    // Page.cpp names its added columns in several ways: "ShipDay" is an argument of dayOf,
    // "UIDisplay_Tax" stands inside tax, the loop joins "UIDisplay_" with "Price" and "Total", and
    // "UIDisplay_Checked" sits in a lambda within checks. Submit reads nothing itself; it hands
    // the rows to readEntries, so that call has to be followed too.
    const SourceIndex sources(std::map<std::string, std::string>{
        {"Server/KxLines/Lines.cpp",
         "std::shared_ptr<ado::Recordset> Lines::List(const ObjectPtr& s) { return rows(\"Line_Lst\"); }\n"
         "Dispatch<Lines>().method(\"List\", &Lines::List);\n"
         "KX_REGISTER_CLASS(\"KxLines03.Lines\", Lines);\n"},
        {"Server/KxLines/Lines.h",
         "class Lines {\n    std::shared_ptr<ado::Recordset> List(const ObjectPtr& p_Session);\n};\n"},
        {"Server/KxUI/Page.h",
         "class Page {\n    std::shared_ptr<ado::Recordset> GetLines(const ObjectPtr& p_Session);\n"
         "    bool Submit(const ObjectPtr& p_Session, const std::shared_ptr<ado::Recordset>& p_Lines);\n"
         "    void readEntries(ado::Recordset& lines);\n"
         "    std::vector<Column> checks(bool asked);\n};\n"},
        {"Server/KxUI/Page.cpp",
         "Column dayOf(const char* name, const Variant& date) { return {name, ado::adVarWChar, 2, {}}; }\n"
         "Column tax(Display& display) { return {\"UIDisplay_Tax\", ado::adCurrency, 0, {}}; }\n"
         "std::shared_ptr<ado::Recordset> Page::GetLines(const ObjectPtr& s) {\n"
         "    const auto rows = create<ILines>(\"KxLines03.Lines\")->List(s);\n"
         "    std::vector<Column> columns = {dayOf(\"ShipDay\", date), {\"UIDisplay_Qty\", \"Qty\"}, tax(display)};\n"
         "    for (const char* amount : {\"Price\", \"Total\"})\n"
         "        columns.push_back(display.currencyColumn(std::string(\"UIDisplay_\") + amount, amount));\n"
         "    for (auto& c : checks(asked)) columns.push_back(c);\n"
         "    columns.push_back({\"UIDisplay_Entry\", ado::adVarWChar, 50, entry});\n"
         "    return display.allRows(*rows, columns);\n}\n"
         "void Page::readEntries(ado::Recordset& lines) { read(lines, \"UIDisplay_Entry\", \"Qty\"); }\n"
         "std::vector<Column> Page::checks(bool asked) {\n"
         "    const auto columns = [](Value v) { return std::vector<Column>{{\"UIDisplay_Checked\", ado::adBoolean, 0, "
         "v}}; };\n"
         "    return columns(asked);\n}\n"
         "bool Page::Submit(const ObjectPtr& s, const std::shared_ptr<ado::Recordset>& p_Lines) {\n"
         "    readEntries(*p_Lines);\n    return true;\n}\n"
         "Dispatch<Page>().method(\"GetLines\", &Page::GetLines).method(\"Submit\", &Page::Submit);\n"
         "KX_REGISTER_CLASS(\"KxUI03.Page\", Page);\n"},
    });
    // Knows a single procedure and answers nullopt for any other name, so the columns in the note
    // can come only from Line_Lst or from the page's own code.
    auto columnsOf = [](const std::string& name) -> std::optional<ReferenceDatabase::Columns> {
        if (name != "Line_Lst") return std::nullopt;
        return ReferenceDatabase::Columns{{"LineNum", "Qty"}, {}, {}};
    };
    ClassReference reference(sources, columnsOf);
    const Page page;
    // Hands over the whole table before the note is asked for: the note on GetLines speaks of
    // Submit, another member of the same class.
    reference.beginClass("Server/KxUI/Page.cpp", "Page", page.dispatchTable());
    // The added columns come in the order the body adds them. readEntries reads both
    // "UIDisplay_Entry" and "Qty", but Qty is a column of Line_Lst and not one the facade adds, so
    // only UIDisplay_Entry is named as written by the page.
    EXPECT_EQ(reference.notes("Server/KxUI/Page.cpp", "Page", "GetLines", *page.dispatchTable().find("GetLines")),
              std::vector<std::string>{
                  "- `GetLines` returns the rows of \"Line_Lst\" (through `KxLines03.Lines.List`): `LineNum`, `Qty`; "
                  "it adds `ShipDay`, `UIDisplay_Qty`, `UIDisplay_Tax`, `UIDisplay_Price`, `UIDisplay_Total`, "
                  "`UIDisplay_Checked`, `UIDisplay_Entry`; the page writes `UIDisplay_Entry` when it hands the rows to "
                  "`Submit`, which reads those."});
}

// The reference read back as the column check reads it: the columns of each form of note, without the code
// links, the member a note goes through, a stored row's values or the columns the page writes; notes that
// list none give nothing.
TEST(ClassReference, ReadsBackTheColumnsANoteLists) {
    // Each "###" heading sets the ProgID for the notes below it, up to the next heading. GetBoth
    // has two notes, one for each procedure it may return rows from, and their columns must stay
    // apart.
    const std::string reference =
        "### KxA03.One\n\n"
        "- `GetList` returns the rows of \"A_Lst\": `AID` ([A codes](#a-codes)), `Name`.\n"
        "- `GetBoth` returns the rows of \"B_Lst\" (through `KxB03.B.List`): `BID`; it adds `UIDisplay_X`; the page "
        "writes `UIDisplay_X` when it hands the rows to `Submit`, which reads those.\n"
        "- `GetBoth` returns the rows of \"C_Lst\": `CID`.\n"
        "- `GetPick` returns the rows of \"P_Lst\" (run with a stored row's \"BorgName\", \"BorgID\"): `BorgName`.\n"
        "- `GetNone` returns the rows of \"N_Lst\": no row set.\n"
        "- `GetFail` returns the rows of \"F_Lst\", whose columns it does not give without data (3265).\n"
        "- `GetGiven` returns the rows of the recordset it is given (`rs`); its columns are that recordset's.\n"
        "- `GetOpen` returns a recordset; its columns are not listed: its code names no procedure that fills it; "
        "it adds `UIDisplay_Y`.\n"
        "- `GetStatus`: [A codes](#a-codes).\n\n"
        "### KxA03.Two\n\n"
        "- `GetBuilt` returns a recordset built by `KxB03.B.Make`, with the fields `P`, `Q`; it adds `R`.\n";
    std::vector<std::string> read;
    // Each entry is flattened to one string, with commas within a list and " | " between lists, so
    // a list split or merged wrongly shows in the comparison.
    for (const auto& l : listedColumns(reference)) {
        std::vector<std::string> lists;
        for (const auto& list : l.lists) lists.push_back(vb::Join(list, ","));
        read.push_back(l.progId + "." + l.member + ": " + vb::Join(lists, " | "));
    }
    // For GetBoth, UIDisplay_X is added to the first note's BID and appears once, though the note
    // mentions it again as written by the page. GetPick keeps the backquoted BorgName and drops
    // the quoted names in parentheses. GetOpen yields nothing although it adds UIDisplay_Y,
    // because the columns it is added to are unknown.
    EXPECT_EQ(read, (std::vector<std::string>{"KxA03.One.GetList: AID,Name", "KxA03.One.GetBoth: BID,UIDisplay_X | CID",
                                              "KxA03.One.GetPick: BorgName", "KxA03.Two.GetBuilt: P,Q,R"}));
}

TEST(Codes, EnumerationsAndHolders) {
    // Other stands first and must be passed over, as the enumeration is chosen by name. The text
    // also has an underlying type, a comment on a line of its own and a comma after the last
    // enumerator, none of which may count as an enumerator.
    const auto values = enumerationIn(
        "enum Other { a = 9 };\n"
        "enum CatSortOrder : std::int32_t {\n"
        "    catSortNone = 0,\n"
        "    // a comment before an enumerator\n"
        "    catSortShortDesc,  // by short description\n"
        "    catSortRank = 7,\n"
        "};\n",
        "CatSortOrder");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].value + values[0].code, "0catSortNone");
    // No value is written here, so it is the one before plus one: 0 + 1 = 1. The meaning comes
    // from the comment at the end of the same line, not from the one above it.
    EXPECT_EQ(values[1].value + values[1].code + "|" + values[1].meaning, "1catSortShortDesc|by short description");
    EXPECT_EQ(values[2].value, "7");
    // Only the title and the holders are set. The holder is the ending a parameter or column name
    // must have to be taken for one of these codes.
    const CodeSet approval{.title = "Approval statuses", .holders = {"ApprovalStatusID"}};
    // The holder may stand alone or follow a prefix: "plng", "plngNext" and "p_" all leave
    // "ApprovalStatusID" whole at the end.
    for (const char* name :
         {"ApprovalStatusID", "plngApprovalStatusID", "plngNextApprovalStatusID", "p_ApprovalStatusID"})
        EXPECT_TRUE(holds(name, approval)) << name;
    // The first name is shorter than the holder, the second has a letter after it, the third ends
    // in "id2", and the last has a small "a" where the holder has a capital. That one shows the
    // comparison minds case, which is what marks where the prefix ends.
    for (const char* name : {"StatusID", "ApprovalStatusIDs", "XApprovalStatusid2", "MyapprovalStatusID"})
        EXPECT_FALSE(holds(name, approval)) << name;
}

}  // namespace
}  // namespace kx::classref
