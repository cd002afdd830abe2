#include "Tools/classref/ClassReference.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Platform/com/AsciiText.h"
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

std::string ClassReference::columnList(const std::vector<std::string>& columns) const {
    std::vector<std::string> shown;
    for (const auto& column : columns) {
        const std::string link = codeLink(column);
        shown.push_back("`" + column + "`" + (link.empty() ? "" : " (" + link + ")"));
    }
    return vb::Join(shown, ", ");
}

std::string ClassReference::codeLink(std::string_view name) const {
    for (const auto& c : codes_)
        if (holds(name, c.set)) return "[" + c.set.title + "](#" + anchorOf(c.set.title) + ")";
    return {};
}

bool ClassReference::isProcedure(const std::string& name) const {
    if (name.empty()) return false;
    const auto columns = columnsOf_(name);
    return columns && !columns->runsStatement;
}

const Registration* ClassReference::registered(const std::string& progId) const {
    if (registrations_.empty()) registrations_ = sources_.registrations();
    for (const auto& r : registrations_)
        if (ascii::equalsIgnoringCase(r.progId, progId)) return &r;
    return nullptr;
}

bool ClassReference::givesRecordset(const std::vector<std::string>& owners, const std::string& function,
                                    const std::string& near) const {
    const auto found = sources_.declarations(owners, function, near);
    return !found.empty() && callerType(found[0].result) == "Recordset";
}

namespace {

// Whether a body makes a recordset of its own and appends fields to it by name.
bool builds(const std::string& body) {
    return body.find("make_shared<ado::Recordset>") != std::string::npos && body.find("Append(\"") != std::string::npos;
}

void keepOnce(std::vector<std::string>& into, const std::string& name) {
    if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
}

}  // namespace

namespace {

// The names of the functions whose results a body hands back: those called in its return statements, and
// in what the local variables it returns (or passes on in its return) were made from. Returns that hand
// back a lambda's result (`return run("X", [&] {`) say nothing themselves; the lambda's own returns do.
std::set<std::string> returnedCalls(const std::string& body) {
    static const std::regex returned(R"re(\breturn\s+([^;]+);)re");
    static const std::regex call(R"re((\w+)\s*\()re");
    static const std::regex word(R"re(\b([a-z_]\w*)\b)re");
    std::set<std::string> calls, chased;
    std::vector<std::string> expressions;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), returned); it != std::sregex_iterator(); ++it)
        if (const std::string e = (*it)[1]; e.find("[&") == std::string::npos && e.find("[=") == std::string::npos)
            expressions.push_back(e);
    for (std::size_t i = 0; i < expressions.size() && i < 32; ++i) {
        const std::string e = expressions[i];
        for (auto it = std::sregex_iterator(e.begin(), e.end(), call); it != std::sregex_iterator(); ++it)
            calls.insert((*it)[1]);
        // A variable it names: what it was made from ("auto rows = req->GetItemsRs(...);").
        for (auto it = std::sregex_iterator(e.begin(), e.end(), word); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            if (!chased.insert(name).second) continue;
            const std::regex made("\\b" + name + R"re(\s*=\s*([^;]+);)re");
            for (auto m = std::sregex_iterator(body.begin(), body.end(), made); m != std::sregex_iterator(); ++m)
                expressions.push_back((*m)[1]);
        }
    }
    return calls;
}

}  // namespace

std::vector<std::string> ClassReference::tableFields(const std::string& file, const std::string& body,
                                                     const std::set<std::string>& returned) const {
    // emptyRecordset(kLineFields, ...) with "const ado::FieldShape kLineFields[] = {{"PartID", ...},
    // quantity("OrderQty"), ...};" in file: a row is a braced field or a call that makes one.
    static const std::regex handed(R"re((\w+)\s*\(\s*(k[A-Z]\w*)\s*[,)])re");
    const std::string& text = sources_.text(file);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), handed); it != std::sregex_iterator(); ++it) {
        if (!returned.contains((*it)[1])) continue;
        const std::regex table("\\b" + (*it)[2].str() + R"re(\s*\[\s*\]\s*=\s*\{)re");
        std::smatch m;
        if (!std::regex_search(text, m, table)) continue;
        static const std::regex row(R"re((?:\{|\w\()\s*"(\w+)")re");
        const std::size_t open = static_cast<std::size_t>(m.position(0) + m.length(0) - 1);
        const std::size_t close = text.find("};", open);
        const std::string rows = text.substr(open + 1, close == std::string::npos ? 0 : close - open - 1);
        std::vector<std::string> names;
        for (auto r = std::sregex_iterator(rows.begin(), rows.end(), row); r != std::sregex_iterator(); ++r)
            keepOnce(names, (*r)[1]);
        if (!names.empty()) return names;
    }
    return {};
}

