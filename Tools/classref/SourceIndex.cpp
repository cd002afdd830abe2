/*
 * Reads C++ source as plain text and answers questions about it: dispatch rows, class
 * registrations, declarations, function bodies, base classes and string literals. Both
 * constructors fill files_ and then call index(), which builds lookup tables; the queries start
 * from those tables or from the raw text. The tables lean on files_: names are kept as a pointer
 * to the path plus an offset, and class bodies are compared by address with the file's text. So
 * files_ must not change after index() has run. Everything rests on regular expressions and
 * bracket counting, so results are textual finds, not resolved symbols.
 */
#include "Tools/classref/SourceIndex.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kx::classref {

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be where
// char is signed.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text between the bracket at open and its partner, both left out. The caller must pass an
// open within the text that stands on an opening bracket. For "f(a(b)c)" and open 1 the depth goes
// 1, 2, 1, 0 and reaches 0 at 7, so five characters from 2 come back: "a(b)c". The result is a
// view into text and lives no longer than it does.
std::optional<std::string_view> bracketed(std::string_view text, std::size_t open) {
    const char opening = text[open], closing = opening == '(' ? ')' : opening == '{' ? '}' : ']';
    // Only the bracket kind found at open is counted; the other kinds pass as ordinary characters.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening) ++depth;
        else if (text[i] == closing && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    // The text ended before the partner was found; callers treat this as no match.
    return std::nullopt;
}

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here, so the search for the last character below must find
    // one.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

namespace {

namespace fs = std::filesystem;

// The parts of a list separated by commas outside brackets.
std::vector<std::string> topLevelParts(std::string_view text) {
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Angle brackets count as well, so the comma in "std::map<int, int> a, int b" splits
        // nothing inside the type and two parts result.
        if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
        else if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last part has no comma after it and is added here. Blank text gives no parts at all, so
    // an empty parameter list has no parameters, while a trailing comma leaves an empty last part.
    if (!trim(text).empty()) parts.push_back(trim(text.substr(start)));
    return parts;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Whether a file may lend the class registered in near a dispatch row or a declaration. The facade's
// classes bear the names of the members of the components they call; they lend nothing to the components.
bool lends(const std::string& path, const std::string& near) {
    // The closing slash keeps a folder whose name merely begins with the same letters from
    // counting as the facade. Files outside the facade lend to everyone; the facade's own lend
    // only when near is in the facade too.
    const std::string facade = "Server/KxUI/";
    return !path.starts_with(facade) || near.starts_with(facade);
}

// Equality without regard to case, for member names in dispatch rows.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool endsWithText(std::string_view text, std::string_view end) {
    // The size test has to come first: without it the subtraction would wrap round for an end
    // longer than the text.
    return text.size() >= end.size() && sameText(text.substr(text.size() - end.size()), end);
}

// Text without its comments, except a comment that names an unnamed parameter ("std::string& /*pCode*/"),
// which stays as the name.
std::string withoutComments(std::string_view text) {
    // Matches a block comment holding exactly one word; a comment of several words is dropped like
    // the others.
    static const std::regex named(R"re(/\*\s*(\w+)\s*\*/)re");
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "//") {
            // Stops on the newline, which the loop's own step then passes, so the space added
            // below is what keeps the words on both sides apart. A comment on the last line runs
            // to the end of the text.
            i = std::min(text.find('\n', i), text.size());
            out += ' ';
        } else if (text.substr(i, 2) == "/*") {
            // For a comment that is never closed, find gives npos and min turns it into the text's
            // size, so the rest of the text is taken as comment and the loop ends.
            const std::size_t end = std::min(text.find("*/", i + 2), text.size());
            const std::string comment(text.substr(i, end + 2 - i));
            std::smatch m;
            out += std::regex_match(comment, m, named) ? " " + m[1].str() : std::string(" ");
            // Moves to the closing slash; the loop's step then goes past it.
            i = end + 1;
        } else out += text[i];
    }
    return out;
}

// The text after a parameter list's closing bracket at close up to a body's opening brace, when only
// qualifiers stand between them ("const override {"); npos when a declaration ends there.
std::size_t bodyOpening(std::string_view text, std::size_t close) {
    for (std::size_t i = close + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') return i;
        // A colon ends the search too, so a constructor with an initializer list counts as having
        // no body here. The opening bracket does the same for a conditional noexcept.
        if (c == ';' || c == '=' || c == ',' || c == ')' || c == '(' || c == '}' || c == ':')
            return std::string_view::npos;
    }
    return std::string_view::npos;
}

