#include "Tools/classref/ClassReference.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"

namespace kx::classref {
namespace {

std::string componentOf(const std::string& progId) { return progId.substr(0, progId.find('.')); }

bool byReference(std::string_view cppType) {
    return cppType.find('&') != std::string_view::npos && cppType.find("const") == std::string_view::npos;
}

std::string demangled(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    return name;
}

// A class's name without its namespace and template arguments: "kx::attach::Frame<kx::attach::X>" -> "Frame".
std::string shortName(std::string name) {
    name = name.substr(0, name.find('<'));
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

const char* kindWord(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::PropertyGet: return "Property Get";
        case InvokeKind::PropertyLet: return "Property Let";
        case InvokeKind::PropertySet: return "Property Set";
        default: return "method";
    }
}

const char* rowKind(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::PropertyGet: return "get";
        case InvokeKind::PropertyLet: return "let";
        case InvokeKind::PropertySet: return "set";
        default: return "method";
    }
}

// The signature as a caller reads it, for problems: "(IKxSession, ByRef Long) As Boolean".
std::string shown(const Signature& s) {
    std::vector<std::string> parts;
    for (const auto& a : s.arguments) parts.push_back((a.byRef ? "ByRef " : "") + ClassReference::callerType(*a.type));
    const std::string result = ClassReference::callerType(*s.result);
    return "(" + vb::Join(parts, ", ") + ")" + (result.empty() ? "" : " As " + result);
}

// Whether a declaration read from the sources is the one compiled into the row: the same number of
// arguments, each of the same type and passed the same way, and the same result.
bool agrees(const Declaration& d, const Signature& s) {
    if (d.parameters.size() != s.arguments.size()) return false;
    if (ClassReference::callerType(d.result) != ClassReference::callerType(*s.result)) return false;
    for (std::size_t i = 0; i < d.parameters.size(); ++i) {
        const auto& p = d.parameters[i];
        if (ClassReference::callerType(p.type) != ClassReference::callerType(*s.arguments[i].type)) return false;
        if (byReference(p.type) != s.arguments[i].byRef) return false;
    }
    return true;
}

}  // namespace

std::string ClassReference::callerType(std::string_view cppType) {
    std::string t(cppType);
    for (const char* word : {"const ", "&", "typename "}) t = vb::Replace(t, word, "");
    t = vb::Trim(t);
    static const std::map<std::string, std::string> names = {
        {"Variant", "Variant"},
        {"short", "Integer"},
        {"std::int16_t", "Integer"},
        {"int", "Long"},
        {"std::int32_t", "Long"},
        {"long", "Long"},
        {"unsigned char", "Byte"},
        {"std::uint8_t", "Byte"},
        {"float", "Single"},
        {"double", "Double"},
        {"bool", "Boolean"},
        {"Currency", "Currency"},
        {"Date", "Date"},
        {"Decimal", "Decimal"},
        {"std::string", "String"},
        {"std::string_view", "String"},
        {"ObjectPtr", "Object"},
        {"std::shared_ptr<Object>", "Object"},
        {"ParamArray", "Variant"},
        {"void", ""},
        {"VariantList", "Variant()"},
    };
    if (const auto it = names.find(t); it != names.end()) return it->second;
    if (t.starts_with("std::shared_ptr<") && t.ends_with(">")) t = t.substr(16, t.size() - 17);
    return shortName(t);
}

std::string ClassReference::callerType(const std::type_info& type) {
    static const std::vector<std::pair<const std::type_info*, const char*>> names = {
        {&typeid(Variant), "Variant"},
        {&typeid(short), "Integer"},
        {&typeid(int), "Long"},
        {&typeid(long), "Long"},
        {&typeid(unsigned char), "Byte"},
        {&typeid(float), "Single"},
        {&typeid(double), "Double"},
        {&typeid(bool), "Boolean"},
        {&typeid(Currency), "Currency"},
        {&typeid(Date), "Date"},
        {&typeid(Decimal), "Decimal"},
        {&typeid(std::string), "String"},
        {&typeid(std::string_view), "String"},
        {&typeid(ObjectPtr), "Object"},
        {&typeid(ParamArray), "Variant"},
        {&typeid(void), ""},
        {&typeid(VariantList), "Variant()"},
    };
    for (const auto& [known, name] : names)
        if (*known == type) return name;
    std::string t = demangled(type);
    if (t.starts_with("std::shared_ptr<") && t.ends_with(">")) t = t.substr(16, t.size() - 17);
    return shortName(t);
}

