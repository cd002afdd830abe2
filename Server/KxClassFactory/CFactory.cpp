#include "Server/KxClassFactory/CFactory.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Registry.h"
#include "Server/KxClassFactory/InterfaceRegistry.h"
#include "Server/KxClassFactory/OwnComponents.h"

namespace kx::classfactory {
namespace {

// The source of the errors the factory raises itself, as the runtime names its project.
constexpr const char* kSource = "KxClassFactory03";
constexpr const char* kExtensionsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\";

// A replacement is named by plain string values only; any other type or an absent value counts as
// empty, and the text ends at its first NUL as the platform's C string does.
std::string stringOf(const std::optional<win::RegValue>& value) {
    if (!value || value->type != win::RegType::String) return "";
    return value->text.substr(0, value->text.find('\0'));
}

// The component's replacement prefix (the key's default value) and the class's replacement name, read
// from one version of the store; a failing read counts as no replacement.
std::pair<std::string, std::string> replacementOf(const std::string& keyPath, const std::string& className) {
    try {
        const auto values = win::Registry().read(keyPath, {"", className});
        return {stringOf(values[0]), stringOf(values[1])};
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

KX_REGISTER_CLASS("KxClassFactory03.CFactory", CFactory);
// Callers may also create the factory by its class identifier.
[[maybe_unused]] static const bool kxRegisteredByClassId = registerClass<CFactory>(kCFactoryClassId);

ObjectPtr CFactory::KxCreateObject(const std::string& strProgID, const Variant&) {
    const auto named = namedBy(strProgID);
    if (!named->own) return createObject(strProgID);
    try {
        return CreateComponentObject(*named);
    } catch (const ComError& e) {
        // The registry names the ProgID it was asked for, which the split upper-cased: show the caller's.
        if (e.number() != vbErrCannotCreateObject || !vb::EqualsText(e.source(), strProgID)) throw;
        throw ComError(e.number(), strProgID, e.description());
    }
}

// The same few ProgIDs are asked for all the time, and what a text names never changes: each distinct
// text is worked out once (up to a bound, past which a text is worked out on every call). A text that
// is no ProgID raises every time and is not kept.
std::shared_ptr<const CFactory::Named> CFactory::namedBy(const std::string& progId) {
    // Never destroyed: objects destroyed at exit may still create others.
    static auto& mutex = *new std::mutex;
    static auto& known = *new std::unordered_map<std::string, std::shared_ptr<const Named>>;
    constexpr std::size_t kMostKept = 4096;
    {
        std::lock_guard lock(mutex);
        if (const auto it = known.find(progId); it != known.end()) return it->second;
    }
    auto named = std::make_shared<Named>();
    SplitProgID(progId, named->component, named->className);
    named->own = OwnComponents::contains(named->component);
    if (named->own) named->standardInterface = OwnComponents::standardInterface(named->component, named->className);
    std::lock_guard lock(mutex);
    if (known.size() < kMostKept) known.try_emplace(progId, named);
    return named;
}

// "KxReq03.Requisition" -> KXREQ, REQUISITION: the component is what stands before the first dot less
// the two characters of the release suffix, whatever they are; the class is all after that dot.
void CFactory::SplitProgID(const std::string& progId, std::string& component, std::string& className) {
    const auto dot = progId.find('.');
    if (dot == std::string::npos || dot < 2) raiseVbError(vbErrInvalidCall, kSource);
    component = vb::UCase(progId.substr(0, dot - 2));
    className = vb::UCase(progId.substr(dot + 1));
}

// No fallback: a registered replacement that cannot be created or lacks the standard interface
// fails the call rather than quietly giving the standard class.
ObjectPtr CFactory::CreateComponentObject(const Named& named) {
    auto [prefix, name] = replacementOf(kExtensionsKey + named.component, named.className);
    if (prefix.empty() || name.empty()) {
        prefix = named.component + "03";
        name = named.className;
    }
    ObjectPtr object = createObject(prefix + "." + name);
    // The interface is the one of the class the caller named, not of the replacement's class.
    if (!named.standardInterface.empty() && !InterfaceRegistry::instance().implements(object, named.standardInterface))
        raiseVbError(vbErrTypeMismatch, kSource);
    return object;
}

const DispatchTable& CFactory::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<CFactory>().method("KxCreateObject", &CFactory::KxCreateObject, {Variant::missing()}).build();
    return table;
}

}  // namespace kx::classfactory
