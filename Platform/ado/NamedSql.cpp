#include "Platform/ado/NamedSql.h"

#include <memory>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/NameMatch.h"
#include "Platform/ado/SqlText.h"
#include "Platform/ado/TextCache.h"

namespace kx::ado {
namespace {

std::string_view bare(std::string_view name) { return name.starts_with('@') ? name.substr(1) : name; }

// What reading a text yields; the same for every call of the same text.
struct Shape {
    int statements = 0;
    int positional = 0;
    std::string sql;  // with "?" markers
    std::vector<std::string> names;
    bool asciiNames = true;  // every name ASCII: matched by the fast rule
};

Shape readShape(std::string_view sql) {
    Shape shape;
    shape.statements = SqlText::statementCount(sql);
    SqlText::numberedMarkers(sql, shape.positional);
    shape.sql = SqlText::namedMarkers(sql, shape.names);
    NameMatch names;
    for (const std::string& name : shape.names) names.admit(name);
    shape.asciiNames = names.allAscii();
    return shape;
}

std::shared_ptr<const Shape> shapeOf(std::string_view sql) {
    static TextCache<Shape> shapes(512);
    return shapes.get(sql, [sql] { return readShape(sql); });
}

}  // namespace

NamedSql::Bound NamedSql::bind(std::string_view sql, const Values& values, const std::string& source) {
    const auto shape = shapeOf(sql);
    const int statements = shape->statements;
    if (statements != 1)
        raiseProviderError(kProviderCommandError, source,
                           statements == 0 ? "The command text holds no statement."
                                           : "The command text holds more than one statement.");
    if (shape->positional > 0)
        raiseProviderError(kProviderCommandError, source, "A statement with named markers cannot also use \"?\".");
    std::vector<std::string_view> declared;
    declared.reserve(values.size());
    NameMatch same(shape->asciiNames);
    for (const auto& value : values) {
        declared.push_back(bare(value.first));
        same.admit(declared.back());
    }
    for (std::size_t i = 0; i < declared.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (same(declared[i], declared[j]))
                raiseProviderError(kProviderCommandError, source,
                                   "The name @" + std::string(declared[i]) + " is declared more than once.");
    Bound bound{shape->sql, {}};
    bound.values.reserve(shape->names.size());
    for (const std::string& name : shape->names) {
        const Variant* value = nullptr;
        for (std::size_t i = 0; i < declared.size(); ++i)
            if (same(declared[i], name)) value = &values[i].second;
        if (!value) raiseProviderError(kProviderCommandError, source, "Must declare the variable '@" + name + "'.");
        bound.values.push_back(*value);
    }
    return bound;
}

}  // namespace kx::ado