void ClassReference::problem(const std::string& member, const std::string& text) {
    problems_.push_back(progId_ + "." + member + ": " + text);
}

ClassReference::Written ClassReference::line(InvokeKind kind, const std::string& file, const std::string& className,
                                             const std::string& member, const Signature& signature) {
    const std::string word = kindWord(kind);
    if (!signature.described()) {
        problem(member, "its row was added without a signature");
        return {word + " " + member, {}, "", {}};
    }
    Written out;
    const std::size_t count = signature.arguments.size();
    std::vector<std::string> names(count);
    if (!signature.owner) {
        // A row the class builds itself (a record's property): no declaration stands behind it.
        if (count == 1) names[0] = "value";
    } else {
        const std::string owner = shortName(demangled(*signature.owner));
        std::vector<Declaration> found;
        for (const auto& row : sources_.entries(file, rowKind(kind), member, {owner, className})) {
            const std::vector<std::string> owners = {row.owner, owner};
            for (auto& d : sources_.declarations(owners, row.function, file))
                if (agrees(d, signature)) found.push_back(std::move(d));
            if (found.empty()) continue;
            out.function = row.function;
            out.owners = owners;
            break;
        }
        if (found.empty()) {
            problem(member, std::string("no declaration of its function matches the compiled ") + word + " " +
                                shown(signature));
            return {word + " " + member + " " + shown(signature), {}, "", {}};
        }
        // The function's own declaration first; one that leaves a parameter unnamed takes the name the
        // declaration it overrides gives (an interface's), or a comment in its place ("std::string& /*pCode*/").
        for (std::size_t i = 0; i < count; ++i) {
            for (const auto& d : found)
                if (names[i].empty()) names[i] = d.parameters[i].name;
            if (names[i].empty())
                problem(member, "argument " + std::to_string(i + 1) + " has no name in any declaration");
        }
    }
    const bool rest = count > 0 && *signature.arguments.back().type == typeid(ParamArray);
    const std::size_t fixed = rest ? count - 1 : count;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = signature.arguments[i];
        const std::string name = names[i].empty() ? "arg" + std::to_string(i + 1) : names[i];
        if (rest && i == fixed) {
            parts.push_back("ParamArray " + name + "() As Variant");
            continue;
        }
        std::string part = (i + signature.optional >= fixed ? "Optional " : "") + std::string(a.byRef ? "ByRef " : "");
        parts.push_back(part + name + " As " + callerType(*a.type));
    }
    out.arguments = names;
    const std::string result = callerType(*signature.result);
    const bool method = kind == InvokeKind::Method;
    std::string text = method ? (result.empty() ? "Sub " : "Function ") + member : word + " " + member;
    if (!parts.empty() || method) text += "(" + vb::Join(parts, ", ") + ")";
    if (!result.empty() && (method || kind == InvokeKind::PropertyGet)) text += " As " + result;
    out.line = text;
    return out;
}

std::vector<std::string> ClassReference::declarations(const std::string& file, const std::string& className,
                                                      const std::string& member, const DispatchTable::Member& thunks) {
    std::vector<std::string> lines;
    const std::pair<const DispatchTable::Thunk*, InvokeKind> kinds[] = {{&thunks.call, InvokeKind::Method},
                                                                        {&thunks.get, InvokeKind::PropertyGet},
                                                                        {&thunks.let, InvokeKind::PropertyLet},
                                                                        {&thunks.set, InvokeKind::PropertySet}};
    for (const auto& [thunk, kind] : kinds)
        if (*thunk) lines.push_back(line(kind, file, className, member, thunks.signature(kind)).line);
    return lines;
}