// Whether the name at at is written as Owner::name (a definition outside its class's body).
bool ownerBefore(std::string_view text, std::size_t at) {
    // Three characters are the least that can stand before the name: one letter of the owner and
    // the two colons. The test also keeps the offsets below from wrapping.
    return at >= 3 && text.compare(at - 2, 2, "::") == 0 && identifierChar(text[at - 3]);
}

// The body of the function whose name stands at at: its parameter list, then a body; none for a
// declaration or a call.
std::optional<std::string_view> functionBody(std::string_view text, std::size_t at) {
    const std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) return std::nullopt;
    const auto inside = bracketed(text, open);
    if (!inside) return std::nullopt;
    // The list's contents begin at open + 1, so open plus their length plus 1 is the closing
    // bracket, from which the search for the body goes on.
    const std::size_t brace = bodyOpening(text, open + inside->size() + 1);
    if (brace == std::string_view::npos) return std::nullopt;
    return bracketed(text, brace);
}

}  // namespace

// Loads the .h and .cpp files below the three layer folders and keys each by its path relative to
// root. The other methods compare and return paths in this form, so callers have to name files the
// same way.
SourceIndex::SourceIndex(const fs::path& root) {
    for (const char* layer : {"Platform", "Outside", "Server"}) {
        std::error_code ec;
        // The error code replaces exceptions: a layer folder that doesn't exist gives no files,
        // and an error while walking ends that layer and leaves the files read so far.
        for (auto it = fs::recursive_directory_iterator(root / layer, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto& path = it->path();
            if (path.extension() != ".h" && path.extension() != ".cpp") continue;
            const std::string folder = path.parent_path().filename().string();
            // Looks at the immediate parent folder only, so a file in a folder below tests is
            // still read.
            if (folder == "tests" || folder == "bench") continue;
            std::ifstream in(path);
            std::ostringstream text;
            text << in.rdbuf();
            files_[fs::relative(path, root).string()] = text.str();
        }
    }
    // Comes last because the tables refer to the finished texts in files_.
    index();
}

// Takes the texts as given, keyed by path, and touches no disk; apart from that the index is built
// in the same way.
SourceIndex::SourceIndex(std::map<std::string, std::string> files) : files_(std::move(files)) { index(); }

void SourceIndex::index() {
    // constexpr const char* kName = "Text";  const std::string kName = "Text";  std::string_view kName{"Text"}
    static const std::regex constant(
        R"re((?:const\s+char\s*\*|std::string_view|std::string)\s+(?:const\s+)?(k\w+)\s*(?:=\s*|\{)"([^"\\]*)")re");
    for (const auto& [path, text] : files_) {
        // The loop variable refers to the key stored in files_, not to a copy. indexNames depends
        // on this, since it keeps the address of path; a temporary passed here would leave
        // dangling pointers.
        entries_[path] = entriesIn(path, text);
        indexNames(path, text);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
            constants_[(*it)[1]].emplace_back(path, (*it)[2]);
    }
}

// The value of a string constant as seen from the file near. The same name may be defined in
// several folders with different values, so only a definition in near's own folder counts; the
// first in path order wins. A constant defined elsewhere gives nothing rather than a value that
// may belong to another component.
std::optional<std::string> SourceIndex::constant(const std::string& name, const std::string& near) const {
    const auto it = constants_.find(name);
    if (it == constants_.end()) return std::nullopt;
    for (const auto& [path, value] : it->second)
        if (folderOf(path) == folderOf(near)) return value;
    return std::nullopt;
}

namespace {

// The names of a structure's fields in their order: "const char* a; bool b, c; std::string d{};" ->
// a, b, c, d. Functions, nested types and aliases are no fields.
std::vector<std::string> fieldsOf(std::string_view body) {
    // Comments go first, since a semicolon or a comma in one would split a statement in the wrong
    // place.
    const std::string text = withoutComments(body);
    std::vector<std::string> statements;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Braces and brackets hide the semicolons within them, so a nested "struct A { int x; };"
        // stays one statement and can be skipped whole further down.
        if (c == '{' || c == '(') ++depth;
        else if (c == '}' || c == ')') --depth;
        else if (c == ';' && depth == 0) {
            statements.push_back(trim(std::string_view(text).substr(start, i - start)));
            start = i + 1;
        }
    }
    std::vector<std::string> fields;
    for (std::string statement : statements) {
        // An access label has no semicolon and so sticks to the front of the next statement:
        // "public: int a" has to become "int a" before the tests on its first word.
        for (const char* access : {"public:", "private:", "protected:"})
            if (const auto at = statement.rfind(access); at != std::string::npos)
                statement = trim(statement.substr(at + std::string(access).size()));
        // A bracket marks a function, or a field whose declaration contains one; neither is
        // counted as a field.
        if (statement.empty() || statement.find('(') != std::string::npos) continue;
        bool type = false;
        for (const char* word : {"struct ", "class ", "using ", "enum ", "static ", "friend ", "template"})
            type = type || statement.starts_with(word);
        if (type) continue;
        for (std::string part : topLevelParts(statement)) {
            // Cuts off the initializer, so that the name is the last word left: "std::string d{}"
            // becomes "std::string d" and then d. When neither sign is there, min gives npos and
            // the part stays whole.
            part = trim(part.substr(0, std::min(part.find('='), part.find('{'))));
            std::size_t begin = part.size();
            while (begin > 0 && identifierChar(part[begin - 1])) --begin;
            if (begin < part.size()) fields.push_back(part.substr(begin));
        }
    }
    return fields;
}

// The string literal a part of an initializer is, without its quotes; nothing for another expression.
std::optional<std::string> literalOf(const std::string& part) {
    if (part.size() < 2 || part.front() != '"' || part.back() != '"') return std::nullopt;
    const std::string inside = part.substr(1, part.size() - 2);
    // A quote inside means an escaped quote or two adjacent literals, whose value can't be had by
    // merely taking off the outer quotes.
    if (inside.find('"') != std::string::npos) return std::nullopt;
    return inside;
}

}  // namespace

// Finds the string literal that file gives to a field of the structure variable refers to. It goes
// from the variable's name to its possible types, from a type to its body and the field's place in
// it, and from there to the matching initializers in file. A result needs exactly one distinct
// value; otherwise the next body or type is tried. Variable goes into a regular expression
// unescaped and must be a plain identifier.
std::optional<std::string> SourceIndex::entryField(const std::string& file, const std::string& variable,
                                                   const std::string& field) const {
    // The variable's declared type: "const Table& table_;" -> Table.
    auto known = variableTypes_.find(variable);
    // The scan over all files is slow, so its outcome is kept in variableTypes_ for later calls,
    // even when no type was found. This const method therefore writes to state shared by all
    // callers of the index.
    if (known == variableTypes_.end()) {
        // The type is only the last word before the name, without its namespace. Different files
        // may declare the same name with different types, which is why a set is collected.
        const std::regex declared(R"re((\w+)\s*[&*]?\s*\b)re" + variable + R"re(\s*[;{=])re");
        std::set<std::string> found;
        for (const auto& [path, text] : files_)
            if (text.find(variable) != std::string::npos)
                for (auto it = std::sregex_iterator(text.begin(), text.end(), declared); it != std::sregex_iterator();
                     ++it)
                    found.insert((*it)[1]);
        known = variableTypes_.emplace(variable, std::move(found)).first;
    }
    const std::set<std::string>& types = known->second;
    const std::string& text = this->text(file);
    for (const auto& type : types) {
        const auto bodies = classes_.find(type);
        if (bodies == classes_.end()) continue;
        for (const auto& [path, body] : bodies->second) {
            const auto fields = fieldsOf(body);
            const auto place = std::find(fields.begin(), fields.end(), field);
            // Another type that happens to be declared for the same variable name, or another body
            // of the same type name, may lack the field; it is passed over here.
            if (place == fields.end()) continue;
            // The file's entries of that type ("const LineScopedRule::Table kTable{", "ReportSpec kSpec = {"):
            // the field's literal when exactly one of them gives one.
            const std::regex entry(R"re(\b)re" + type + R"re(\s+\w+\s*=?\s*\{)re");
            const auto index = static_cast<std::size_t>(place - fields.begin());
            // A set, so several entries that give the same literal still count as one value; only
            // differing literals make the answer ambiguous.
            std::set<std::string> values;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
                // The match ends with the opening brace, so its last character is where bracketed
                // has to start.
                const auto inside = bracketed(text, static_cast<std::size_t>(it->position(0) + it->length(0) - 1));
                if (!inside) continue;
                const auto parts = topLevelParts(withoutComments(*inside));
                std::optional<std::string> value;
                // Designated initializers (.field = "Text") are looked up by name and may leave
                // fields out; without them the field's place in the structure picks the part.
                if (!parts.empty() && parts[0].starts_with(".")) {
                    for (const auto& part : parts)
                        if (const auto equals = part.find('=');
                            equals != std::string::npos && trim(std::string_view(part).substr(1, equals - 1)) == field)
                            value = literalOf(trim(std::string_view(part).substr(equals + 1)));
                } else if (index < parts.size()) {
                    value = literalOf(parts[index]);
                }
                if (value) values.insert(*value);
            }
            // Else a braced list of the structure's shape handed on as it stands ({"BillToID", "BillTo_Sel", ...}).
            std::set<std::string> shaped;
            // Runs only while values is empty, so a named entry takes precedence over a list
            // recognised by its shape.
            for (std::size_t open = text.find('{'); values.empty() && open != std::string::npos;
                 open = text.find('{', open + 1)) {
                const auto inside = bracketed(text, open);
                // Takes innermost lists only; an outer one is skipped here, and the lists within
                // it are reached by later turns of the loop.
                if (!inside || inside->find('{') != std::string_view::npos) continue;
                const auto parts = topLevelParts(withoutComments(*inside));
                // The equal count has to be tested first. The field was found, so fields has at
                // least one element, and equal sizes then guarantee that parts[0] and parts[index]
                // exist.
                if (parts.size() != fields.size() || !literalOf(parts[0])) continue;
                if (const auto value = literalOf(parts[index])) shaped.insert(*value);
            }
            if (values.empty()) values = std::move(shaped);
            // Two or more differing literals give no answer here instead of an arbitrary one.
            if (values.size() == 1) return *values.begin();
        }
    }
    return std::nullopt;
}

namespace {

// The text from at to the ";" that ends its statement, brackets and lambdas included.
std::string_view statementFrom(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '}' || c == ']') --depth;
        else if (c == ';' && depth == 0) return text.substr(at, i - at);
    }
    // With no closing semicolon the rest of the text is returned.
    return text.substr(at);
}

