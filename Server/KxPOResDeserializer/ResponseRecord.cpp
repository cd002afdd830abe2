/*
 * Stores one Variant for each entry of a property table and applies the entry's rule only on
 * reading, so the stored value stays as written. Access by name finds the place first and then
 * shares getAt and letAt with access by place and with the dispatch members. The table is held by
 * reference and has to outlive the record.
 */
#include "Server/KxPOResDeserializer/ResponseRecord.h"

#include <algorithm>

#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::poresdeserializer {
namespace {

// A text of blanks does not count as empty, so a Zero property gives it back as it stands.
bool isEmptyValue(const Variant& v) { return v.isEmpty() || (v.isString() && v.rawString().empty()); }

}  // namespace

ResponseRecord::ResponseRecord(const std::vector<ResponseProperty>& properties)
    : properties_(properties), values_(properties.size()) {}

std::size_t ResponseRecord::placeOf(const std::vector<ResponseProperty>& properties, std::string_view name) {
    const auto found = std::find_if(properties.begin(), properties.end(),
                                    [&](const ResponseProperty& p) { return vb::EqualsText(p.name, name); });
    if (found == properties.end()) raiseVbError(vbErrMemberNotSupported);
    return static_cast<std::size_t>(found - properties.begin());
}

Variant ResponseRecord::get(const std::string& name) const { return getAt(placeOf(properties_, name)); }

void ResponseRecord::let(const std::string& name, const Variant& value) { letAt(placeOf(properties_, name), value); }

Variant ResponseRecord::getAt(std::size_t i) const {
    const Variant& held = values_[i];
    const WhenEmpty rule = properties_[i].whenEmpty;
    // Comes before the test for empty, so an unset value leaves here as Empty and gets no
    // substitute.
    if (rule == WhenEmpty::Stored) return held;
    if (isEmptyValue(held)) {
        switch (rule) {
            case WhenEmpty::Zero:
            case WhenEmpty::Number: return Variant(std::int16_t{0});
            case WhenEmpty::NoObject: return Variant::nothing();
            default: return Variant(std::string());
        }
    }
    if (rule == WhenEmpty::Trimmed) return Variant(vb::Trim(vb::CStr(held)));
    if (rule == WhenEmpty::Number) return Variant(vb::Val(vb::CStr(held)));
    return held;
}

void ResponseRecord::letAt(std::size_t i, Variant value) {
    // A by-reference Variant points at the caller's variable; storing what it points to keeps
    // later changes there out of the record.
    values_[i] = value.isByRef() ? value.deref() : std::move(value);
}

DispatchTable ResponseRecord::propertyMembers(const std::vector<ResponseProperty>& properties) {
    DispatchTable table;
    for (std::size_t place = 0; place < properties.size(); ++place) {
        // The members carry the place, not the name, so this table fits only records built from
        // the same property list.
        const auto store = [place](Object& self, VariantList& args) {
            if (args.size() != 1) raiseVbError(vbErrWrongArgumentCount);
            dynamic_cast<ResponseRecord&>(self).letAt(place, args[0]);
            return Variant();
        };
        table.add(InvokeKind::PropertyLet, properties[place].name, store, Signature::property<Variant>(true));
        table.add(InvokeKind::PropertySet, properties[place].name, store, Signature::property<Variant>(true));
        table.add(
            InvokeKind::PropertyGet, properties[place].name,
            [place](Object& self, VariantList& args) {
                if (!args.empty()) raiseVbError(vbErrWrongArgumentCount);
                return dynamic_cast<ResponseRecord&>(self).getAt(place);
            },
            Signature::property<Variant>(false));
    }
    return table;
}

}  // namespace kx::poresdeserializer
