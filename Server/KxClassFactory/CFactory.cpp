#include "Server/KxClassFactory/CFactory.h"

#include <mutex>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Platform/com/ThreadKept.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Registry.h"
#include "Platform/win/RegistryDocument.h"
#include "Server/KxClassFactory/OwnComponents.h"

namespace kx::classfactory {
namespace {

// The source of the errors the factory raises itself, as the runtime names its project.
constexpr const char* kSource = "KxClassFactory03";
constexpr const char* kExtensionsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\";

// A replacement is named by plain string values only; any other type or an absent value counts as
// empty, and the text ends at its first NUL as the platform's C string does.
std::string stringOf(const win::RegValue& value) {
    if (value.type != win::RegType::String) return "";
    return value.text.substr(0, value.text.find('\0'));
}

// The ProgID a class's replacement names in one version of the store: the component's key's default
// value as prefix and the class's value as name; either empty (or not a string) means the class's own.
std::string replacementIn(const win::RegistryDocument& doc, const std::string& keyPath, const std::string& className,
                          const std::string& standardProgId) {
    const win::RegistryDocument::Key* key = doc.find(keyPath);
    if (!key) return standardProgId;
    const auto valueOf = [&](std::string_view name) {
        const win::RegValue* value = key->find(name);
        return value ? stringOf(*value) : std::string();
    };
    const std::string prefix = valueOf(""), name = valueOf(className);
    return prefix.empty() || name.empty() ? standardProgId : prefix + "." + name;
}

// The answers this thread worked out from one version of the store, by the class named: a version
// stands for a whole facade call (and its document object stays the same while it stands), so the
// second and later creations of a class in it need no look-up. Holding the document keeps its address
// from naming another version.
struct Answers {
    std::shared_ptr<const win::RegistryDocument> doc;
    std::unordered_map<const void*, std::string> progIds;
};

// The class this thread last found to implement a kept class's standard interface, by the class named.
// Whether a class implements an interface holds for the life of the process, whatever the store says,
// and only a yes is kept: a no may come from an interface whose library has not registered it yet.
struct Implementers {
    std::unordered_map<const void*, const std::type_info*> byNamed;
};

}  // namespace

KX_REGISTER_CLASS("KxClassFactory03.CFactory", CFactory);
// Callers may also create the factory by its class identifier.
[[maybe_unused]] static const bool kxRegisteredByClassId = registerClass<CFactory>(kCFactoryClassId);

ObjectPtr CFactory::KxCreateObject(const std::string& strProgID, const Variant&) {
    const auto named = namedBy(strProgID);
    if (!named->own) return createObject(strProgID);
    try {
        return CreateComponentObject(*named, false);
    } catch (const ComError& e) {
        // The registry names the ProgID it was asked for, which the split upper-cased: show the caller's.
        if (e.number() != vbErrCannotCreateObject || !vb::EqualsText(e.source(), strProgID)) throw;
        throw ComError(e.number(), strProgID, e.description());
    }
}

ObjectPtr CFactory::TryCreateObject(const std::string& strProgID) {
    const auto named = namedBy(strProgID);
    if (!named->own) return ClassRegistry::instance().tryCreate(strProgID);
    return CreateComponentObject(*named, true);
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
    if (named->own) {
        named->standardInterface = OwnComponents::standardInterface(named->component, named->className);
        named->extensionKey = win::RegistryDocument::normalizePath(kExtensionsKey + named->component);
        named->standardProgId = named->component + "03." + named->className;
    }
    std::lock_guard lock(mutex);
    if (known.size() < kMostKept) named->kept = known.try_emplace(progId, named).second;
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
// fails the call rather than quietly giving the standard class. mayLack: none where no class serves the
// ProgID to create, instead of 429.
ObjectPtr CFactory::CreateComponentObject(const Named& named, bool mayLack) {
    auto& classes = ClassRegistry::instance();
    const std::string progId = progIdToCreate(named);
    ObjectPtr object = mayLack ? classes.tryCreate(progId) : classes.create(progId);
    if (object || !mayLack) checkStandardInterface(named, object);  // a miss has no object to check
    return object;
}

// The interface is the one of the class the caller named, not of the replacement's class.
void CFactory::checkStandardInterface(const Named& named, const ObjectPtr& object) {
    if (named.standardInterface.empty()) return;
    Implementers* seen = named.kept && object ? threadKept<Implementers>() : nullptr;
    const std::type_info* type = object ? &typeid(*object) : nullptr;
    if (seen) {
        if (const auto it = seen->byNamed.find(&named); it != seen->byNamed.end() && it->second == type) return;
    }
    if (!InterfaceRegistry::instance().implements(object, named.standardInterface))
        raiseVbError(vbErrTypeMismatch, kSource);
    if (seen) seen->byNamed.insert_or_assign(&named, type);
}

// The store as it is now (inside a read scope, as the scope first saw it); a failing read counts as no
// replacement.
std::string CFactory::progIdToCreate(const Named& named) {
    std::shared_ptr<const win::RegistryDocument> doc;
    try {
        doc = win::installationDocument();
    } catch (const std::exception&) {
        return named.standardProgId;
    }
    Answers* memo = named.kept ? threadKept<Answers>() : nullptr;
    if (!memo) return replacementIn(*doc, named.extensionKey, named.className, named.standardProgId);
    if (memo->doc != doc) {
        memo->progIds.clear();
        memo->doc = doc;
    }
    const auto [it, added] = memo->progIds.try_emplace(&named);
    if (added) it->second = replacementIn(*doc, named.extensionKey, named.className, named.standardProgId);
    return it->second;
}

const DispatchTable& CFactory::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<CFactory>().method("KxCreateObject", &CFactory::KxCreateObject, {Variant::missing()}).build();
    return table;
}

}  // namespace kx::classfactory
