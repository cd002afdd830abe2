#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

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

}  // namespace
}  // namespace kx
