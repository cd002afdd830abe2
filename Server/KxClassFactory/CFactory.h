// The object factory: creates every object of the system by ProgID, and lets an installation replace
// any listed class of the eleven own components through the registry without any caller changing.
// It keeps nothing but what each ProgID's text names (its component, class and standard interface):
// every creation reads the registry afresh.
#pragma once
#include <memory>
#include <string>

#include "Server/References/KxClassFactory03.h"

namespace kx::classfactory {

class CFactory : public ICFactory {
public:
    ObjectPtr KxCreateObject(const std::string& strProgID, const Variant& strEBOID = Variant::missing()) override;
    ObjectPtr TryCreateObject(const std::string& strProgID) override;

    const DispatchTable& dispatchTable() const override;

private:
    // What a ProgID's text names: whether its component is one of the own components, and then the
    // upper-cased component and class and the class's standard interface.
    struct Named {
        bool own = false;
        std::string component, className, standardInterface;
        std::string extensionKey;    // the component's key of replacements, in the registry's own form
        std::string standardProgId;  // the class's own ProgID: "<COMPONENT>03.<CLASS>"
        bool kept = false;           // kept for the process's life, so its address names it
    };
    static std::shared_ptr<const Named> namedBy(const std::string& progId);
    static void SplitProgID(const std::string& progId, std::string& component, std::string& className);
    static ObjectPtr CreateComponentObject(const Named& named, bool mayLack);
    static void checkStandardInterface(const Named& named, const ObjectPtr& object);
    static std::string progIdToCreate(const Named& named);
};

}  // namespace kx::classfactory
