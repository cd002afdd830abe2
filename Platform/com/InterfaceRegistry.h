// Standard interfaces by name, so that the factory can ask a created object for the interface of
// the class a caller requested without knowing the interfaces' C++ types, which live in the
// components' headers. Each header under Server/References registers its interfaces with
// KX_REGISTER_INTERFACE next to their declarations: any library that implements or calls an
// interface has registered it by the time one of its objects exists. A name nobody registered is
// an interface no object has.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "Platform/com/Object.h"

namespace kx {

class InterfaceRegistry {
public:
    using Check = bool (*)(const ObjectPtr& object);

    static InterfaceRegistry& instance();

    void add(std::string_view name, Check check);
    // Whether the object implements the interface registered under name (matched without regard to case).
    bool implements(const ObjectPtr& object, std::string_view name);

private:
    InterfaceRegistry() = default;

    std::mutex mutex_;
    std::map<std::string, Check> checks_;  // key: upper-cased name
    // The answers given so far, by the object's class and the name as asked: a class implements an
    // interface or not for the life of the process, and the factory asks the same few all the time.
    std::map<std::pair<std::type_index, std::string>, bool> answers_;
};

template <class I>
bool registerInterface(std::string_view name) {
    InterfaceRegistry::instance().add(
        name, [](const ObjectPtr& object) { return std::dynamic_pointer_cast<I>(object) != nullptr; });
    return true;
}

}  // namespace kx

// Registers an interface under its own name; use once in its header, after the declaration.
#define KX_REGISTER_INTERFACE(Interface) \
    inline const bool kxInterfaceRegistered_##Interface = ::kx::registerInterface<Interface>(#Interface)