namespace {

// The GitHub anchor of a heading: "Order statuses" -> "order-statuses".
std::string anchorOf(const std::string& title) {
    std::string out;
    for (const char c : title)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(c));
        else if (c == ' ' || c == '-') out += '-';
    return out;
}

// The string literals of a text that are names ("CostCenter_Lst"), in order, each once.
std::vector<std::string> namesQuoted(const std::string& text) {
    static const std::regex literal(R"re("(\w+)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
        if (std::find(out.begin(), out.end(), (*it)[1].str()) == out.end()) out.push_back((*it)[1]);
    return out;
}

}  // namespace

std::string ClassReference::codeLink(std::string_view name) const {
    for (const auto& c : codes_)
        if (holds(name, c.set)) return "[" + c.set.title + "](#" + anchorOf(c.set.title) + ")";
    return {};
}

std::vector<std::string> ClassReference::proceduresOf(const std::string& file, const Written& written) {
    std::vector<std::string> found;
    auto keep = [&](const std::string& text) {
        for (const auto& name : namesQuoted(text))
            if (std::find(found.begin(), found.end(), name) == found.end() && columnsOf_(name)) found.push_back(name);
    };
    const std::string body = sources_.body(written.owners, written.function);
    keep(body);
    if (found.empty()) {
        // One call deeper: a helper of the class that runs the procedure for it.
        static const std::regex call(R"re(\b(\w+)\s*\()re");
        std::set<std::string> seen;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string called = (*it)[1];
            if (!seen.insert(called).second || called == written.function) continue;
            keep(sources_.body(written.owners, called));
            // Another class's function the member hands the work to, when only one class defines it.
            if (const auto elsewhere = sources_.definitions(called); elsewhere.size() == 1) keep(elsewhere[0]);
        }
    }
    if (found.empty() && written.function == "GetList") {
        // A reference class: its table entry names its list procedure.
        static const std::regex listed(R"re(\.listProcedure\s*=\s*"(\w+)")re");
        const std::string& text = sources_.text(file);
        std::smatch m;
        if (std::regex_search(text, m, listed) && columnsOf_(m[1])) found.push_back(m[1]);
    }
    return found;
}

std::vector<std::string> ClassReference::notes(const std::string& file, const std::string& className,
                                               const std::string& member, const DispatchTable::Member& thunks) {
    std::vector<std::string> items;
    std::vector<std::string> codes;
    auto mention = [&](const std::string& name, const std::string& link) {
        // A property holds the code itself; an argument is named.
        const std::string item = name == member ? link : "`" + name + "`: " + link;
        if (!link.empty() && std::find(codes.begin(), codes.end(), item) == codes.end()) codes.push_back(item);
    };
    const std::pair<const DispatchTable::Thunk*, InvokeKind> kinds[] = {{&thunks.call, InvokeKind::Method},
                                                                        {&thunks.get, InvokeKind::PropertyGet},
                                                                        {&thunks.let, InvokeKind::PropertyLet},
                                                                        {&thunks.set, InvokeKind::PropertySet}};
    const auto problemsBefore = problems_.size();
    for (const auto& [thunk, kind] : kinds) {
        if (!*thunk) continue;
        const Signature& signature = thunks.signature(kind);
        if (!signature.described()) continue;
        const Written written = line(kind, file, className, member, signature);
        if (kind != InvokeKind::Method) mention(member, codeLink(member));
        for (const auto& name : written.arguments)
            if (!name.empty()) mention(name, codeLink(name));
        // The data layer's own recordsets (Platform) hold what their caller asked for.
        if (callerType(*signature.result) != "Recordset" || !columnsOf_ || written.function.empty() ||
            file.starts_with("Platform/"))
            continue;
        const auto procedures = proceduresOf(file, written);
        if (procedures.empty()) {
            items.push_back(
                "- `" + member +
                "` returns a recordset; its columns are not listed: its code names no procedure that fills it.");
            continue;
        }
        for (const auto& procedure : procedures) {
            const auto columns = columnsOf_(procedure);
            if (!columns->failure.empty()) {
                items.push_back("- `" + member + "` returns the rows of \"" + procedure +
                                "\", whose columns it does not give without data (" + columns->failure + ").");
                continue;
            }
            std::vector<std::string> shownColumns;
            for (const auto& column : columns->names) {
                const std::string link = codeLink(column);
                shownColumns.push_back("`" + column + "`" + (link.empty() ? "" : " (" + link + ")"));
            }
            items.push_back("- `" + member + "` returns the rows of \"" + procedure + "\": " +
                            (shownColumns.empty() ? std::string("no row set") : vb::Join(shownColumns, ", ")) + ".");
        }
    }
    problems_.resize(problemsBefore);  // the lines already reported them
    if (!codes.empty()) items.push_back("- `" + member + "`: " + vb::Join(codes, "; ") + ".");
    return items;
}

