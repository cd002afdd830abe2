#include "Server/KxPOResDeserializer/ResponseRecord.h"

#include <algorithm>

#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::poresponse {
namespace {

bool isEmptyValue(const Variant& v) { return v.isEmpty() || (v.isString() && v.rawString().empty()); }

}  // namespace

ResponseRecord::ResponseRecord(const std::vector<ResponseProperty>& properties)
    : properties_(properties), values_(properties.size()) {}

std::size_t ResponseRecord::indexOf(const std::string& name) const {
    const auto found = std::find_if(properties_.begin(), properties_.end(),
                                    [&](const ResponseProperty& p) { return vb::EqualsText(p.name, name); });
    if (found == properties_.end()) raiseVbError(vbErrMemberNotSupported);
    return static_cast<std::size_t>(found - properties_.begin());
}

Variant ResponseRecord::get(const std::string& name) const {
    const std::size_t i = indexOf(name);
    const Variant& held = values_[i];
    const WhenEmpty rule = properties_[i].whenEmpty;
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

void ResponseRecord::let(const std::string& name, const Variant& value) { values_[indexOf(name)] = value.deref(); }

DispatchTable ResponseRecord::propertyMembers(const std::vector<ResponseProperty>& properties) {
    DispatchTable table;
    for (const ResponseProperty& p : properties) {
        const std::string name = p.name;
        const auto store = [name](Object& self, VariantList& args) {
            if (args.size() != 1) raiseVbError(vbErrWrongArgumentCount);
            dynamic_cast<ResponseRecord&>(self).let(name, args[0]);
            return Variant();
        };
        table.add(InvokeKind::PropertyLet, name, store);
        table.add(InvokeKind::PropertySet, name, store);
        table.add(InvokeKind::PropertyGet, name, [name](Object& self, VariantList& args) {
            if (!args.empty()) raiseVbError(vbErrWrongArgumentCount);
            return dynamic_cast<ResponseRecord&>(self).get(name);
        });
    }
    return table;
}

}  // namespace kx::poresponse