// The value of an expression made of literals and parameters joined by "+" (name + "_Lst"), each parameter
// standing for the literal argument at its place; nothing when a part is anything else.
std::optional<std::string> joined(const std::string& expression, const std::vector<Parameter>& parameters,
                                  const std::vector<std::string>& arguments) {
    std::string value;
    std::size_t start = 0;
    for (std::size_t plus = 0; start <= expression.size(); start = plus + 1) {
        // The last piece ends at the expression's size, which makes start one greater and ends the
        // loop. With name + "_Lst" and the argument "TimeZone" in quotes, the pieces are TimeZone
        // and _Lst, and the result is TimeZone_Lst.
        plus = std::min(expression.find('+', start), expression.size());
        const std::string part = trim(std::string_view(expression).substr(start, plus - start));
        std::optional<std::string> piece = literalOf(part);
        // Parameters and arguments are paired by position. A parameter left to its default value
        // has no argument here, so an expression using it gives nothing.
        for (std::size_t i = 0; !piece && i < parameters.size() && i < arguments.size(); ++i)
            if (parameters[i].name == part) piece = literalOf(arguments[i]);
        if (!piece) return std::nullopt;
        value += *piece;
    }
    return value;
}

}  // namespace

// Finds a field's literal for a class that names its entry as a template argument. The class's
// alias or base list gives the constants, a constant's definition in the same file gives the
// entry, and the field is read there directly or through the function that builds the entry. The
// first constant to yield a value wins. className and field go into regular expressions as they
// are and must be plain identifiers.
std::optional<std::string> SourceIndex::classEntryField(const std::string& file, const std::string& className,
                                                        const std::string& field) const {
    // Offsets in this copy differ from those in files_ because comments are gone. Positions from
    // names_ must therefore not be used with it; the lookup of functions below goes back to the
    // stored source.
    const std::string text = withoutComments(this->text(file));
    // "using TimeZone = Reference<ITimeZone, kTimeZone>;" or "class Currency : public Reference<..., kCurrency> {"
    const std::regex named(R"re(\b(?:using\s+)re" + className + R"re(\s*=|class\s+)re" + className +
                           R"re(\b[^{;]*:)([^{;]*)[{;])re");
    std::smatch m;
    if (!std::regex_search(text, m, named)) return std::nullopt;
    const std::string arguments = m[1];
    static const std::regex constantName(R"re(\b(k[A-Z]\w*)\b)re");
    const std::regex assigned("\\." + field + R"re(\s*=\s*([^,}]+))re");
    static const std::regex call(R"re(\b(\w+)\s*\()re");
    for (auto k = std::sregex_iterator(arguments.begin(), arguments.end(), constantName); k != std::sregex_iterator();
         ++k) {
        // The entry's definition: "const ReferenceSpec kTimeZone = listOnly("TimeZone");"
        const std::regex defined(R"re(\w\s+)re" + (*k)[1].str() + R"re(\s*[={])re");
        std::smatch d;
        if (!std::regex_search(text, d, defined)) continue;
        // Starts on the "=" or "{" that ended the match, so that an opening brace is counted and
        // the semicolon after its partner is at depth 0.
        const std::string entry(statementFrom(text, static_cast<std::size_t>(d.position(0) + d.length(0) - 1)));
        std::smatch given;
        if (std::regex_search(entry, given, assigned))
            if (const auto value = literalOf(trim(given[1].str()))) return value;
        // A function of the file that makes the entry from the literals it is called with.
        for (auto c = std::sregex_iterator(entry.begin(), entry.end(), call); c != std::sregex_iterator(); ++c) {
            const auto open = static_cast<std::size_t>(c->position(0) + c->length(0) - 1);
            const auto passed = bracketed(entry, open);
            const auto places = names_.find((*c)[1].str());
            if (!passed || places == names_.end()) continue;
            for (const auto& [path, at] : places->second) {
                // Only functions of the same file are followed; one of the same name elsewhere may
                // build something else.
                if (*path != file) continue;
                const std::string& source = files_.at(*path);
                const auto body = functionBody(source, at);
                // The find can't fail: names_ holds only names that are followed by an opening
                // bracket. The body is tested afterwards, so calls and plain declarations among
                // the places drop out.
                const auto parameters = bracketed(source, source.find('(', at));
                if (!body || !parameters) continue;
                const std::string made = withoutComments(*body);
                std::smatch f;
                if (!std::regex_search(made, f, assigned)) continue;
                // The field's expression is worked out from this call's arguments: for
                // listOnly("TimeZone") the function's first parameter stands for TimeZone wherever
                // it occurs in the expression.
                if (auto value = joined(trim(f[1].str()), parametersIn(*parameters), topLevelParts(*passed)))
                    return value;
            }
        }
    }
    return std::nullopt;
}

