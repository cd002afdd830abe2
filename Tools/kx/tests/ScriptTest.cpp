#include <gtest/gtest.h>

#include <sstream>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Tools/kx/ScriptInterpreter.h"

namespace kx::script {
namespace {

// A small automation class for the scripts to drive.
class Probe : public virtual Object {
public:
    std::string Name() const { return name_; }
    void setName(const std::string& v) { name_ = v; }
    bool Twice(int& value) {
        value *= 2;
        return true;
    }
    int Sum(const ParamArray& values) {
        int total = 0;
        for (const auto& v : values.items) total += vb::CLng(v);
        return total;
    }
    std::string Opt(const Variant& v) const { return v.isMissing() ? "missing" : vb::CStr(v); }
    // Calls that leave a trail, so a script shows the order its operands were read in.
    Variant Note(const Variant& v) {
        trail_ += vb::CStr(v);
        return v;
    }
    ObjectPtr Self(const std::string& mark) {
        trail_ += mark;
        return shared_from_this();
    }
    std::string Trail() const { return trail_; }
    void setPartner(const ObjectPtr&) {}

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<Probe>()
                                               .prop("Name", &Probe::Name, &Probe::setName)
                                               .method("Twice", &Probe::Twice)
                                               .method("Sum", &Probe::Sum)
                                               .method("Opt", &Probe::Opt, {Variant::missing()})
                                               .method("Note", &Probe::Note)
                                               .method("Self", &Probe::Self)
                                               .get("Trail", &Probe::Trail)
                                               .let("Secret", &Probe::setName)
                                               .set("Partner", &Probe::setPartner)
                                               .build();
        return table;
    }

private:
    std::string name_;
    std::string trail_;
};
KX_REGISTER_CLASS("KxTest.Probe", Probe);

std::string run(const std::string& source) {
    std::ostringstream out;
    Interpreter(out).run(source);
    return out.str();
}

// The error a script stops with.
ComError failureOf(const std::string& source) {
    try {
        run(source);
    } catch (const ComError& e) {
        return e;
    }
    ADD_FAILURE() << "no error from: " << source;
    return ComError(0, "", "");
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Script, ValuesOperatorsAndControlFlow) {
    struct Case {
        const char* source;
        const char* output;
    } cases[] = {
        {"Print 1 + 2, \"a\" & \"b\"", "3\tab\n"},
        {"Print TypeName(1), TypeName(70000), TypeName(1.5), TypeName(12.5@), TypeName(#12/31/2026#)",
         "Integer\tLong\tDouble\tCurrency\tDate\n"},
        {"Print Null, Empty, Nothing, True", "Null\t\tNothing\tTrue\n"},
        {"Print CLng(2.5), CLng(3.5), CStr(1.5@ + 1)", "2\t4\t2.5\n"},
        // The operators are the run-time's: exact money, widening, and errors rather than traps.
        {"Print 922337203685477@ * 1, CDec(\"1234567890123456789\") + 1, CDec(1) < CDec(\"1.0000000000000000001\")",
         "922337203685477\t1234567890123456790\tTrue\n"},
        {"Print Round(2.5), Round(12.3456@, 2), Fix(-2.5), Int(-2.5), Abs(-3), Sgn(-0.5@)",
         "2\t12.35\t-2\t-3\t3\t-1\n"},
        {"On Error Resume Next\nx = CLng(-2147483648) \\ -1\nPrint Err.Number, CLng(-2147483648) Mod -1", "6\t0\n"},
        {"On Error Resume Next\nx = 10 ^ 400\nPrint Err.Number\nErr.Clear\nx = (-8) ^ 0.5\nPrint Err.Number", "6\n5\n"},
        {"Print DateDiff(\"s\", #1/1/1950#, #1/1/2019#)", "2177452800\n"},
        {"x = Array(1, \"b\", Null)\nPrint x, UBound(x)", "(1, \"b\", Null)\t2\n"},
        {"For i = 1 To 3\n  s = s & i\nNext\nPrint s", "123\n"},
        {"i = 0\nDo While i < 5\n  i = i + 2\nLoop\nPrint i", "6\n"},
        {"If 1 > 2 Then\n Print \"a\"\nElseIf 2 > 1 Then\n Print \"b\"\nElse\n Print \"c\"\nEnd If", "b\n"},
        {"Dim a(2)\na(1) = \"x\"\nFor Each v In a\n  Print TypeName(v);\nNext\nPrint", "EmptyStringEmpty\n"},
        {"On Error Resume Next\nx = CLng(\"abc\")\nPrint Err.Number, Err.Description", "13\tType mismatch\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.source), c.output) << c.source;
}

TEST(Script, DrivesObjectsByNameWithByReferenceVariables) {
    const std::string out =
        run("Set p = CreateObject(\"kxtest.probe\")\n"
            "p.Name = \"Ann\"\n"
            "n = 21\n"
            "ok = p.Twice(n)\n"
            "Print p.Name, ok, n, p.Sum(1, 2, 3), p.Opt(), p.Opt(5)\n"
            "ok = p.Twice((n))\n"
            "Print n\n"
            "Set c = CreateObject(\"VBA.Collection\")\n"
            "c.Add p\n"
            "Print c, c(1)\n");
    EXPECT_EQ(out, "Ann\tTrue\t42\t6\tmissing\t5\n42\n<Collection>\t<Probe>\n");
}

TEST(Script, ReadsOperandsAndArgumentsLeftToRight) {
    struct Case {
        const char* source;  // runs after p is created and n = 21
        const char* output;
    } cases[] = {
        // A call that changes a variable through a by-reference argument comes before the variable's read.
        {"Print p.Twice(n) & \" \" & n", "True 42\n"},
        {"Print p.Twice(n) + n", "41\n"},
        {"Print n = 21 And p.Twice(n) And n = 42", "True\n"},
        {"x = p.Note(\"a\") & p.Note(\"b\") & p.Note(\"c\")\nPrint p.Trail", "abc\n"},
        {"x = p.Note(1) + p.Note(2) * p.Note(3)\nPrint x, p.Trail", "7\t123\n"},
        {"x = p.Note(2) - p.Note(1)\nPrint x, p.Trail", "1\t21\n"},
        {"x = p.Note(1) < p.Note(2)\nPrint x, p.Trail", "True\t12\n"},
        {"x = Not p.Note(False) = p.Note(True)\nPrint x, p.Trail", "True\tFalseTrue\n"},
        {"x = p.Sum(p.Note(1), p.Note(2), p.Note(3))\nPrint x, p.Trail", "6\t123\n"},
        {"x = Len(p.Note(\"ab\")) + Len(p.Note(\"c\"))\nPrint x, p.Trail", "3\tabc\n"},
        // The object a member is called on is reached before the member's arguments.
        {"x = p.Self(\"o\").Note(\"a\")\nPrint p.Trail", "oa\n"},
        {"p.Self(\"o\").Note p.Note(\"a\")\nPrint p.Trail", "oaa\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(std::string("Set p = CreateObject(\"KxTest.Probe\")\nn = 21\n") + c.source), c.output)
            << c.source;
}

TEST(Script, UntrappedErrorStopsWithNumberAndLine) {
    try {
        run("Print 1\nSet p = CreateObject(\"KxTest.Probe\")\np.Nope\nPrint 2\n");
        FAIL() << "expected an error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 438);
        EXPECT_NE(e.source().find("script line 3"), std::string::npos);
    }
    try {
        run("x = \"unterminated\n");
        FAIL() << "expected a syntax error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 1002);
    }
}

TEST(Script, OneLineIfReadsAsVisualBasicDoes) {
    struct Case {
        const char* source;
        const char* output;
    } cases[] = {
        {"If False Then Print \"a\": Print \"b\"", ""},
        {"If True Then Print \"a\": Print \"b\"", "a\nb\n"},
        {"If False Then Print \"c\" Else Print \"d\"", "d\n"},
        {"If True Then Print \"e\" Else Print \"f\"", "e\n"},
        {"If True Then Print \"g\": Print \"h\" Else Print \"i\": Print \"j\"", "g\nh\n"},
        {"If False Then Print \"g\": Print \"h\" Else Print \"i\": Print \"j\"", "i\nj\n"},
        {"If False Then Print \"k\" Else\nPrint \"after\"", "after\n"},      // Else with no statement
        {"If True Then If False Then Print \"n\" Else Print \"o\"", "o\n"},  // Else takes the nearest If
        {"If False Then If True Then Print \"p\" Else Print \"q\"", ""},
        {"Set c = CreateObject(\"VBA.Collection\")\nIf c.Count = 0 Then c.Add \"x\" Else c.Add \"y\"\nPrint c(1)",
         "x\n"},  // a call without parentheses stops at Else
        {"x = 1: If x = 1 Then x = Len(Mid(\"abc\", 2)) Else x = 9\nPrint x", "2\n"},
        {"If True Then Print 1,\nPrint 2", "1\t\n2\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.source), c.output) << c.source;
}

TEST(Script, HostileScriptsStopWithAnErrorNotACrash) {
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    EXPECT_EQ(run("x = " + repeat("(", 400) + "1" + repeat(")", 400) + "\nPrint x"), "1\n");
    struct Case {
        std::string source;
        std::int32_t number;
        const char* text;
    } cases[] = {
        {"x = " + repeat("(", 6000) + "1" + repeat(")", 6000), vbErrSyntax, "deeper than 500 levels"},
        {"x = 1" + repeat(" + 1", 120000), vbErrSyntax, "deeper than 500 levels"},
        {"x = " + repeat("-", 100000) + "1", vbErrSyntax, "deeper than 500 levels"},
        {"x = " + repeat("Not ", 100000) + "1", vbErrSyntax, "deeper than 500 levels"},
        {"x = c" + repeat(".a", 100000), vbErrSyntax, "deeper than 500 levels"},
        {repeat("If True Then\n", 6000) + repeat("End If\n", 6000), vbErrSyntax, "deeper than 500 levels"},
        {"Dim a(2147483647)", vbErrOutOfMemory, "Out of memory"},
        {"Dim a(100000, 100000)", vbErrOutOfMemory, "Out of memory"},
        {"Dim a(3)\nReDim Preserve a(2147483647)", vbErrOutOfMemory, "Out of memory"},
        {"Dim a(-2)", vbErrSubscriptOutOfRange, "Subscript out of range"},
    };
    for (const auto& c : cases) {
        const ComError e = failureOf(c.source);
        EXPECT_EQ(e.number(), c.number) << c.source.substr(0, 40);
        EXPECT_TRUE(has(e.description(), c.text)) << e.description();
    }
    EXPECT_EQ(run("Dim a(-1)\nPrint UBound(a)"), "-1\n");
}

TEST(Script, BuildsLongTextsInPlaceWithTheSameResults) {
    EXPECT_EQ(run("s = \"ab\"\ns = s & s & s\nPrint s"), "ababab\n");
    EXPECT_EQ(run("s = \"a\"\ns = s & Null & 1 & True\nPrint s"), "a1True\n");
    EXPECT_EQ(run("s = \"a\"\nOn Error Resume Next\ns = s & \"b\" & CLng(\"x\")\nPrint s"), "a\n");
    // An operand that calls an object could change the variable: it takes the ordinary path.
    EXPECT_EQ(run("Set p = CreateObject(\"KxTest.Probe\")\np.Name = \"n\"\ns = \"a\"\ns = s & p.Name\nPrint s"),
              "an\n");
    EXPECT_EQ(run("For i = 1 To 20000\n  s = s & \"abcdefghij\"\nNext\nPrint Len(s)"), "200000\n");
}

TEST(Script, ErrorsNameWhatFailed) {
    const std::string probe = "Set p = CreateObject(\"KxTest.Probe\")\n";
    struct Case {
        std::string source;
        std::int32_t number;
        const char* text;
    } cases[] = {
        {probe + "p.Nope", vbErrMemberNotSupported, "Object doesn't support this property or method: 'Probe.Nope'"},
        {probe + "x = p.Nope(1)", vbErrMemberNotSupported, "'Probe.Nope'"},
        {probe + "p.Nope = 1", vbErrMemberNotSupported, "'Probe.Nope'"},
        {probe + "x = p(1)", vbErrMemberNotSupported, "'Probe'"},
        {probe + "n = \"x\"\np.Twice n", vbErrTypeMismatch, "Type mismatch: argument 1 of 'Probe.Twice'"},
        {probe + "x = p.Sum(1, 2)\nx = p.Twice(1, 2)", vbErrWrongArgumentCount, "Wrong number of arguments"},
        {"x = Foo(1)", vbErrSubOrFunctionNotDefined, "unknown function Foo"},
        {"Foo 1, 2", vbErrSubOrFunctionNotDefined, "unknown function Foo"},
        {"Foo", vbErrSubOrFunctionNotDefined, "unknown function Foo"},
        {"x = 1\ny = x(2)", vbErrTypeMismatch, "Type mismatch: 'x'"},
        {"Option Explicit\nDim a\na = 1\nb = 2", vbErrVariableUndefined, "Variable is undefined: b"},
        {"Option Explicit\nPrint c", vbErrVariableUndefined, "Variable is undefined: c"},
        {"Option Explicit\nFor i = 1 To 2\nNext", vbErrVariableUndefined, "Variable is undefined: i"},
        {"Option Explicit\nx = Len(y)", vbErrVariableUndefined, "Variable is undefined: y"},
        {"Option Base 1", vbErrSyntax, "Option Base is not supported"},
        {"x = 1\nOption Explicit", vbErrSyntax, "Option Explicit must come before any other statement"},
        // Wrong counts and unset objects name the call, as the two above do.
        {probe + "x = p.Twice(1, 2)", vbErrWrongArgumentCount,
         "Wrong number of arguments or invalid property assignment: 'Probe.Twice'"},
        {probe + "p.Twice", vbErrWrongArgumentCount,
         "Wrong number of arguments or invalid property assignment: 'Probe.Twice'"},
        // A member that is there in another form: the class, the member and the form it has.
        {probe + "x = p.Secret", vbErrMemberNotSupported,
         "Object doesn't support this property or method: 'Probe.Secret' can only be written"},
        {probe + "p.Secret", vbErrMemberNotSupported, "'Probe.Secret' can only be written"},
        {probe + "x = p.Partner", vbErrMemberNotSupported, "'Probe.Partner' can only be written, with Set"},
        {probe + "p.Trail = 1", vbErrMemberNotSupported, "'Probe.Trail' can only be read"},
        {probe + "p.Twice = 1", vbErrMemberNotSupported, "'Probe.Twice' is a method"},
        // An object assigned without Set asks for its default value, which the class does not have.
        {probe + "x = p", vbErrMemberNotSupported,
         "Object doesn't support this property or method: 'Probe' has no default value (an object is assigned with "
         "Set)"},
        {probe + "p.Partner = p", vbErrMemberNotSupported, "'Probe' has no default value"},
        {"Set q = Nothing\nq.Name = 1", vbErrObjectNotSet, "Object variable or With block variable not set: 'q.Name'"},
        {"Set q = Nothing\nPrint q.Name", vbErrObjectNotSet, "not set: 'q.Name'"},
        {"Set q = Nothing\nq.Add 1, 2", vbErrObjectNotSet, "not set: 'q.Add'"},
        {"Set q = Nothing\nx = q(1)", vbErrObjectNotSet, "not set: 'q'"},
        {"x = 1\ny = x.Name", vbErrObjectRequired, "Object required: 'x.Name'"},
        // Syntax errors: the file, line and column, and the block that is still open.
        {"x = \xE2\x80\x9C"
         "ab\xE2\x80\x9D",
         vbErrSyntax,
         "Syntax error at script:1:5: unexpected character U+201C '\xE2\x80\x9C': use a straight quote (\")"},
        {"x = \xE2\x80\x98"
         "ab",
         vbErrSyntax, "unexpected character U+2018 '\xE2\x80\x98': use a straight quote (')"},
        {"x = 1\n\xEF\xBB\xBFy = 2", vbErrSyntax,
         "script:2:1: unexpected character U+FEFF: a byte-order mark is read only at the start of the script"},
        {"x = 1 \xFF", vbErrSyntax, "script:1:7: unexpected byte 0xFF (a script is read as UTF-8)"},
        {"x = $", vbErrSyntax, "script:1:5: unexpected character '$'"},
        {"x = 1\ny = \"open", vbErrSyntax, "Syntax error at script:2:5: unterminated string"},
        {"x = 1 +\n", vbErrSyntax, "Syntax error at script:1:8: "},
        {"For i = 1 To 2\n  If i Then\n    x = 1\n  Next", vbErrSyntax,
         "Syntax error at script:4:7: expected End (in the If that began at line 2)"},
        {"Do While x\n  x = x +\nLoop", vbErrSyntax,
         "Syntax error at script:2:10: expected a value (in the Do that began at line 1)"},
    };
    for (const auto& c : cases) {
        const ComError e = failureOf(c.source);
        EXPECT_EQ(e.number(), c.number) << c.source;
        EXPECT_TRUE(has(e.description(), c.text)) << c.source << ": " << e.description();
    }
    // A byte-order mark at the start of the file is passed over; columns count from after it.
    EXPECT_EQ(run("\xEF\xBB\xBFPrint \"ok\""), "ok\n");
    EXPECT_TRUE(has(failureOf("\xEF\xBB\xBFx = \"open").description(), "script:1:5: unterminated string"));
    // Declared anywhere in the script, in a list, with bounds, or in a block: all are known from the start.
    EXPECT_EQ(run("Option Explicit\na = 1\nDim a, b(2)\nb(1) = a\nIf a Then\n Dim i\nEnd If\n"
                  "For i = 1 To 2: b(i) = i: Next\nPrint a, b(1), b(2), Err.Number, Len(vbTab)"),
              "1\t1\t2\t0\t1\n");
}

}  // namespace
}  // namespace kx::script
