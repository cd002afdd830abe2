// What the order-response header and line records have in common: every property is a Variant with a
// Let (a copy of the value), a Set (an object reference) and a Get that substitutes a value of its own
// while the property is empty (never set, or set to the empty text). The records do nothing else: no
// DLLName, Error, Success or IsDirty. The intake and the processing read them by name, so the names,
// misspellings included (TotallineItems, SuppplierNote), are the interface.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

namespace kx::poresdeserializer {

// What a Get returns while its property is empty, or how it reads a stored value.
enum class WhenEmpty {
    Stored,    // the stored value, whatever it is
    Text,      // ""
    Zero,      // the 16-bit 0
    NoObject,  // an object reference to nothing
    Trimmed,   // "", and a stored text without leading and trailing blanks
    Number,    // 0, and a stored text read as a number (leading digits, as Val reads them)
};

struct ResponseProperty {
    std::string name;
    WhenEmpty whenEmpty;
};

class ResponseRecord : public virtual Object {
public:
    // The value as the property's Get gives it.
    Variant get(const std::string& name) const;
    // Let and Set both store the value given (Set an object reference).
    void let(const std::string& name, const Variant& value);
    // The same by the property's place in its class's table (see placeOf), for a reader that fills many
    // records: no name is looked up per value.
    Variant getAt(std::size_t place) const;
    void letAt(std::size_t place, Variant value);
    // The place of a property in a table; 438 when the table has no such name.
    static std::size_t placeOf(const std::vector<ResponseProperty>& properties, std::string_view name);

protected:
    explicit ResponseRecord(const std::vector<ResponseProperty>& properties);
    // Get, Let and Set of every property, in the table's order.
    static DispatchTable propertyMembers(const std::vector<ResponseProperty>& properties);

private:
    const std::vector<ResponseProperty>& properties_;
    std::vector<Variant> values_;
};

}  // namespace kx::poresdeserializer
