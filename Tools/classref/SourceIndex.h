// What the source tree says about the classes callers create by ProgID: where each registers, how its
// dispatch table names its C++ functions, the C++ declarations of those functions (parameter types and
// names, result type) and their bodies. C++ keeps no parameter names, so the class reference reads them
// here; the types it takes from the compiled table and checks the declaration read here against them.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kx::classref {

//! A letter, digit or "_": a character of a C++ name.
bool identifierChar(char c);
//! The text without the blanks, tabs and line ends around it.
std::string trim(std::string_view s);
//! The text between the bracket ("(", "{" or "[") at open and its match, or nothing when it is not closed.
std::optional<std::string_view> bracketed(std::string_view text, std::size_t open);

struct Registration {
    std::string progId;     // as registered: "KxUtility03.AppIni"
    std::string className;  // the C++ class: "AppIni"
    std::string file;       // the .cpp that registers it
};

// One row of a dispatch table as written: .method("GetData", &AppIni::GetData, {Variant::missing()}).
struct DispatchEntry {
    std::string kind;       // "method", "get", "let" or "set" (prop and objectProp give two rows)
    std::string name;       // the name callers use, or its end when prefixed
    std::string owner;      // the C++ class named in the row: "AppIni", "ReqAttachment"
    std::string function;   // "GetData"
    bool prefixed = false;  // the name is written after an expression: .get(prefix + "GIC", ...)
    std::string file;       // where the row stands
};

struct Parameter {
    std::string type;  // as written: "const std::shared_ptr<IKxSession>&"
    std::string name;  // empty when the declaration names none ("std::string&", or the name in "/*name*/")
    bool hasDefault = false;
};

struct Declaration {
    std::string result;  // as written: "bool", "std::shared_ptr<ado::Recordset>"
    std::vector<Parameter> parameters;
    std::string file;  // where it stands
};

class SourceIndex {
public:
    // root: the top of the source tree; Platform, Outside and Server are read (tests folders left out).
    explicit SourceIndex(const std::filesystem::path& root);
    // For tests: files by path, as they would be read.
    explicit SourceIndex(std::map<std::string, std::string> files);
    // The index points into its own texts.
    SourceIndex(const SourceIndex&) = delete;
    SourceIndex& operator=(const SourceIndex&) = delete;

    // Every KX_REGISTER_CLASS, by ProgID.
    std::vector<Registration> registrations() const;
    // The rows that may have made a member of the class registered in file, of that kind, most likely
    // first: the file's own, then rows naming one of owners (the C++ class the compiled row names), then
    // the folder's, then every other (never the facade's for a component: its members bear the
    // components' names).
    std::vector<DispatchEntry> entries(const std::string& file, std::string_view kind, std::string_view name,
                                       const std::vector<std::string>& owners = {}) const;
    // The declarations of function, most likely first: inside the body of one of owners and as owner::function
    // (the function's own), then in the files of near's folder, then every other file. A caller keeps the
    // first whose types are the compiled ones.
    std::vector<Declaration> declarations(const std::vector<std::string>& owners, const std::string& function,
                                          const std::string& near) const;
    // The body of owner::function (defined in its class or outside it), the first found; empty when none.
    std::string body(const std::vector<std::string>& owners, const std::string& function) const;
    // The body of function as file defines it (a function of the file's own, or Owner::function), the first
    // found; empty when file defines none.
    std::string bodyIn(const std::string& file, const std::string& function) const;
    // The bodies of every Owner::function defined outside its class, whatever the owner.
    std::vector<std::string> definitions(const std::string& function) const;
    // The class and the classes it derives from, nearest first ("ReqAttachment", "DocumentAttachment",
    // "AttachmentRecord", ...), as their declarations name them.
    std::vector<std::string> withBases(const std::string& className) const;
    // The classes that define Owner::function outside their body.
    std::vector<std::string> owners(const std::string& function) const;
    // A file's text; empty for a file not read.
    const std::string& text(const std::string& file) const;
    // The text a named constant holds ("kOrders" -> "KxPO03.PurchaseOrder" for
    // constexpr const char* kOrders = "KxPO03.PurchaseOrder"): the one defined in near's folder (file-local
    // names repeat between folders); nothing for a name no text constant there has.
    std::optional<std::string> constant(const std::string& name, const std::string& near) const;
    // The text a table entry in file gives a field of the structure a member variable holds: for
    // table_.lineRows, with "const Table& table_;" declared and "const LineScopedRule::Table kTable{...}"
    // in file, the literal at lineRows' place (or after ".lineRows ="). Nothing when file has no such entry.
    std::optional<std::string> entryField(const std::string& file, const std::string& variable,
                                          const std::string& field) const;
    // The text a field of the table entry of the class registered in file holds, when the class names its
    // entry ("using TimeZone = Reference<ITimeZone, kTimeZone>;") and file defines it: the field's literal
    // (.listProcedure = "Tolerance_Lst"), or what a function of file the entry calls makes of the literals it
    // is given (listOnly("TimeZone") with .listProcedure = name + "_Lst": "TimeZone_Lst").
    std::optional<std::string> classEntryField(const std::string& file, const std::string& className,
                                               const std::string& field) const;

    // The parameters of a declaration's text between its parentheses ("int a, const X& b = {}").
    static std::vector<Parameter> parametersIn(std::string_view text);

private:
    void index();
    std::vector<DispatchEntry> entriesIn(const std::string& path, const std::string& text) const;
    // Notes where text names a function (a name followed by its parameter list) and defines a class.
    void indexNames(const std::string& path, const std::string& text);

    struct Place {
        const std::string* path;
        std::size_t at;
    };
    struct ClassBody {
        const std::string* path;
        std::string_view body;  // between the braces
    };
    std::map<std::string, std::string> files_;                   // path -> text
    std::map<std::string, std::vector<DispatchEntry>> entries_;  // path -> its dispatch rows
    std::map<std::string, std::vector<Place>, std::less<>> names_;
    std::map<std::string, std::vector<ClassBody>, std::less<>> classes_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> constants_;  // name -> (file, text)
    std::map<std::string, std::vector<std::string>> bases_;               // class -> the classes it derives from
    mutable std::map<std::string, std::set<std::string>> variableTypes_;  // "table_" -> {"Table"}
};

}  // namespace kx::classref