const std::string& SourceIndex::text(const std::string& file) const {
    // An unknown file gives a reference to this shared empty text, so callers can search the
    // result without a test and simply find nothing.
    static const std::string none;
    const auto it = files_.find(file);
    return it == files_.end() ? none : it->second;
}

// Splits a parameter list, without its outer brackets, into types and names. Each parameter keeps
// its place, an unnamed one with an empty name, because joined pairs parameters with arguments by
// position.
std::vector<Parameter> SourceIndex::parametersIn(std::string_view text) {
    std::vector<Parameter> parameters;
    for (std::string part : topLevelParts(withoutComments(text))) {
        Parameter p;
        // An attribute in front ([[maybe_unused]]) is no part of the type.
        if (part.starts_with("[[")) part = trim(part.substr(std::min(part.find("]]") + 2, part.size())));
        // A default value ends the declarator: "const Variant& v = Variant()" names v.
        int depth = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const char c = part[i];
            if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
            else if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
            else if (c == '=' && depth == 0) {
                p.hasDefault = true;
                part = trim(part.substr(0, i));
                break;
            }
        }
        // The name is the run of identifier characters at the end: "const Variant& v" splits into
        // the type "const Variant&" and the name v.
        std::size_t begin = part.size();
        while (begin > 0 && identifierChar(part[begin - 1])) --begin;
        const std::string word = part.substr(begin);
        const std::string before = trim(part.substr(0, begin));
        // A type alone ("const Variant&", "int") leaves no name.
        const bool named = !before.empty() && before != "const" && before != "unsigned" && !word.empty();
        p.type = named ? before : part;
        p.name = named ? word : "";
        parameters.push_back(std::move(p));
    }
    return parameters;
}

