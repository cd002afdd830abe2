#include "Platform/com/Collection.h"

#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"

namespace kx {

KX_REGISTER_CLASS("VBA.Collection", Collection);

namespace {
bool given(const Variant& v) { return !v.isMissing() && !v.isEmpty(); }

bool isNumberKind(const Variant& v) {
    switch (v.valueType()) {
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtR4:
        case vtR8:
        case vtCurrency:
        case vtDecimal:
        case vtBool: return true;
        default: return false;
    }
}
}  // namespace

std::size_t Collection::position(const Variant& index) const {
    const Variant v = vb::valueOf(index);
    if (isNumberKind(v)) {
        const std::int32_t i = vb::CLng(v);
        if (i < 1 || i > Count()) raiseVbError(vbErrSubscriptOutOfRange);
        return static_cast<std::size_t>(i - 1);
    }
    if (!v.isString()) raiseVbError(vbErrTypeMismatch);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].key.empty() && vb::EqualsText(items_[i].key, v.rawString())) return i;
    raiseVbError(vbErrInvalidCall);
}

void Collection::Add(const Variant& item, const Variant& key, const Variant& before, const Variant& after) {
    std::string k;
    if (given(key)) {
        k = vb::CStr(key);
        if (Exists(k)) raiseVbError(vbErrDuplicateKey);
    }
    if (given(before) && given(after)) raiseVbError(vbErrInvalidCall);
    std::size_t at = items_.size();
    try {
        if (given(before)) at = position(before);
        if (given(after)) at = position(after) + 1;
    } catch (const ComError&) {
        raiseVbError(vbErrInvalidCall);
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Entry{item.deref(), k});
    if (k.empty()) return;
    if (ascii::isAscii(k)) asciiKeys_.insert(ascii::upper(k));
    else ++otherKeys_;
}

void Collection::forgetKey(const std::string& key) {
    if (key.empty()) return;
    if (ascii::isAscii(key)) asciiKeys_.erase(ascii::upper(key));
    else --otherKeys_;
}

Variant Collection::Item(const Variant& index) const { return items_[position(index)].value; }

void Collection::Remove(const Variant& index) {
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(position(index));
    forgetKey(at->key);
    items_.erase(at);
}

bool Collection::Exists(const std::string& key) const {
    // Two ASCII keys are equal when their upper cases are; an ASCII key may still equal another one.
    const bool ascii = ascii::isAscii(key);
    if (ascii && asciiKeys_.contains(ascii::upper(key))) return true;
    if (ascii && otherKeys_ == 0) return false;
    for (const auto& e : items_)
        if (!e.key.empty() && (!ascii || !ascii::isAscii(e.key)) && vb::EqualsText(e.key, key)) return true;
    return false;
}

VariantList Collection::enumerate() {
    VariantList out;
    for (const auto& e : items_) out.push_back(e.value);
    return out;
}

const DispatchTable& Collection::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Collection>()
            .method("Add", &Collection::Add, {Variant::missing(), Variant::missing(), Variant::missing()})
            .get("Count", &Collection::Count)
            .method("Item", &Collection::Item)
            .method("Remove", &Collection::Remove)
            .defaultMember("Item")
            .build();
    return table;
}

}  // namespace kx