std::string ClassReference::codeSection() const {
    if (codes_.empty()) return {};
    std::ostringstream out;
    out << "\n## Codes\n\n"
           "The values of the codes that arguments, properties and recordset columns hold, as the code tables of\n"
           "the schema and the seed data or the enumerations of the headers give them.\n";
    for (const auto& c : codes_) {
        out << "\n### " << c.set.title << "\n\n";
        if (!c.set.enumeration.empty())
            out << "The enumeration `" << c.set.enumeration.substr(c.set.enumeration.rfind(':') + 1) << "` ("
                << c.set.enumeration.substr(0, c.set.enumeration.rfind(':')) << ").";
        else if (!c.set.query.empty())
            out << "The table "
                << c.set.query.substr(c.set.query.rfind("FROM ") + 5,
                                      c.set.query.find(" ORDER") - c.set.query.rfind("FROM ") - 5)
                << ".";
        if (!c.set.note.empty()) out << " " << c.set.note;
        out << "\n\n| Value | Code | Meaning |\n|---|---|---|\n";
        for (const auto& v : c.values) out << "| " << v.value << " | " << v.code << " | " << v.meaning << " |\n";
    }
    return out.str();
}

std::string ClassReference::write() {
    std::ostringstream out;
    out << "# Class reference\n\n"
           "Every class a caller creates by ProgID (`CreateObject`, `KxCreateObject`), with the members its\n"
           "dispatch table declares, in Visual Basic's notation: `ByRef` arguments are written back to the\n"
           "caller's variable, `Optional` ones may be left out, `ParamArray` takes the rest of the arguments.\n"
           "Generated from the dispatch tables and the C++ declarations behind them; do not edit by hand.\n"
           "After adding or changing a class, regenerate it and commit the result:\n\n"
           "```sh\nninja -C build kx-classref && build/bin/kx-classref > docs/classes.md\n```\n";
    std::string component;
    for (const auto& r : sources_.registrations()) {
        if (componentOf(r.progId) != component) {
            component = componentOf(r.progId);
            out << "\n## " << component << "\n";
        }
        out << "\n### " << r.progId << "\n\n";
        progId_ = r.progId;
        ObjectPtr object;
        try {
            object = createObject(r.progId);
        } catch (const std::exception& e) {
            out << "Not created here: " << toComError(e).description() << "\n";
            continue;
        }
        const DispatchTable& table = object->dispatchTable();
        if (!table.defaultMember().empty()) out << "Default member: `" << table.defaultMember() << "`.\n\n";
        std::vector<std::string> lines, items;
        for (const auto& name : table.memberNames()) {
            for (auto& l : declarations(r.file, r.className, name, *table.find(name))) lines.push_back(std::move(l));
            for (auto& i : notes(r.file, r.className, name, *table.find(name))) items.push_back(std::move(i));
        }
        if (lines.empty()) {
            out << "No members.\n";
            continue;
        }
        out << "```vb\n";
        for (const auto& l : lines) out << l << "\n";
        out << "```\n";
        if (items.empty()) continue;
        out << "\n";
        for (const auto& i : items) out << i << "\n";
    }
    out << codeSection();
    return out.str();
}

}  // namespace kx::classref
