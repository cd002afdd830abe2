#include "Platform/com/Object.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "Platform/com/Dispatch.h"

namespace kx {
namespace object_detail {
namespace {

// A thread's kept casts, one place for each table and target (a later pair of the same place
// replaces the one there): plain data, so it needs no guard and outlives nothing.
struct KeptCast {
    const void* table;
    const std::type_info* target;
    std::ptrdiff_t distance;
};
constexpr std::size_t kKeptCasts = 256;
thread_local KeptCast keptCasts[kKeptCasts];

std::size_t placeOf(const void* table, const std::type_info& target) {
    const auto key = reinterpret_cast<std::uintptr_t>(table) ^ (reinterpret_cast<std::uintptr_t>(&target) >> 4);
    return (key ^ (key >> 9) ^ (key >> 17)) % kKeptCasts;
}

}  // namespace

const std::ptrdiff_t* keptCast(const void* table, const std::type_info& target) {
    const KeptCast& kept = keptCasts[placeOf(table, target)];
    return kept.table == table && kept.target == &target ? &kept.distance : nullptr;
}

void keepCast(const void* table, const std::type_info& target, std::ptrdiff_t distance) {
    keptCasts[placeOf(table, target)] = KeptCast{table, &target, distance};
}

}  // namespace object_detail

const DispatchTable& Object::dispatchTable() const {
    static const DispatchTable empty;
    return empty;
}

Variant Object::invoke(std::string_view member, InvokeKind kind, VariantList& args) {
    return dispatchTable().invoke(*this, member, kind, args);
}

VariantList Object::enumerate() { raiseVbError(vbErrMemberNotSupported); }

std::string Object::typeName() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Variant callMember(const ObjectPtr& object, std::string_view member, VariantList args) {
    if (!object) raiseVbError(vbErrObjectNotSet);
    return object->invoke(member, InvokeKind::Method, args);
}

Variant getProperty(const ObjectPtr& object, std::string_view member, VariantList args) {
    if (!object) raiseVbError(vbErrObjectNotSet);
    return object->invoke(member, InvokeKind::PropertyGet, args);
}

void letProperty(const ObjectPtr& object, std::string_view member, const Variant& value, VariantList args) {
    if (!object) raiseVbError(vbErrObjectNotSet);
    args.push_back(value);
    object->invoke(member, value.isObject() ? InvokeKind::PropertySet : InvokeKind::PropertyLet, args);
}

}  // namespace kx
