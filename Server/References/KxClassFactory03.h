// The interface of the object factory ("KxClassFactory03.CFactory"), the one road by which
// components create each other's objects. (The platform's name for it, _CFactory, is reserved in
// C++, hence ICFactory.)
//
// For a listed class of an own component ("KxUtility03.KxError") the factory hands the object out
// only when it implements the class's standard interface (IKxError), which it finds by name: each
// component's header here registers its standard interfaces, after declaring them, with
//     KX_REGISTER_INTERFACE(IKxError);
// (from Platform/com/InterfaceRegistry.h). An interface nobody registered is one no object has: error 13.
#pragma once
#include <string>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Object.h"

namespace kx {

// The factory's class identifier, under which it can be created as well as by its ProgID.
inline constexpr const char* kCFactoryClassId = "{F26936FF-C930-11D3-90F4-18FD119CC3E9}";

class ICFactory : public virtual Object {
public:
    // Creates strProgID, or the extension class registered to replace it; strEBOID is accepted
    // and ignored. Raises 5 for a ProgID without a usable dot, 13 when a listed class's object
    // lacks its standard interface, and any creation error unchanged.
    virtual ObjectPtr KxCreateObject(const std::string& strProgID, const Variant& strEBOID = Variant::missing()) = 0;
    // As KxCreateObject, but no object where KxCreateObject raises 429 because no class serves the
    // ProgID to create: for a look-up that tries a class the installation may lack (a per-locale
    // language server) and goes on without it. Not a member scripts see.
    virtual ObjectPtr TryCreateObject(const std::string& strProgID) = 0;
};

// The factory: the one object that components create straight from the class registry.
inline std::shared_ptr<ICFactory> objectFactory() {
    return queryInterface<ICFactory>(createObject("KxClassFactory03.CFactory"));
}

// An object of any component, created through the factory and held through interface I.
template <class I>
std::shared_ptr<I> createThroughFactory(const std::string& progId) {
    return queryInterface<I>(objectFactory()->KxCreateObject(progId));
}

}  // namespace kx