std::vector<std::string> ClassReference::listedFields(const std::string& body) {
    // return oneRow({{"PONum", ado::adVarWChar, 100, ...}, {"SupplierID", ado::adInteger, 0, ...}});
    static const std::regex typed(R"re(\{\s*"(\w+)"\s*,\s*ado::ad)re");
    for (const auto& called : returnedCalls(body)) {
        const std::regex opened("\\b" + called + R"re(\(\s*\{)re");
        std::smatch m;
        if (!std::regex_search(body, m, opened)) continue;
        const auto arguments = bracketed(body, static_cast<std::size_t>(m.position(0)) + called.size());
        if (!arguments) continue;
        const std::string inside(*arguments);
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(inside.begin(), inside.end(), typed); it != std::sregex_iterator(); ++it)
            keepOnce(names, (*it)[1]);
        if (!names.empty()) return names;
    }
    return {};
}

void ClassReference::read(const Place& place, const std::string& body, Rows& rows) const {
    static const std::regex appended(R"re(\bAppend\(\s*"(\w+)")re");
    // A recordset the body builds itself, or has a helper of its class build: its fields are the result,
    // whatever procedures fill it.
    std::vector<std::string> builders;
    if (builds(body)) builders.push_back(body);
    static const std::regex call(R"re((?:^|[^.>\w])(\w+)\s*\()re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it)
        if (const std::string helper = sources_.body(place.owners, (*it)[1]);
            (*it)[1] != place.function && builds(helper))
            builders.push_back(helper);
    for (const auto& b : builders)
        for (auto it = std::sregex_iterator(b.begin(), b.end(), appended); it != std::sregex_iterator(); ++it)
            keepOnce(rows.built, (*it)[1]);
    if (rows.built.empty()) rows.built = tableFields(place.file, body, returnedCalls(body));
    if (rows.built.empty()) rows.built = listedFields(body);
    if (!rows.built.empty()) return;
    // The names the body quotes, and those its text constants hold ("kListProcedure").
    std::vector<std::string> names = namesQuoted(body);
    static const std::regex constantName(R"re((?:^|[^:\w])(k[A-Z]\w*)\b)re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), constantName); it != std::sregex_iterator(); ++it)
        if (const auto value = sources_.constant((*it)[1], place.file)) names.push_back(*value);
    for (const auto& name : names) {
        if (isProcedure(name)) keepOnce(rows.procedures, name);
        // A suffix the class's name goes before ("_Sel_All": "ReqAttachment_Sel_All").
        else if (name.starts_with("_") && isProcedure(place.className + name))
            keepOnce(rows.procedures, place.className + name);
    }
    // A procedure named by a field of the class's table entry: spec_.procedure, table_.lineRows. The entry
    // the registered class names comes first: a file of many entries gives each class its own.
    static const std::regex entryField(R"re(\b(\w+_)\.(\w+)\b)re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entryField); it != std::sregex_iterator(); ++it) {
        auto value = sources_.classEntryField(place.file, place.className, (*it)[2]);
        if (!value) value = sources_.entryField(place.file, (*it)[1], (*it)[2]);
        if (value && isProcedure(*value)) keepOnce(rows.procedures, *value);
    }
    for (const auto& name : addedColumns(place.file, body)) keepOnce(rows.added, name);
}

std::vector<std::string> ClassReference::addedColumns(const std::string& file, const std::string& body,
                                                      int depth) const {
    std::vector<std::pair<std::size_t, std::string>> found;  // where each is written, for their order
    auto at = [](const std::smatch& m) { return static_cast<std::size_t>(m.position(0)); };
    // By a function declared to give a display column, named by its first text: display.dateColumn(
    // "UIDisplay_DeliverByDate", ...), datePart("ReceiveMonth", 2, ...), displayDate(display, format,
    // "UIDisplay_CreateDate", "CreateDate").
    static const std::regex call(R"re(\b(\w+)\(([^()"]*)"(\w+)")re");
    std::set<std::size_t> named;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it)
        if (const auto d = sources_.declarations({}, (*it)[1], file);
            !d.empty() && callerType(d[0].result) == "Column") {
            found.emplace_back(at(*it), (*it)[3]);
            named.insert(at(*it));
        }
    // By a function of the file declared to give one column or a list of them and named by no text: the
    // columns its own body makes, where it is called (actualPrice(display) in UIPO, quickCheckColumns(...)
    // in UIReq). Before, those were missed.
    static const std::regex made(R"re(\b(\w+)\s*\()re");
    static const std::regex givesColumns(R"re(\bColumn\s*>?\s*$)re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), made); depth < 3 && it != std::sregex_iterator();
         ++it) {
        if (named.contains(at(*it))) continue;
        const auto d = sources_.declarations({}, (*it)[1], file);
        if (d.empty() || !std::regex_search(d[0].result, givesColumns)) continue;
        const std::string inner = sources_.bodyIn(file, (*it)[1]);
        if (inner.empty() || inner == body) continue;
        for (const auto& name : addedColumns(file, inner, depth + 1)) found.emplace_back(at(*it), name);
    }
    // Written out with its type ({"UIDisplay_UnitPrice", ado::adVarWChar, 100, ...}) or as a display name beside
    // its source in a table ({"UIDisplay_OrderQty", "OrderQty"}); a braced list a loop runs over is none.
    static const std::regex braced(R"re((:\s*)?\{\s*"(\w+)"\s*,\s*(ado::ad|"\w+"\s*\}))re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), braced); it != std::sregex_iterator(); ++it)
        if (!(*it)[1].matched && ((*it)[3] == "ado::ad" || (*it)[2].str().starts_with("UIDisplay_")))
            found.emplace_back(at(*it), (*it)[2]);
    // Named in a loop over a list:
    // for (const char* q : {"OrderQty", ...})
    //     columns.push_back(display.numberColumn(std::string("UIDisplay_") + q, q));
    static const std::regex loop(R"re(for\s*\([^:;)]*\b(\w+)\s*:\s*\{([^}]*)\}\s*\))re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), loop); it != std::sregex_iterator(); ++it) {
        const std::regex prefixed(R"re(Column\(\s*std::string\("(\w*)"\)\s*\+\s*)re" + (*it)[1].str() + "\\b");
        std::smatch m;
        const std::string after = body.substr(at(*it) + static_cast<std::size_t>(it->length(0)));
        if (!std::regex_search(after, m, prefixed)) continue;
        for (const auto& item : namesQuoted((*it)[2])) found.emplace_back(at(*it), m[1].str() + item);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [where, name] : found) keepOnce(names, name);
    // A page of a list: the display builder's paging values last, as its file lists them (kPagingColumns).
    static const std::regex paged(R"re(\.page\s*\()re");
    if (!std::regex_search(body, paged)) return names;
    static const std::regex paging(R"re(\bk\w*Columns\[\]\s*=\s*\{([^}]*)\})re");
    for (const auto& d : sources_.declarations({"DisplayBuilder"}, "page", file)) {
        std::smatch m;
        if (!std::regex_search(sources_.text(d.file), m, paging)) continue;
        for (const auto& name : namesQuoted(m[1])) keepOnce(names, name);
        break;
    }
    return names;
}