std::vector<DispatchEntry> SourceIndex::entriesIn(const std::string& path, const std::string& text) const {
    // .method("Name", &Owner::Function  or  .get(prefix + "Name", static_cast<Fn>(&Owner::Function)
    static const std::string function = R"re(\s*,\s*(?:static_cast<[^>]*>\(\s*)?&(\w+)::(\w+)\)?)re";
    // Groups 4 and 5 are the owner and function of the first pointer, 6 and 7 those of an optional
    // second one. Changing the groups in function shifts the numbers used below.
    static const std::regex head(R"re(\.(method|get|let|set|prop|objectProp)\(\s*(\w+\s*\+\s*)?"([^"]+)")re" +
                                 function + "(?:" + function + ")?");
    std::vector<DispatchEntry> entries;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::string kind = m[1];
        const bool prefixed = m[2].matched;
        // A property row holds up to two functions and is split into two entries: the first is the
        // getter, the second a "let" for prop and a "set" for objectProp. With one function the
        // property can only be read and just the "get" entry results.
        if (kind == "prop" || kind == "objectProp") {
            entries.push_back({"get", m[3], m[4], m[5], prefixed, path});
            if (m[6].matched) entries.push_back({kind == "prop" ? "let" : "set", m[3], m[6], m[7], prefixed, path});
            continue;
        }
        entries.push_back({kind, m[3], m[4], m[5], prefixed, path});
    }
    return entries;
}

