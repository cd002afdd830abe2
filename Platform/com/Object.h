// The base of every automation object: reference counted through std::shared_ptr, reachable by
// member name through its dispatch table. Interfaces derive virtually from Object, so one object
// can be asked for any interface it implements.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "Platform/com/ComError.h"
#include "Platform/com/Variant.h"

namespace kx {

class DispatchTable;

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyLet = 4, PropertySet = 8 };

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The members callers may reach by name. Classes override this with their declared table.
    virtual const DispatchTable& dispatchTable() const;
    // Calls a member by name (case-insensitive); an empty name is the default member.
    // Raises 438 for an unknown member, 450 for a wrong argument count, 13 for an unconvertible argument.
    virtual Variant invoke(std::string_view member, InvokeKind kind, VariantList& args);
    // For Each over the object; 438 when it is not a collection.
    virtual VariantList enumerate();
    // The class name that TypeName reports ("Recordset", "KxError").
    virtual std::string typeName() const;
};

namespace object_detail {
// Where a cast to `target` found its interface in objects whose Object part has this virtual table,
// as a distance from that part; null when this thread has not kept it.
const std::ptrdiff_t* keptCast(const void* table, const std::type_info& target);
void keepCast(const void* table, const std::type_info& target, std::ptrdiff_t distance);
}  // namespace object_detail

// dynamic_cast<C*>(object), answered from the thread's earlier casts of objects of the same kind. A
// cast across the interfaces' virtual bases searches the object's whole class hierarchy (over a
// thousand instructions for an executor); its answer depends only on the virtual table of the object's
// Object part, which tells the class apart, even an object's base class under construction (its
// own construction table): so the distance to the interface found is kept by that table. Only
// successes are kept. Relies on the virtual table pointer at the start of Object (the Itanium ABI).
template <class C>
C* castObject(Object* object) {
    if (!object) return nullptr;
    const void* table = *reinterpret_cast<const void* const*>(object);
    if (const std::ptrdiff_t* distance = object_detail::keptCast(table, typeid(C)))
        return reinterpret_cast<C*>(reinterpret_cast<char*>(object) + *distance);
    C* found = dynamic_cast<C*>(object);
    if (found)
        object_detail::keepCast(table, typeid(C), reinterpret_cast<char*>(found) - reinterpret_cast<char*>(object));
    return found;
}

// The checked cast of "Set x = obj" to an interface: 91 for Nothing, 13 when the object lacks it.
template <class I>
std::shared_ptr<I> queryInterface(const ObjectPtr& object) {
    if (!object) raiseVbError(vbErrObjectNotSet);
    I* found = castObject<I>(object.get());
    if (!found) raiseVbError(vbErrTypeMismatch);
    return std::shared_ptr<I>(object, found);
}

// The object held in a Variant, asked for interface I; Nothing gives a null pointer.
template <class I>
std::shared_ptr<I> objectAs(const Variant& value) {
    if (!value.isObject()) raiseVbError(vbErrTypeMismatch);
    if (value.isNothing()) return nullptr;
    return queryInterface<I>(value.rawObject());
}

// Late-bound calls, as script callers write them.
Variant callMember(const ObjectPtr& object, std::string_view member, VariantList args = {});
Variant getProperty(const ObjectPtr& object, std::string_view member, VariantList args = {});
void letProperty(const ObjectPtr& object, std::string_view member, const Variant& value, VariantList args = {});

}  // namespace kx