std::vector<ClassReference::Place> ClassReference::callsOf(const Place& place, const std::string& body,
                                                           std::set<std::string>& seen) const {
    std::vector<Place> next;
    auto add = [&](Place p) {
        if (givesRecordset(p.owners, p.function, p.file) &&
            seen.insert(vb::Join(p.owners, ",") + "::" + p.function).second)
            next.push_back(std::move(p));
    };
    // The classes the body creates by ProgID, quoted or held in a constant.
    std::vector<const Registration*> created;
    std::vector<std::string> names = namesQuoted(body);
    static const std::regex dotted(R"re("(\w+\.\w+)")re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), dotted); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    static const std::regex constantName(R"re((?:^|[^:\w])(k[A-Z]\w*)\b)re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), constantName); it != std::sregex_iterator(); ++it)
        if (const auto value = sources_.constant((*it)[1], place.file)) names.push_back(*value);
    static const std::regex call(R"re((->|\.)?\s*\b(\w+)\s*\()re");
    auto addCreated = [&](const std::vector<std::string>& progIds) {
        for (const auto& name : progIds)
            if (const auto* r = registered(name); r && std::find(created.begin(), created.end(), r) == created.end())
                created.push_back(r);
    };
    addCreated(names);
    // ... or the one registered class that implements an interface the body names (IUOM& units).
    static const std::regex interfaceName(R"re(\b(I[A-Z]\w+)\b)re");
    if (registrations_.empty()) registrations_ = sources_.registrations();
    for (auto it = std::sregex_iterator(body.begin(), body.end(), interfaceName); it != std::sregex_iterator(); ++it) {
        const Registration* only = nullptr;
        int count = 0;
        for (const auto& r : registrations_) {
            const auto bases = sources_.withBases(r.className);
            if (std::find(bases.begin(), bases.end(), (*it)[1].str()) != bases.end() && ++count == 1) only = &r;
        }
        if (count == 1) addCreated({only->progId});
    }
    // ... or in a helper of its class that makes it ("requisition()": create<IRequisition>("KxReq03.Requisition")).
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it)
        if (!(*it)[1].matched && (*it)[2] != place.function) {
            const std::string helper = sources_.body(place.owners, (*it)[2]);
            std::vector<std::string> made;
            for (auto d = std::sregex_iterator(helper.begin(), helper.end(), dotted); d != std::sregex_iterator(); ++d)
                made.push_back((*d)[1]);
            addCreated(made);
        }
    // A member of an object the body made by ProgID: that class's function behind the member, of the
    // first class made (named in the body before one a helper makes) that has the member.
    auto followMade = [&](const std::string& called) {
        for (const auto* r : created)
            for (const auto& e : sources_.entries(r->file, "method", called, {r->className})) {
                // The class's own rows: its file's, its folder's or those naming it.
                const bool own =
                    e.file == r->file || e.owner == r->className ||
                    std::filesystem::path(e.file).parent_path() == std::filesystem::path(r->file).parent_path();
                if (!own || sources_.body(sources_.withBases(r->className), e.function).empty()) continue;
                auto owners = sources_.withBases(r->className);
                if (std::find(owners.begin(), owners.end(), e.owner) == owners.end()) owners.push_back(e.owner);
                add({r->file, r->className, owners, e.function,
                     place.via.empty() ? r->progId + "." + called : place.via});
                return true;
            }
        return false;
    };
    // A member the body hands by pointer to a helper that calls it on the object (&IReceipt::GetDocItemsList).
    static const std::regex pointer(R"re(&I[A-Z]\w*::(\w+)\b)re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), pointer); it != std::sregex_iterator(); ++it)
        followMade((*it)[1]);
    // The calls whose results the body hands back come first: when there are such, only they are followed.
    const std::set<std::string> returned = returnedCalls(body);
    bool any = false;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator() && !any; ++it)
        any = returned.contains((*it)[2]);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string called = (*it)[2];
        if (any && !returned.contains(called)) continue;
        if (!(*it)[1].matched && called != place.function && !sources_.body(place.owners, called).empty()) {
            // A helper of the class (or of a class it derives from) that runs the procedure for it.
            add({place.file, place.className, place.owners, called, place.via});
            continue;
        }
        if (followMade(called)) continue;
        // A member of an object of a class the body names, or of the only class that defines it.
        const auto owners = sources_.owners(called);
        for (const auto& owner : owners) {
            const bool named = std::regex_search(body, std::regex("\\b" + owner + "\\b"));
            if (named || owners.size() == 1) add({place.file, place.className, {owner}, called, place.via});
        }
    }
    return next;
}