std::vector<Registration> SourceIndex::registrations() const {
    static const std::regex registration(R"re(KX_REGISTER_CLASS\(\s*("([^"]+)"|(\w+))\s*,\s*(\w+)\s*\))re");
    std::vector<Registration> out;
    for (const auto& [path, text] : files_) {
        // Registrations are looked for in .cpp files only; a header that mentions the macro adds
        // no class.
        if (!path.ends_with(".cpp")) continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), registration); it != std::sregex_iterator();
             ++it) {
            std::string progId = (*it)[2];
            // Group 3 matched means a constant's name stands where the quoted ProgID would be;
            // otherwise group 2 holds the text itself.
            if (!(*it)[3].matched) {
                out.push_back({progId, (*it)[4], path});
                continue;
            }
            // A ProgID named by a constant: its definition in the folder.
            const std::regex constant((*it)[3].str() + R"re(\s*=\s*"([^"]+)")re");
            for (const auto& [other, body] : files_) {
                std::smatch m;
                if (folderOf(other) == folderOf(path) && std::regex_search(body, m, constant)) {
                    progId = m[1];
                    break;
                }
            }
            // A constant with no definition in the folder leaves progId empty, and the
            // registration is left out.
            if (!progId.empty()) out.push_back({progId, (*it)[4], path});
        }
    }
    std::sort(out.begin(), out.end(), [](const Registration& a, const Registration& b) {
        std::string x = a.progId, y = b.progId;
        // Both are upper-cased copies, so the order ignores case while the stored ProgIDs keep
        // their spelling.
        for (auto* s : {&x, &y})
            std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::toupper(c); });
        return x < y;
    });
    return out;
}

// The dispatch rows of one kind that fit a member name, the nearest first. All matches are
// returned, not just the best, so a caller that wants one takes the front.
std::vector<DispatchEntry> SourceIndex::entries(const std::string& file, std::string_view kind, std::string_view name,
                                                const std::vector<std::string>& owners) const {
    auto matches = [&](const DispatchEntry& e) {
        // A prefixed row knows only the tail of its name, as the prefix is a variable: a row
        // written as prefix + "Name" fits "CustomerName" and any other name that ends so.
        return e.kind == kind && (sameText(e.name, name) || (e.prefixed && endsWithText(name, e.name)));
    };
    auto named = [&](const DispatchEntry& e) {
        return std::find(owners.begin(), owners.end(), e.owner) != owners.end();
    };
    // Ranks: 0 the file's own, 1 naming an owner, 2 the folder's, 3 any other that lends.
    std::vector<std::pair<int, DispatchEntry>> found;
    for (const auto& [path, rows] : entries_) {
        if (!lends(path, file)) continue;
        for (const auto& e : rows) {
            if (!matches(e)) continue;
            // The tests run from nearest to farthest and the first that holds decides, so a row in
            // the file itself has rank 0 even if it also names an owner.
            const int rank = path == file ? 0 : named(e) ? 1 : folderOf(path) == folderOf(file) ? 2 : 3;
            found.emplace_back(rank, e);
        }
    }
    // Has to be stable: within a rank the rows keep path order and, within a file, the order they
    // are written in.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DispatchEntry> out;
    for (auto& [rank, e] : found) out.push_back(std::move(e));
    return out;
}

namespace {

// The declaration whose name (a function's, or "Owner::Function") starts at at and is length long, if one
// stands there: the name followed by its parameter list, preceded by its result type back to the end of the
// previous statement.
std::optional<Declaration> declarationAt(std::string_view text, std::size_t at, std::size_t length,
                                         const std::string& file) {
    std::size_t open = at + length;
    while (open < text.size() && text[open] == ' ') ++open;
    // Without a parameter list right after the name it is no function declaration.
    if (open >= text.size() || text[open] != '(') return std::nullopt;
    const auto inside = bracketed(text, open);
    if (!inside) return std::nullopt;
    std::size_t begin = at;
    while (begin > 0) {
        const char c = text[begin - 1];
        // Two colons belong to a qualified type such as std::string and are stepped over together;
        // a single colon, as after "public", ends the walk. A newline ends it as well, so the
        // result type has to be on the name's line.
        const bool scope = c == ':' && begin >= 2 && text[begin - 2] == ':';
        if (scope) {
            begin -= 2;
            continue;
        }
        if (c == ';' || c == '{' || c == '}' || c == ':' || c == '\n') break;
        --begin;
    }
    std::string result = trim(text.substr(begin, at - begin));
    for (const char* word : {"virtual ", "static ", "inline ", "[[nodiscard]] ", "explicit ", "friend "})
        if (result.starts_with(word)) result = trim(result.substr(std::string(word).size()));
    // These tests tell declarations from calls. "f(x);" leaves no result type, "return f(x)"
    // begins with return, "a = f(x)" has the equals sign and "g(f(x))" an open bracket before the
    // name. A constructor has no result type either and is rejected with them.
    if (result.empty() || result.starts_with("//") || result.starts_with("return") ||
        result.find('=') != std::string::npos || result.find('(') != std::string::npos)
        return std::nullopt;
    return Declaration{result, SourceIndex::parametersIn(*inside), file};
}

}  // namespace

