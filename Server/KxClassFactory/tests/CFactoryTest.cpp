#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include "Platform/com/ClassRegistry.h"
#include "Platform/win/Registry.h"
#include "Server/KxClassFactory/CFactory.h"
#include "Server/KxClassFactory/OwnComponents.h"
#include "Server/KxClassFactory/tests/FakeInterfaces.h"
#include "Testing/TempHome.h"

namespace kx::factorytest {
using classfactory::OwnComponents;
namespace {

class KxError : public IKxError {};
class POReceipt : public IReceipt {};
class WrongReceipt : public IPOReceipt {};
class ARPO : public IARPO {};
class Vendor : public Object {};
class Borg : public Object {};  // lacks its standard interface IBorg
class Other : public Object {};

KX_REGISTER_CLASS("KxReq03.Requisition", Requisition);
KX_REGISTER_CLASS("KxUtility03.KxError", KxError);
KX_REGISTER_CLASS("KxRcv03.POReceipt", POReceipt);
KX_REGISTER_CLASS("ExtRcv05.WrongReceipt", WrongReceipt);
KX_REGISTER_CLASS("KxReport03.AR_PO", ARPO);
KX_REGISTER_CLASS("KxCom03.Vendor", Vendor);
KX_REGISTER_CLASS("KxCom03.Borg", Borg);
KX_REGISTER_CLASS("KxRcv03.Other", Other);
// ProgIDs of other components, each served by a plain class.
[[maybe_unused]] const bool registeredOthers = registerClass<Other>("KxUI03.UISession") &&
                                               registerClass<Other>("Kx.Borg") &&
                                               registerClass<Other>("KxOvLang_en_US03.Resource");

const std::string kExtensions = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Extensions\\";

template <class T>
bool is(const ObjectPtr& object) {
    return std::dynamic_pointer_cast<T>(object) != nullptr;
}

std::string makerOf(const ObjectPtr& object) {
    const auto requisition = std::dynamic_pointer_cast<IRequisition>(object);
    return requisition ? requisition->Maker() : "";
}

class CFactoryTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        setenv("KX_LIB_PATH", KX_TEST_EXTENSIONS_DIR, 1);
    }
    void TearDown() override {
        unsetenv("KX_LIB_PATH");
        TempHome::TearDown();
    }

    // The error a creation raises, 0 when it succeeds; the object, if any, goes to `created`.
    // TryCreateObject is asked the same and answers alike: no object where KxCreateObject raises 429,
    // the same error or the same class otherwise.
    ComError create(const std::string& progId, ObjectPtr* created = nullptr) {
        ObjectPtr object, tried;
        const ComError error = raisedBy([&] { object = factory_->KxCreateObject(progId); });
        const ComError tryError = raisedBy([&] { tried = factory_->TryCreateObject(progId); });
        if (error.number() == vbErrCannotCreateObject) {
            EXPECT_EQ(tryError.number(), 0) << progId;
            EXPECT_EQ(tried, nullptr) << progId;
        } else {
            EXPECT_EQ(tryError.number(), error.number()) << progId;
            EXPECT_EQ(tried ? typeid(*tried).name() : std::string(), object ? typeid(*object).name() : std::string())
                << progId;
        }
        if (created) *created = object;
        return error;
    }

    static ComError raisedBy(const std::function<void()>& creation) {
        try {
            creation();
        } catch (const ComError& e) {
            return e;
        }
        return ComError(0, "", "");
    }

    static void setExtension(const std::string& component, const std::string& valueName, const win::RegValue& value) {
        win::Registry().write(kExtensions + component, valueName, value);
    }

    std::shared_ptr<ICFactory> factory_ = queryInterface<ICFactory>(createObject("KxClassFactory03.CFactory"));
};

TEST_F(CFactoryTest, SplitsTheProgIdAndChecksTheStandardInterface) {
    const struct {
        const char* progId;
        std::function<bool(const ObjectPtr&)> expected;
        std::int32_t error;
        const char* source = "KxClassFactory03";  // of an error
    } cases[] = {
        {"KxUtility03.KxError", is<KxError>, 0},
        {"kxutility03.kxerror", is<KxError>, 0},
        {"KxReq03.Requisition", is<Requisition>, 0},
        {"KXREQ07.Requisition", is<Requisition>, 0},  // the standard class always carries release 03
        {"KxRcv03.POReceipt", is<POReceipt>, 0},      // interface IReceipt
        {"KxReport03.AR_PO", is<ARPO>, 0},            // interface IARPO, the underscore dropped
        {"KxCom03.Vendor", is<Vendor>, 0},            // not listed: no interface asked for
        {"KxRcv03.Other", is<Other>, 0},              // the receiving component treats unlisted classes alike
        {"KxCom03.Borg", nullptr, 13},                // listed, but the object lacks IBorg
        {"KxReq03.NoSuchClass", nullptr, 429, "KxReq03.NoSuchClass"},  // the creation error names the ProgID as typed
        {"KxUI03.UISession", is<Other>, 0},
        {"KxUI07.UISession", nullptr, 429, "KxUI07.UISession"},  // not an own component: created exactly as passed
        {"KxOvLang_en_US03.Resource", is<Other>, 0},
        {"Kx.Borg", is<Other>, 0},  // an empty component is no own component
        {"KxUtility", nullptr, 5},
        {"K.Borg", nullptr, 5},
        {".Borg", nullptr, 5},
        {"", nullptr, 5},
    };
    for (const auto& c : cases) {
        ObjectPtr object;
        const ComError error = create(c.progId, &object);
        EXPECT_EQ(error.number(), c.error) << c.progId << ": " << error.description();
        if (c.expected) {
            EXPECT_TRUE(c.expected(object)) << c.progId;
        }
        if (c.error) {
            EXPECT_EQ(error.source(), c.source) << c.progId;
        }
    }
}

