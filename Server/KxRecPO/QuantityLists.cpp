/*
 * Three arguments become three parallel lists in two steps. The type of the line numbers picks one
 * Shape, each argument is cut into Entries by that shape, and the lists are handed out only if
 * both quantity lists pair with the lines. No entry's value is read here, so text stays text until
 * the caller converts it.
 */
#include "Server/KxRecPO/QuantityLists.h"

#include <optional>

#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::recpo {
namespace {

enum class Shape { Single, Split, Array };

// One argument's entries and the position of the first.
struct Entries {
    std::int32_t lower = 0;
    VariantList values;
    // Bounds count as well as length: arrays over 0 to 2 and 1 to 3 both hold three entries and
    // still do not pair.
    bool pairsWith(const Entries& other) const { return lower == other.lower && values.size() == other.values.size(); }
};

Entries entriesOf(const Variant& value, Shape shape, const std::string& delimiter) {
    const Variant& v = value.deref();
    // A number stays one entry in every shape: written out as text it would be read back in the user's
    // locale, where 1.5 is no number or another one.
    if (shape == Shape::Single || isNumberEntry(v)) return {0, {v}};
    Entries entries;
    if (shape == Shape::Split) {
        for (const std::string& part : vb::Split(vb::CStr(v), delimiter)) entries.values.push_back(Variant(part));
        return entries;
    }
    // A text beside an array of lines is one entry at position 0, which pairs only with a
    // one-element array starting at 0.
    if (!v.isArray()) return {0, {v}};
    const SafeArray& array = v.array();
    entries.lower = array.lbound();
    for (std::int32_t i = array.lbound(); i <= array.ubound(); ++i) entries.values.push_back(array.at(i));
    return entries;
}

std::optional<Shape> shapeOf(const Variant& lines) {
    switch (lines.vt()) {
        case vtI2:
        case vtI4: return Shape::Single;
        case vtString: return Shape::Split;
        case vtArray | vtI2:
        case vtArray | vtI4:
        case vtArray | vtVariant: return Shape::Array;
        // A Double line number ends here, although a Double is accepted as a quantity.
        default: return std::nullopt;
    }
}

}  // namespace

std::variant<QuantityLists, QuantityLists::Refusal> quantityLists(const Variant& lineNumbers, const Variant& shipped,
                                                                  const Variant& backOrders,
                                                                  const std::string& delimiter) {
    const Variant& lines = lineNumbers.deref();
    // Tested before the shape, which would otherwise report these as a wrong type.
    if (lines.isEmpty() || lines.isNull() || lines.isMissing()) return QuantityLists::Refusal::NoLines;
    const auto shape = shapeOf(lines);
    if (!shape) return QuantityLists::Refusal::WrongType;
    const Entries lineEntries = entriesOf(lines, *shape, delimiter);
    const Entries shippedEntries = entriesOf(shipped, *shape, delimiter);
    const Entries backOrderEntries = entriesOf(backOrders, *shape, delimiter);
    if (!shippedEntries.pairsWith(lineEntries) || !backOrderEntries.pairsWith(lineEntries))
        return QuantityLists::Refusal::Unequal;
    // The lower bounds are dropped once compared; callers index all three lists from 0.
    return QuantityLists{lineEntries.values, shippedEntries.values, backOrderEntries.values};
}

// The same answer keeps a number from being split here and from being parsed as text in
// ReconcileAccess::quantityOf.
bool isNumberEntry(const Variant& entry) {
    switch (entry.deref().vt()) {
        case vtI2:
        case vtI4:
        case vtR4:
        case vtR8:
        case vtCurrency:
        case vtDecimal:
        case vtUI1: return true;
        default: return false;
    }
}

}  // namespace kx::recpo
