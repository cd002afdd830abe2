// What the source tree says about the classes callers create by ProgID: where each registers, how its
// dispatch table names its C++ functions (and how many trailing arguments may be left out), and the C++
// declarations those functions have (parameter types and names, result type). C++ keeps no parameter
// names, so the class reference reads them here.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::classref {

struct Registration {
    std::string progId;     // as registered: "KxUtility03.AppIni"
    std::string className;  // the C++ class: "AppIni"
    std::string file;       // the .cpp that registers it
};

// One row of a dispatch table as written: .method("GetData", &AppIni::GetData, {Variant::missing()}).
struct DispatchEntry {
    std::string kind;      // "method", "get", "let" or "set" (prop and objectProp give two rows)
    std::string name;      // the name callers use
    std::string owner;     // the C++ class of the function: "AppIni", "ClassFrame"
    std::string function;  // "GetData"
    int defaults = 0;      // trailing arguments that may be left out
};

struct Parameter {
    std::string type;  // as written: "const std::shared_ptr<IKxSession>&"
    std::string name;  // empty when the declaration names none
    bool hasDefault = false;
};

struct Declaration {
    std::string result;  // as written: "bool", "std::shared_ptr<ado::Recordset>"
    std::vector<Parameter> parameters;
};

class SourceIndex {
public:
    // root: the top of the source tree; Platform, Outside and Server are read (tests folders left out).
    explicit SourceIndex(const std::filesystem::path& root);
    // For tests: files by path, as they would be read.
    explicit SourceIndex(std::map<std::string, std::string> files);

    // Every KX_REGISTER_CLASS, by ProgID.
    std::vector<Registration> registrations() const;
    // The entry for a member of the class registered in file, of that kind; the frames' entries (in
    // other files; never the facade's, whose members bear the components' names) when the class's own table
    // does not name it.
    std::optional<DispatchEntry> entry(const std::string& file, std::string_view kind, std::string_view name) const;
    // The declaration of owner::function: in owner's header, then the other headers of the folder of
    // near (the registering file), then every header; the first with the given number of parameters
    // when count is given.
    std::optional<Declaration> declaration(const std::string& owner, const std::string& function,
                                           const std::string& near, std::optional<std::size_t> count) const;
    // The type of a property declared as a row of a field table in file ({"BorgID", ..., FieldType::Long}):
    // the FieldType's name, "Text" when the row gives none; nothing when file has no such row.
    std::optional<std::string> fieldType(const std::string& file, std::string_view property) const;

    // The parameters of a declaration's text between its parentheses ("int a, const X& b = {}").
    static std::vector<Parameter> parametersIn(std::string_view text);

private:
    void index();
    std::vector<DispatchEntry> entriesIn(const std::string& text) const;

    std::map<std::string, std::string> files_;                   // path -> text
    std::map<std::string, std::vector<DispatchEntry>> entries_;  // .cpp path -> its dispatch rows
};

}  // namespace kx::classref