TEST_F(CFactoryTest, RegisteredReplacementIsReadOnEveryCreation) {
    using win::RegValue;
    const std::string withNul("ExtReq05\0Other", 14);
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* maker;  // "" when the call fails
        std::int32_t error;
    } steps[] = {
        {"no key", [] {}, "standard", 0},
        {"prefix and class",
         [] {
             setExtension("KxReq", "", RegValue::string("ExtReq05"));
             setExtension("KxReq", "Requisition", RegValue::string("OwnRequisition"));
         },
         "ExtReq05", 0},
        {"class value empty", [] { setExtension("KxReq", "Requisition", RegValue::string("")); }, "standard", 0},
        {"class value of another case",
         [] { setExtension("KxReq", "REQUISITION", RegValue::string("OwnRequisition")); }, "ExtReq05", 0},
        {"prefix empty", [] { setExtension("KxReq", "", RegValue::string("")); }, "standard", 0},
        {"prefix as expandable string", [] { setExtension("KxReq", "", RegValue::expandString("ExtReq05")); },
         "standard", 0},
        {"prefix cut at NUL", [&] { setExtension("KxReq", "", RegValue::string(withNul)); }, "ExtReq05", 0},
        {"class value as a number", [] { setExtension("KxReq", "Requisition", RegValue::number(1)); }, "standard", 0},
        {"replacement lacking IRequisition", [] { setExtension("KxReq", "Requisition", RegValue::string("Plain")); },
         "", 13},
        {"replacement not registered", [] { setExtension("KxReq", "", RegValue::string("NoSuchExt05")); }, "", 429},
        {"key removed", [] { win::Registry().deleteKey(kExtensions + "KxReq"); }, "standard", 0},
    };
    // Outside a read scope, and inside one held across every step as a facade call holds it (the
    // factory keeps its answers for the registry version it read them from): each write is seen at the
    // next creation, the same class asked twice in a step answers the same.
    for (const bool scoped : {false, true}) {
        std::optional<win::RegistryReadScope> scope;
        if (scoped) scope.emplace();
        for (const auto& step : steps) {
            step.arrange();
            for (int again = 0; again < 2; ++again) {
                ObjectPtr object;
                const ComError error = create("KxReq03.Requisition", &object);
                EXPECT_EQ(error.number(), step.error) << step.name << (scoped ? " (scoped)" : "");
                EXPECT_EQ(makerOf(object), step.maker) << step.name << (scoped ? " (scoped)" : "");
            }
        }
    }
}

TEST_F(CFactoryTest, ReplacementAnswersForTheRequestedClassInterface) {
    setExtension("KxRcv", "", win::RegValue::string("ExtRcv05"));
    setExtension("KxRcv", "POReceipt", win::RegValue::string("WrongReceipt"));
    EXPECT_EQ(create("KxRcv03.POReceipt").number(), 13);  // IPOReceipt is not the standard IReceipt

    // Only the eleven own components are looked up.
    setExtension("KxUI", "", win::RegValue::string("ExtReq05"));
    setExtension("KxUI", "UISession", win::RegValue::string("OwnRequisition"));
    ObjectPtr object;
    EXPECT_EQ(create("KxUI03.UISession", &object).number(), 0);
    EXPECT_TRUE(is<Other>(object));

    // A class the component does not list is replaced without an interface check.
    setExtension("KxCom", "", win::RegValue::string("ExtReq05"));
    setExtension("KxCom", "Vendor", win::RegValue::string("Plain"));
    EXPECT_EQ(create("KxCom03.Vendor", &object).number(), 0);
    EXPECT_FALSE(is<Vendor>(object));
}

TEST_F(CFactoryTest, ScriptsAndClassIdReachTheFactory) {
    const ObjectPtr byClassId = createObject(kCFactoryClassId);
    for (const VariantList& args :
         {VariantList{Variant("KxReq03.Requisition")}, VariantList{Variant("KxReq03.Requisition"), Variant("EBO-7")}}) {
        const Variant result = callMember(byClassId, "KxCreateObject", args);
        EXPECT_EQ(makerOf(result.rawObject()), "standard") << args.size();
    }
}

TEST(OwnComponents, ListsNinetyNineClassesOfElevenComponents) {
    const auto names = OwnComponents::names();
    EXPECT_EQ(names.size(), 11u);
    std::size_t count = 0;
    for (const auto& name : names) count += OwnComponents::classes(name).size();
    EXPECT_EQ(count, 99u);

    const struct {
        const char* component;
        const char* className;
        const char* interfaceName;
    } cases[] = {
        {"KxCom", "Dispatch", "Dispatch"},
        {"kxcom", "userprivilege", "IUserPrivilege"},
        {"KxWF", "BorgUserApprover", "ITriggerInterface"},
        {"KxRcv", "POReceipt", "IReceipt"},
        {"KxReport", "AR_PrivByBorg", "IARPrivByBorg"},
        {"KxReport", "Report", "IReport"},
        {"KxUtility", "Utils", "IUtils"},
        {"KxRcv", "Other", ""},
        {"KxUI", "UISession", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnComponents::standardInterface(c.component, c.className), c.interfaceName)
            << c.component << "." << c.className;
}

}  // namespace
}  // namespace kx::factorytest
