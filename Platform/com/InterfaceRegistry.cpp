#include "Platform/com/InterfaceRegistry.h"

#include "Platform/com/VbString.h"

namespace kx {

InterfaceRegistry& InterfaceRegistry::instance() {
    static InterfaceRegistry registry;
    return registry;
}

void InterfaceRegistry::add(std::string_view name, Check check) {
    std::lock_guard lock(mutex_);
    checks_[vb::UCase(name)] = check;
    answers_.clear();
}

// Only an answer from a registered check is kept: a name nobody has registered yet may be registered
// by a library loaded later.
bool InterfaceRegistry::implements(const ObjectPtr& object, std::string_view name) {
    if (!object) return false;
    const Object& asked = *object;
    std::pair<std::type_index, std::string> key{typeid(asked), std::string(name)};
    Check check = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = answers_.find(key); it != answers_.end()) return it->second;
        const auto it = checks_.find(vb::UCase(name));
        if (it != checks_.end()) check = it->second;
    }
    if (!check) return false;
    const bool answer = check(object);
    std::lock_guard lock(mutex_);
    answers_.emplace(std::move(key), answer);
    return answer;
}

}  // namespace kx