ClassReference::Rows ClassReference::rowsOf(const std::string& file, const std::string& className,
                                            const Written& written) const {
    Rows rows;
    // The registered class and what it derives from first: a frame's function may be overridden below it.
    std::vector<std::string> owners = sources_.withBases(className);
    for (const auto& owner : written.owners)
        for (const auto& o : sources_.withBases(owner))
            if (std::find(owners.begin(), owners.end(), o) == owners.end()) owners.push_back(o);
    std::vector<Place> level = {{file, className, owners, written.function, ""}};
    rows.nothing = trim(sources_.body(owners, written.function)) == "return nullptr;";
    std::set<std::string> seen = {vb::Join(written.owners, ",") + "::" + written.function};
    // Breadth first, a few calls deep: the nearest procedure is the one whose rows the member hands back.
    for (int depth = 0; depth < 5 && !level.empty(); ++depth) {
        std::vector<Place> next;
        for (const auto& place : level) {
            const std::string body = sources_.body(place.owners, place.function);
            const auto before = rows.procedures.size();
            read(place, body, rows);
            const bool found = rows.procedures.size() > before || !rows.built.empty();
            if (found && rows.via.empty()) rows.via = place.via;
            for (auto& p : callsOf(place, body, seen)) next.push_back(std::move(p));
        }
        if (!rows.procedures.empty() || !rows.built.empty()) break;
        level = std::move(next);
    }
    return rows;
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
        const Rows rows = rowsOf(file, className, written);
        const std::string head = "- `" + member + "` returns ";
        const std::string added =
            rows.added.empty() ? "" : "; it adds " + columnList(rows.added) + pageWrites(rows.added);
        if (!rows.built.empty()) {
            const std::string by = rows.via.empty() ? "it builds" : "built by `" + rows.via + "`";
            items.push_back(head + "a recordset " + by + ", with the fields " + columnList(rows.built) + added + ".");
            continue;
        }
        if (rows.procedures.empty()) {
            std::string given;
            for (std::size_t i = 0; i < signature.arguments.size() && i < written.arguments.size(); ++i)
                if (given.empty() && callerType(*signature.arguments[i].type) == "Recordset")
                    given = written.arguments[i];
            if (rows.nothing) items.push_back(head + "Nothing.");
            else if (!given.empty())
                items.push_back(head + "the rows of the recordset it is given (`" + given +
                                "`); its columns are that recordset's.");
            else
                items.push_back(head +
                                "a recordset; its columns are not listed: its code names no procedure that fills it" +
                                added + ".");
            continue;
        }
        const std::string via = rows.via.empty() ? "" : " (through `" + rows.via + "`)";
        for (const auto& procedure : rows.procedures) {
            const auto columns = columnsOf_(procedure);
            const std::string of = head + "the rows of \"" + procedure + "\"" + via;
            if (!columns->failure.empty()) {
                items.push_back(of + ", whose columns it does not give without data (" + columns->failure + ").");
                continue;
            }
            std::string ran;
            for (const auto& value : columns->arguments)
                ran += (ran.empty() ? "" : ", ") + std::string("\"") + vb::CStr(value) + "\"";
            if (!ran.empty()) ran = " (run with a stored row's " + ran + ")";
            items.push_back(of + ran + ": " +
                            (columns->names.empty() ? std::string("no row set") : columnList(columns->names)) + added +
                            ".");
        }
    }
    problems_.resize(problemsBefore);  // the lines already reported them
    if (!codes.empty()) items.push_back("- `" + member + "`: " + vb::Join(codes, "; ") + ".");
    return items;
}

