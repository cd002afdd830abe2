#include "Tools/classref/ClassReference.h"

#include <map>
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

// The type of a property held in a field table (Server/KxUtility/RecordFrame.h).
std::string fieldCallerType(const std::string& field) {
    static const std::map<std::string, std::string> types = {
        {"Text", "String"},     {"Long", "Long"},
        {"LongFlag", "Long"},   {"Integer", "Integer"},
        {"Boolean", "Boolean"}, {"BooleanInInteger", "Boolean"},
        {"Date", "Date"},       {"Currency", "Currency"},
        {"Single", "Single"},   {"SingleInCurrency", "Single"},
        {"SingleFromCurrency", "Single"},
        {"Double", "Double"},   {"Decimal", "Variant"},
    };
    const auto it = types.find(field);
    return it == types.end() ? "Variant" : it->second;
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
        {"ParamArray", "Variant"},
        {"void", ""},
        {"VariantList", "Variant()"},
    };
    if (const auto it = names.find(t); it != names.end()) return it->second;
    if (t.starts_with("std::shared_ptr<") && t.ends_with(">")) t = t.substr(16, t.size() - 17);
    const auto colon = t.rfind("::");
    return colon == std::string::npos ? t : t.substr(colon + 2);
}

std::string ClassReference::line(const char* kind, const std::string& file, const std::string& className,
                                 const std::string& member) const {
    const std::string_view k(kind);
    const char* entryKind = k == "Property Get"   ? "get"
                            : k == "Property Let" ? "let"
                            : k == "Property Set" ? "set"
                                                  : "method";
    const auto entry = sources_.entry(file, entryKind, member);
    auto declaration = entry ? sources_.declaration(entry->owner, entry->function, file, std::nullopt)
                             : sources_.declaration(className, member, file, std::nullopt);
    // Without an entry the declaration may be another class's function of the same name: one that takes
    // more than a property takes does not describe a property of the class's field table.
    const std::size_t propertyArguments = k == "Property Get" ? 0 : 1;
    if (!entry && declaration && k != "method" && declaration->parameters.size() > propertyArguments &&
        sources_.fieldType(file, member))
        declaration.reset();
    if (!declaration) {
        // A property of a field table: its type is the row's.
        const auto field = sources_.fieldType(file, member);
        if (!field) return std::string(kind) + " " + member;
        const std::string type = fieldCallerType(*field);
        return k == "Property Get" ? "Property Get " + member + " As " + type
                                   : std::string(kind) + " " + member + "(value As " + type + ")";
    }
    const auto& parameters = declaration->parameters;
    std::size_t defaults = 0;
    if (entry) defaults = static_cast<std::size_t>(entry->defaults);
    else
        for (const auto& p : parameters) defaults += p.hasDefault ? 1 : 0;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        const std::string name = p.name.empty() ? "arg" + std::to_string(i + 1) : p.name;
        const bool rest = p.type.find("ParamArray") != std::string::npos;
        std::string part = rest ? "ParamArray " + name + "()" : name;
        if (byReference(p.type) && !rest) part = "ByRef " + part;
        if (!rest && i + defaults >= parameters.size()) part = "Optional " + part;
        parts.push_back(part + " As " + callerType(p.type));
    }
    const std::string result = callerType(declaration->result);
    std::string text =
        k == "method" ? (result.empty() ? "Sub " : "Function ") + member : std::string(kind) + " " + member;
    if (!parts.empty() || k == "method") text += "(" + vb::Join(parts, ", ") + ")";
    if (!result.empty() && k != "Property Let" && k != "Property Set") text += " As " + result;
    return text;
}

std::vector<std::string> ClassReference::declarations(const std::string& file, const std::string& className,
                                                      const std::string& member,
                                                      const DispatchTable::Member& thunks) const {
    std::vector<std::string> lines;
    if (thunks.call) lines.push_back(line("method", file, className, member));
    if (thunks.get) lines.push_back(line("Property Get", file, className, member));
    if (thunks.let) lines.push_back(line("Property Let", file, className, member));
    if (thunks.set) lines.push_back(line("Property Set", file, className, member));
    return lines;
}

std::string ClassReference::write() const {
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
        ObjectPtr object;
        try {
            object = createObject(r.progId);
        } catch (const std::exception& e) {
            out << "Not created here: " << toComError(e).description() << "\n";
            continue;
        }
        const DispatchTable& table = object->dispatchTable();
        if (!table.defaultMember().empty()) out << "Default member: `" << table.defaultMember() << "`.\n\n";
        std::vector<std::string> lines;
        for (const auto& name : table.memberNames())
            for (auto& l : declarations(r.file, r.className, name, *table.find(name))) lines.push_back(std::move(l));
        if (lines.empty()) {
            out << "No members.\n";
            continue;
        }
        out << "```vb\n";
        for (const auto& l : lines) out << l << "\n";
        out << "```\n";
    }
    return out.str();
}

}  // namespace kx::classref
