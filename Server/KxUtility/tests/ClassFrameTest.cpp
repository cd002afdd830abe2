#include <gtest/gtest.h>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/KxError.h"
#include "Testing/TempHome.h"

namespace kx {
using namespace kx::utility;
namespace {

// Two small frame classes: Outer passes on what Inner reports, as business classes pass on an
// executor's failure.
class Inner : public ClassFrame {
public:
    Inner() : ClassFrame({"Inner"}) {}
    bool Fail(std::int32_t number, const std::string& source) {
        return run("Fail", [&] {
            raiseError(number, source, "broken");
            return true;
        });
    }
    bool Work() {
        return run("Work", [] { return true; });
    }
};

class Outer : public ClassFrame {
public:
    explicit Outer(ConstructionFailure onFailure = ConstructionFailure::Record)
        : ClassFrame({"Outer", std::string(kUtilityTitle), onFailure}) {}
    std::string Call(const std::string& source) {
        return run("Call", [&] {
            Inner inner;
            if (!inner.Fail(5, source)) raiseFailureOf(inner);
            return std::string("done");
        });
    }
    Date Own() {
        return run("Own", [&]() -> Date {
            raiseMessage(nullptr, 11801, "No row found in Appini for @1, @2, @3",
                         {{Variant("A"), Variant("S"), Variant("N")}});
        });
    }
    bool KeepSuccess(bool fail) {
        return run<Outcome::Untouched>("KeepSuccess", [&] {
            if (fail) raiseVbError(13);
            return true;
        });
    }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table =
            Dispatch<Outer>().extends(frameMembers()).method("Call", &Outer::Call).build();
        return table;
    }
};

using ClassFrameTest = test::TempHome;

TEST_F(ClassFrameTest, LocationsAccumulateAlongACallChain) {
    Outer outer;
    EXPECT_EQ(outer.Call("Provider"), "");
    EXPECT_FALSE(outer.Success());
    EXPECT_EQ(outer.Error()->Number(), 5);
    EXPECT_EQ(outer.Error()->Description(), "broken");
    EXPECT_EQ(outer.Error()->Location(), "Outer::Call Inner::Fail Provider");

    // An empty source leaves the location ending in one blank.
    Inner inner;
    EXPECT_FALSE(inner.Fail(7, ""));
    EXPECT_EQ(inner.Error()->Location(), "Inner::Fail ");
}

TEST_F(ClassFrameTest, OwnErrorsCarryTheMessageNumberAndText) {
    Outer outer;
    EXPECT_EQ(outer.Own().value, 0) << "the failure result is the zero date";
    EXPECT_EQ(outer.Error()->Number(), -2147209703);
    EXPECT_EQ(outer.Error()->BasicNumber(), 11801);
    EXPECT_EQ(outer.Error()->Description(), "No row found in Appini for A, S, N");
    EXPECT_EQ(outer.Error()->Location(), "Outer::Own ");
}

TEST_F(ClassFrameTest, SuccessAndTheKeptError) {
    Inner inner;
    EXPECT_FALSE(inner.Success()) << "False until an operation succeeds";
    EXPECT_FALSE(inner.Fail(9, "src"));
    EXPECT_TRUE(inner.Work());
    EXPECT_TRUE(inner.Success());
    EXPECT_EQ(inner.Error()->Number(), 9) << "success does not clear the last failure";
    const auto error = inner.Error();
    EXPECT_FALSE(inner.Fail(10, "src"));
    EXPECT_EQ(inner.Error(), error) << "one error object for the object's life";

    Outer outer;
    EXPECT_TRUE(outer.KeepSuccess(false));
    EXPECT_FALSE(outer.Success());
    EXPECT_FALSE(outer.KeepSuccess(true));
    EXPECT_EQ(outer.Error()->Number(), 13);
    EXPECT_EQ(outer.Error()->Location(), "Outer::KeepSuccess ");
}

TEST_F(ClassFrameTest, FrameMembersAnswerByName) {
    auto outer = std::make_shared<Outer>();
    EXPECT_EQ(vb::CStr(getProperty(outer, "DLLName")), "Velmora Utility 03");
    EXPECT_EQ(vb::CStr(callMember(outer, "Call", {Variant("src")})), "");
    EXPECT_FALSE(vb::CBool(getProperty(outer, "Success")));
    const Variant error = getProperty(outer, "Error");
    EXPECT_EQ(vb::CStr(getProperty(error.rawObject(), "Location")), "Outer::Call Inner::Fail src");
}

TEST_F(ClassFrameTest, ErrorObjectThatCannotBeMade) {
    ClassRegistry::instance().add("KxUtility03.KxError",
                                  []() -> ObjectPtr { raiseError(429, "KxUtility03.KxError", "gone"); });
    Outer recorded;
    EXPECT_EQ(recorded.Error(), nullptr) << "created without an error object";
    EXPECT_EQ(recorded.Call("x"), "") << "its failures are still reported by result";
    EXPECT_FALSE(recorded.Success());
    try {
        Outer raised(ClassFrame::ConstructionFailure::Raise);
        ADD_FAILURE() << "creation should fail";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 429);
    }
    registerClass<KxError>("KxUtility03.KxError");
}

}  // namespace
}  // namespace kx