std::string ClassReference::pageWrites(const std::vector<std::string>& added) const {
    std::map<std::string, std::vector<std::string>> byReader;
    for (const auto& column : added)
        if (const auto it = readBack_.find(column); it != readBack_.end()) byReader[it->second].push_back(column);
    std::string text;
    for (const auto& [reader, columns] : byReader)
        text += "; the page writes " + columnList(columns) + " when it hands the rows to `" + reader +
                "`, which reads those";
    return text;
}

std::map<std::string, std::string> ClassReference::readBack(const std::string& file, const std::string& className,
                                                            const DispatchTable& table) const {
    std::map<std::string, std::string> read;
    static const std::regex call(R"re((?:^|[^.>\w])(\w+)\s*\()re");
    for (const auto& member : table.memberNames()) {
        const DispatchTable::Member& thunks = *table.find(member);
        if (!thunks.call || !thunks.callSignature.described()) continue;
        const auto& arguments = thunks.callSignature.arguments;
        if (std::none_of(arguments.begin(), arguments.end(),
                         [](const auto& a) { return callerType(*a.type) == "Recordset"; }))
            continue;
        const auto rows = sources_.entries(file, "method", member, {className});
        if (rows.empty()) continue;
        auto owners = sources_.withBases(className);
        owners.push_back(rows.front().owner);
        std::string body = sources_.body(owners, rows.front().function);
        // The helpers of its class that read the rows for it (UIRcv::readLineEntries).
        const std::string own = body;
        for (auto it = std::sregex_iterator(own.begin(), own.end(), call); it != std::sregex_iterator(); ++it)
            if ((*it)[1] != rows.front().function) body += sources_.body(owners, (*it)[1]);
        for (const auto& name : namesQuoted(body)) read.emplace(name, member);
    }
    return read;
}

std::vector<ListedColumns> listedColumns(const std::string& reference) {
    static const std::regex note(R"re(^- `(\w+)` returns (.*)$)re");
    static const std::regex column(R"re(`(\w+)`)re");
    std::vector<ListedColumns> out;
    std::string progId;
    std::istringstream lines(reference);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("### ")) progId = line.substr(4);
        std::smatch m;
        if (!std::regex_match(line, m, note)) continue;
        // Words in brackets (a code's table, "through" a member, a stored row's values) name no column.
        std::string text;
        int depth = 0;
        for (const char c : m[2].str().substr(0, m[2].str().find("; the page writes"))) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth == 0 && c != ')') text += c;
        }
        std::size_t start = text.find("with the fields ");
        if (start == std::string::npos && text.starts_with("the rows of \"")) start = text.find(": ");
        if (start == std::string::npos) continue;
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), column);
             it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
        if (names.empty()) continue;
        if (out.empty() || out.back().progId != progId || out.back().member != m[1]) out.push_back({progId, m[1], {}});
        out.back().lists.push_back(std::move(names));
    }
    return out;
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
        beginClass(r.file, r.className, table);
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
