#include "Platform/com/Dispatch.h"

#include "Platform/com/VbString.h"

namespace kx {

namespace {

// 438 for a member asked for in a form it lacks, naming the class, the member and the form it has: the
// standard text alone reads as though the member were missing.
[[noreturn]] void raiseOtherForm(const Object& self, const DispatchTable::Member& m, InvokeKind kind) {
    const bool reading = kind == InvokeKind::Method || kind == InvokeKind::PropertyGet;
    const char* form = reading ? (m.let ? "can only be written" : "can only be written, with Set")
                               : (m.get ? "can only be read" : "is a method");
    raiseError(vbErrMemberNotSupported, "",
               vbErrorText(vbErrMemberNotSupported) + ": '" + self.typeName() + "." + m.name + "' " + form);
}

// 438 for the default value of an object whose class has none: what "x = object" without Set asks for.
[[noreturn]] void raiseNoDefault(const Object& self) {
    raiseError(vbErrMemberNotSupported, "",
               vbErrorText(vbErrMemberNotSupported) + ": '" + self.typeName() +
                   "' has no default value (an object is assigned with Set)");
}

}  // namespace

const DispatchTable::Member* DispatchTable::find(std::string_view name) const {
    for (const auto& m : members_)
        if (vb::EqualsText(m.name, name)) return &m;
    return nullptr;
}

std::vector<std::string> DispatchTable::memberNames() const {
    std::vector<std::string> names;
    for (const auto& m : members_) names.push_back(m.name);
    return names;
}

const Signature& DispatchTable::Member::signature(InvokeKind kind) const {
    switch (kind) {
        case InvokeKind::PropertyGet: return getSignature;
        case InvokeKind::PropertyLet: return letSignature;
        case InvokeKind::PropertySet: return setSignature;
        default: return callSignature;
    }
}

void DispatchTable::add(InvokeKind kind, const std::string& name, Thunk thunk, Signature signature) {
    Member* member = const_cast<Member*>(find(name));
    if (!member) {
        members_.push_back(Member{name, {}, {}, {}, {}, {}, {}, {}, {}});
        member = &members_.back();
    }
    switch (kind) {
        case InvokeKind::Method: member->call = std::move(thunk), member->callSignature = std::move(signature); break;
        case InvokeKind::PropertyGet:
            member->get = std::move(thunk), member->getSignature = std::move(signature);
            break;
        case InvokeKind::PropertyLet:
            member->let = std::move(thunk), member->letSignature = std::move(signature);
            break;
        case InvokeKind::PropertySet:
            member->set = std::move(thunk), member->setSignature = std::move(signature);
            break;
    }
}

void DispatchTable::merge(const DispatchTable& base) {
    for (const auto& m : base.members_) {
        if (m.get) add(InvokeKind::PropertyGet, m.name, m.get, m.getSignature);
        if (m.let) add(InvokeKind::PropertyLet, m.name, m.let, m.letSignature);
        if (m.set) add(InvokeKind::PropertySet, m.name, m.set, m.setSignature);
        if (m.call) add(InvokeKind::Method, m.name, m.call, m.callSignature);
    }
    if (defaultMember_.empty()) defaultMember_ = base.defaultMember_;
}

Variant DispatchTable::invoke(Object& self, std::string_view name, InvokeKind kind, VariantList& args) const {
    if (name.empty()) {
        if (defaultMember_.empty()) raiseNoDefault(self);
        name = defaultMember_;
    }
    const Member* m = find(name);
    if (!m) raiseVbError(vbErrMemberNotSupported);
    // As the automation binder does: a method may be read as a property and a property called as a
    // method; an object assignment falls back to a value assignment and back.
    const Thunk* order[2] = {nullptr, nullptr};
    switch (kind) {
        case InvokeKind::Method: order[0] = &m->call, order[1] = &m->get; break;
        case InvokeKind::PropertyGet: order[0] = &m->get, order[1] = &m->call; break;
        case InvokeKind::PropertyLet: order[0] = &m->let, order[1] = &m->set; break;
        case InvokeKind::PropertySet: order[0] = &m->set, order[1] = &m->let; break;
    }
    for (const Thunk* t : order)
        if (*t) return (*t)(self, args);
    raiseOtherForm(self, *m, kind);
}

}  // namespace kx
