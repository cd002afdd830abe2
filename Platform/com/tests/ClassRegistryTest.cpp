#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx {
namespace {

// The test suite builds libKxTestExt03.so into its own folder; nothing links it.
TEST(ClassRegistry, LoadsTheComponentLibraryOfAnUnknownProgId) {
    ::setenv("KX_LIB_PATH", KX_TEST_EXTENSION_DIR, 1);
    ASSERT_FALSE(ClassRegistry::instance().isRegistered("KxTestExt03.Widget"));
    const ObjectPtr widget = createObject("kxtestext03.WIDGET");
    EXPECT_EQ(vb::CStr(callMember(widget, "Hello")), "hello from an extension");
    EXPECT_TRUE(ClassRegistry::instance().isRegistered("KXTESTEXT03.WIDGET"));
}

// Two extensions define the same function; loading one must not make the other call it.
TEST(ClassRegistry, ExtensionLibrariesDoNotInterposeEachOther) {
    ::setenv("KX_LIB_PATH", KX_TEST_EXTENSION_DIR, 1);
    const ObjectPtr first = createObject("KxTestExt03.Widget");
    const ObjectPtr twin = createObject("KxTestTwin03.Widget");
    EXPECT_EQ(vb::CStr(callMember(first, "Origin")), "KxTestExt03");
    EXPECT_EQ(vb::CStr(callMember(twin, "Origin")), "KxTestTwin03");
}

// Threads that ask at once for a class of a library not yet loaded all get it: the ones that come
// while it loads wait for its registrations.
TEST(ClassRegistry, ThreadsAskingWhileALibraryLoadsAllGetTheClass) {
    ::setenv("KX_LIB_PATH", KX_TEST_EXTENSION_DIR, 1);
    ASSERT_FALSE(ClassRegistry::instance().isRegistered("KxTestSlow03.Widget"));
    std::atomic<int> created{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            try {
                if (createObject("KxTestSlow03.Widget")) ++created;
            } catch (const ComError&) {}
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(created, 4);
}

TEST(ClassRegistry, UnknownProgIdRaises429NamingIt) {
    try {
        createObject("KxNowhere03.Thing");
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 429);
        EXPECT_EQ(e.source(), "KxNowhere03.Thing");
        EXPECT_EQ(e.description(), "ActiveX component can't create object");
    }
}

// tryCreate answers none exactly where create raises 429; a class that exists and fails to construct
// still raises its own error.
TEST(ClassRegistry, TryCreateAnswersNoneWhereCreateRaises429) {
    auto& classes = ClassRegistry::instance();
    classes.add("KxTestFailing03.Thing", []() -> ObjectPtr { raiseError(70, "KxTestFailing03", "refused"); });
    EXPECT_NE(classes.tryCreate("VBA.Collection"), nullptr);
    for (const char* missing : {"KxNowhere03.Thing", "NoDot", ".Thing"}) {
        EXPECT_EQ(classes.tryCreate(missing), nullptr) << missing;
        EXPECT_THROW(classes.create(missing), ComError) << missing;
    }
    try {
        classes.tryCreate("KxTestFailing03.Thing");
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 70);
    }
    classes.remove("KxTestFailing03.Thing");
}

// The folders searched follow KX_LIB_PATH at every creation, and a ProgID that names a loaded library's
// family ("<base>_<locale>03") is answered by what that library and its resolvers register, also when a
// resolver comes after a miss.
TEST(ClassRegistry, MissesFollowTheLibraryPathAndLaterResolvers) {
    auto& classes = ClassRegistry::instance();
    ::setenv("KX_LIB_PATH", "/nonexistent", 1);
    EXPECT_EQ(classes.tryCreate("KxTestLate03.Widget"), nullptr);
    ::setenv("KX_LIB_PATH", KX_TEST_EXTENSION_DIR, 1);
    const ObjectPtr late = classes.tryCreate("KxTestLate03.Widget");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(vb::CStr(callMember(late, "Origin")), "KxTestLate03");

    EXPECT_EQ(classes.tryCreate("KxTestLate_de_DE03.Widget"), nullptr);
    EXPECT_EQ(classes.tryCreate("KxTestLate_de_DE03.Widget"), nullptr);
    classes.addResolver([](std::string_view progId) -> ClassRegistry::Constructor {
        if (!vb::EqualsText(progId, "KxTestLate_de_DE03.Widget")) return {};
        return [] { return createObject("KxTestLate03.Widget"); };
    });
    EXPECT_NE(classes.tryCreate("kxtestlate_DE_DE03.WIDGET"), nullptr) << "the resolver added after the misses answers";
}

