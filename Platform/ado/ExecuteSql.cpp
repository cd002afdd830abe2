// The built-in procedure "sp_executesql": a statement with named markers, the declaration of its
// names ("@CommodityID int, @Name nvarchar(50)") and then one value per declared name, in the order
// declared. Values are converted to the declared type's kind, so the server sees the type it compares
// with. The statement is one statement; its rows come back as the result.
#include <cctype>
#include <memory>

#include "Platform/ado/NamedSql.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/TextCache.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

struct Declaration {
    std::string name;
    std::string type;  // the type's first word, lower case
};

using Declarations = std::vector<Declaration>;

// Splits the declaration list at the commas outside parentheses ("decimal(10, 2)").
Declarations readDeclarations(const std::string& text, ProcedureCall& call) {
    std::vector<std::string> items(1);
    int depth = 0;
    for (const char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) items.emplace_back();
        else items.back() += c;
    }
    Declarations declared;
    for (const std::string& raw : items) {
        const std::string item = vb::Trim(raw);
        if (item.empty() && items.size() == 1) break;
        std::size_t end = 1;
        while (end < item.size() && (std::isalnum(static_cast<unsigned char>(item[end])) || item[end] == '_')) ++end;
        if (item.size() < 2 || item[0] != '@' || end == 1) call.raise("Incorrect declaration of parameters: " + item);
        std::string type = vb::LCase(vb::Trim(item.substr(end)));
        type = type.substr(0, type.find_first_of(" (\t"));
        declared.push_back({item.substr(1, end - 1), type});
    }
    return declared;
}

// The catalogue search sends the same few declaration lists again and again: each is read once.
std::shared_ptr<const Declarations> declarations(const std::string& text, ProcedureCall& call) {
    static TextCache<Declarations> lists(256);
    return lists.get(text, [&] { return readDeclarations(text, call); });
}

Variant converted(const Variant& value, const std::string& type) {
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || v.isMissing()) return Variant::null();
    if (type == "int" || type == "integer" || type == "smallint" || type == "tinyint") return Variant(vb::CLng(v));
    if (type == "bit") return Variant(vb::CBool(v));
    if (type.find("char") != std::string::npos || type == "text" || type == "ntext") return Variant(vb::CStr(v));
    if (type.find("date") != std::string::npos) return Variant(vb::CDate(v));
    return v;
}

// @P0 the statement, @P1 the declarations, then the values.
void executeSql(ProcedureCall& call) {
    const std::string statement = vb::CStr(call.arg(0));
    static const auto none = std::make_shared<const Declarations>();
    const auto list = call.argCount() > 1
                          ? declarations(vb::CStr(call.arg(1).deref().isNull() ? Variant("") : call.arg(1)), call)
                          : none;
    const Declarations& declared = *list;
    const std::size_t given = call.argCount() > 2 ? call.argCount() - 2 : 0;
    if (given != declared.size())
        call.raise("The statement declares " + std::to_string(declared.size()) + " parameters but " +
                   std::to_string(given) + " values were supplied.");
    NamedSql::Values values;
    for (std::size_t i = 0; i < declared.size(); ++i)
        values.emplace_back(declared[i].name, converted(call.arg(i + 2), declared[i].type));
    const NamedSql::Bound bound = NamedSql::bind(statement, values, call.session().engine());
    call.returnResultOf(bound.sql, bound.values);
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"sp_executesql",
     executeSql,
     {{"@stmt", adLongVarWChar}, {"@params", adLongVarWChar}},
     "Runs one statement with named parameters: the statement, their declarations, then their values",
     ProcedureAccess::Reads},
});

}  // namespace kx::ado