// Walks the text word by word and records the words followed by "(" in names_ and class bodies
// with their bases in classes_ and bases_. Calls are recorded just like declarations; the queries
// sort them out. After a class head the walk goes on inside its body, so members and nested
// classes are recorded too.
void SourceIndex::indexNames(const std::string& path, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!identifierChar(text[i]) || (i > 0 && identifierChar(text[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && identifierChar(text[end])) ++end;
        const std::string_view word(text.data() + i, end - i);
        std::size_t next = end;
        while (next < text.size() && text[next] == ' ') ++next;
        // Stores the address of path, which must be the key in files_; the queries compare these
        // addresses to tell whether two finds are in the same file.
        if (next < text.size() && text[next] == '(') names_[std::string(word)].push_back({&path, i});
        if (word == "class" || word == "struct") {
            std::size_t n = next;
            std::size_t nameEnd = n;
            while (nameEnd < text.size() && identifierChar(text[nameEnd])) ++nameEnd;
            const std::size_t stop = text.find_first_of(";{(=", nameEnd);
            // The first of these four characters decides: a brace means a definition, while a
            // forward declaration stops at the semicolon and a function returning "struct A" at
            // the bracket.
            if (nameEnd > n && stop != std::string::npos && text[stop] == '{')
                if (const auto body = bracketed(text, stop)) {
                    const std::string name = text.substr(n, nameEnd - n);
                    classes_[name].push_back({&path, *body});
                    // "class ReqAttachment : public DocumentAttachment<IReqAttachment, kReqAttachment> {"
                    const std::size_t colon = text.find(':', nameEnd);
                    // The colon must come before the body, since later ones belong to members, and
                    // a double one belongs to a qualified name, not to a base list.
                    if (colon < stop && text.compare(colon, 2, "::") != 0)
                        for (std::string base :
                             topLevelParts(std::string_view(text).substr(colon + 1, stop - colon - 1))) {
                            // Template arguments go first, then access words and namespaces, so
                            // the example above is recorded as DocumentAttachment. classes_ and
                            // bases_ are keyed by such bare names, which lets withBases follow one
                            // to the next.
                            base = base.substr(0, base.find('<'));
                            for (const char* word : {"public ", "protected ", "private ", "virtual "})
                                if (const auto at = base.find(word); at != std::string::npos)
                                    base.erase(at, std::string(word).size());
                            base = trim(base);
                            if (const auto scope = base.rfind("::"); scope != std::string::npos)
                                base = base.substr(scope + 2);
                            if (!base.empty()) bases_[name].push_back(base);
                        }
                }
        }
        i = end;
    }
}

// Declarations of function, ordered by nearness: those of the owners, then those in near's folder,
// then the rest. An overloaded function gives several.
std::vector<Declaration> SourceIndex::declarations(const std::vector<std::string>& owners, const std::string& function,
                                                   const std::string& near) const {
    std::vector<Declaration> own, folder, other;
    const auto it = names_.find(function);
    if (it == names_.end()) return own;
    auto inside = [](std::string_view body, const std::string& text, std::size_t at) {
        return text.data() + at >= body.data() && text.data() + at < body.data() + body.size();
    };
    for (const auto& [path, at] : it->second) {
        if (!lends(*path, near)) continue;
        const std::string& text = files_.at(*path);
        const char before = at > 0 ? text[at - 1] : ' ';
        // The character before the name rules out a destructor, a call through "." or "->", and a
        // name right after an ampersand.
        if (before == '~' || before == '.' || before == '>' || before == '&') continue;
        if (before == ':') {
            // Owner::Function: the owner's own definition.
            if (at < 2 || text[at - 2] != ':') continue;
            std::size_t start = at - 2;
            while (start > 0 && identifierChar(text[start - 1])) --start;
            const std::string owner = text.substr(start, at - 2 - start);
            if (std::find(owners.begin(), owners.end(), owner) == owners.end()) continue;
            // Starts at the owner's name, so that the text before it is the result type; the
            // length covers Owner, the colons and the function's name.
            if (auto d = declarationAt(text, start, at + function.size() - start, *path)) own.push_back(*d);
            continue;
        }
        auto d = declarationAt(text, at, function.size(), *path);
        if (!d) continue;
        bool inOwner = false;
        for (const auto& owner : owners)
            if (const auto bodies = classes_.find(owner); bodies != classes_.end())
                for (const auto& [file, body] : bodies->second)
                    inOwner = inOwner || (file == path && inside(body, text, at));
        (inOwner ? own : folderOf(*path) == folderOf(near) ? folder : other).push_back(std::move(*d));
    }
    for (auto* more : {&folder, &other})
        for (auto& d : *more) own.push_back(std::move(d));
    return own;
}

// The body of the first owner in the list that has one, so the order of owners is a precedence:
// with a list from withBases, a class's own version comes before its base's. Both Owner::function
// definitions and functions written inside the class are found; the result is empty when there is
// none.
std::string SourceIndex::body(const std::vector<std::string>& owners, const std::string& function) const {
    const auto it = names_.find(function);
    if (it == names_.end()) return {};
    for (const auto& owner : owners)
        for (const auto& [path, at] : it->second) {
            const std::string& text = files_.at(*path);
            // The first test keeps the offsets in the two comparisons from wrapping when the name
            // stands near the start of the file.
            const bool qualified = at >= owner.size() + 2 && text.compare(at - 2, 2, "::") == 0 &&
                                   text.compare(at - 2 - owner.size(), owner.size(), owner) == 0;
            bool inOwner = false;
            if (const auto bodies = classes_.find(owner); !qualified && bodies != classes_.end())
                for (const auto& [file, b] : bodies->second)
                    inOwner = inOwner ||
                              (file == path && text.data() + at >= b.data() && text.data() + at < b.data() + b.size());
            if (!qualified && !inOwner) continue;
            // A declaration in the class has no body, so the search goes on to the definition,
            // which may be in another file.
            if (const auto b = functionBody(text, at)) return std::string(*b);
        }
    return {};
}

// Goes by the file alone and ignores owners, which makes it fit for free functions; with several
// of the same name the first that has a body is returned.
std::string SourceIndex::bodyIn(const std::string& file, const std::string& function) const {
    const auto it = names_.find(function);
    if (it == names_.end()) return {};
    for (const auto& [path, at] : it->second)
        if (*path == file)
            if (const auto b = functionBody(files_.at(*path), at)) return std::string(*b);
    return {};
}

// The bodies of all definitions written as Owner::function, whatever the owner. Those written
// inside a class's braces aren't included.
std::vector<std::string> SourceIndex::definitions(const std::string& function) const {
    std::vector<std::string> out;
    const auto it = names_.find(function);
    if (it == names_.end()) return out;
    for (const auto& [path, at] : it->second) {
        const std::string& text = files_.at(*path);
        if (!ownerBefore(text, at)) continue;
        if (const auto b = functionBody(text, at)) out.emplace_back(*b);
    }
    return out;
}

// The distinct names written before "::function(", in the order they are found. No body is asked
// for, so a qualified call such as Base::function(x) adds its owner as well.
std::vector<std::string> SourceIndex::owners(const std::string& function) const {
    std::vector<std::string> out;
    const auto it = names_.find(function);
    if (it == names_.end()) return out;
    for (const auto& [path, at] : it->second) {
        const std::string& text = files_.at(*path);
        if (!ownerBefore(text, at)) continue;
        std::size_t start = at - 2;
        while (start > 0 && identifierChar(text[start - 1])) --start;
        const std::string owner = text.substr(start, at - 2 - start);
        if (std::find(out.begin(), out.end(), owner) == out.end()) out.push_back(owner);
    }
    return out;
}

// The class and its direct and indirect bases, the nearer levels first. Bases are matched by bare
// name, so classes of the same name in different files share their bases.
std::vector<std::string> SourceIndex::withBases(const std::string& className) const {
    std::vector<std::string> out = {className};
    // The list grows while it is walked, so it needs an index; push_back could invalidate
    // iterators. Adding each name once makes the loop end even when names refer to each other in a
    // circle.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (const auto it = bases_.find(out[i]); it != bases_.end())
            for (const auto& base : it->second)
                if (std::find(out.begin(), out.end(), base) == out.end()) out.push_back(base);
    return out;
}

}  // namespace kx::classref