// A thread that has created a class sees a replacement, a removal and a new registration at its next
// creation, by any spelling, on this thread and on another.
TEST(ClassRegistry, EveryChangeOfTheClassesReachesTheNextCreation) {
    struct Named : Object {
        explicit Named(std::string name) : name(std::move(name)) {}
        std::string name;
    };
    auto& classes = ClassRegistry::instance();
    const auto made = [](const char* progId) { return std::dynamic_pointer_cast<Named>(createObject(progId))->name; };
    const auto madeElsewhere = [&](const char* progId) {
        std::string name;
        std::thread([&] { name = made(progId); }).join();
        return name;
    };
    const auto maker = [](const char* name) {
        return [name] { return std::static_pointer_cast<Object>(std::make_shared<Named>(name)); };
    };
    classes.add("KxTestMemo03.Thing", maker("first"));
    EXPECT_EQ(made("KxTestMemo03.Thing"), "first");
    EXPECT_EQ(madeElsewhere("kxtestmemo03.thing"), "first");
    classes.replace("KXTESTMEMO03.THING", maker("second"));
    EXPECT_EQ(made("KxTestMemo03.Thing"), "second");
    EXPECT_EQ(madeElsewhere("kxtestmemo03.thing"), "second");
    classes.remove("KxTestMemo03.Thing");
    EXPECT_FALSE(classes.isRegistered("KxTestMemo03.Thing"));
    EXPECT_THROW(createObject("kxtestmemo03.thing"), ComError);
    classes.add("kxtestmemo03.THING", maker("third"));
    EXPECT_EQ(made("KxTestMemo03.Thing"), "third");
    classes.remove("KxTestMemo03.Thing");
}

TEST(ClassRegistry, InterfaceQueryFailsWith13) {
    struct Plain : Object {};
    struct IOther : virtual Object {};
    const ObjectPtr plain = std::make_shared<Plain>();
    try {
        queryInterface<IOther>(plain);
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

// A cast is answered from the thread's earlier casts of objects of the same class: classes that hold
// the interfaces in other orders and depths, asked in turns, each get their own subobject every time;
// an object asked during its base's construction gets the base's; a class without the interface stays
// 13 after others with it were cast.
namespace castcases {
struct IFirst : virtual Object {
    int first = 1;
};
struct ISecond : virtual Object {
    int second = 2;
};
struct IThird : virtual Object {
    int third = 3;
};
struct Both : IFirst, ISecond {};
struct Reversed : ISecond, IFirst {
    long padding[3] = {};
};
struct Deeper : Reversed, IThird {};
// Asks for its own interfaces while it is being made, as the base of Whole.
struct Early : virtual IFirst, virtual ISecond {
    Early() {
        firstSeen = castObject<IFirst>(static_cast<Object*>(this)) == static_cast<IFirst*>(this);
        secondSeen = castObject<ISecond>(static_cast<Object*>(this)) == static_cast<ISecond*>(this);
    }
    bool firstSeen = false;
    bool secondSeen = false;
};
struct Whole : IThird, Early {
    int own = 4;
};
}  // namespace castcases

TEST(ClassRegistry, InterfaceCastsFindEachClassItsOwnSubobject) {
    using namespace castcases;
    const auto both = std::make_shared<Both>();
    const auto reversed = std::make_shared<Reversed>();
    const auto deeper = std::make_shared<Deeper>();
    const auto plain = std::make_shared<Early>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(queryInterface<IFirst>(both).get(), static_cast<IFirst*>(both.get()));
        EXPECT_EQ(queryInterface<ISecond>(both).get(), static_cast<ISecond*>(both.get()));
        EXPECT_EQ(queryInterface<IFirst>(reversed).get(), static_cast<IFirst*>(reversed.get()));
        EXPECT_EQ(queryInterface<ISecond>(reversed).get(), static_cast<ISecond*>(reversed.get()));
        EXPECT_EQ(queryInterface<IFirst>(deeper).get(), static_cast<IFirst*>(deeper.get()));
        EXPECT_EQ(queryInterface<IThird>(deeper).get(), static_cast<IThird*>(deeper.get()));
        EXPECT_EQ(queryInterface<ISecond>(plain).get(), static_cast<ISecond*>(plain.get()));
        EXPECT_EQ(queryInterface<IFirst>(deeper)->first, 1);
        EXPECT_EQ(queryInterface<ISecond>(reversed)->second, 2);
        try {
            queryInterface<IThird>(both);
            ADD_FAILURE() << "Both has no IThird";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), 13);
        }
        const auto whole = std::make_shared<Whole>();
        EXPECT_TRUE(whole->firstSeen) << round;
        EXPECT_TRUE(whole->secondSeen) << round;
        EXPECT_EQ(queryInterface<IFirst>(whole).get(), static_cast<IFirst*>(whole.get()));
        EXPECT_EQ(queryInterface<IThird>(whole).get(), static_cast<IThird*>(whole.get()));
        EXPECT_EQ(castObject<Early>(static_cast<Object*>(whole.get())), static_cast<Early*>(whole.get()));
        const auto alone = std::make_shared<Early>();
        EXPECT_TRUE(alone->firstSeen && alone->secondSeen) << round;
    }
    EXPECT_EQ(castObject<IFirst>(nullptr), nullptr);
}

}  // namespace
}  // namespace kx
