// The facade's class frame: every class's members, its error object made at initialisation (and
// what happens when it or another member cannot be made), and the one failure path of its members.
#include <gtest/gtest.h>

#include "Server/KxUI/FacadeFrame.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UILang.h"
#include "Server/KxUI/UISession.h"
#include "Testing/FacadeTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/ScopedHome.h"
#include "Testing/TestSession.h"

namespace kx::test {
namespace {

using ui::FacadeFrame;

TEST(FacadeFrame, EveryClassHasErrorAndOnlyFourHaveSuccess) {
    ScopedHome home;
    for (const std::string& name : kFacadeClasses) {
        SCOPED_TRACE(name);
        const ObjectPtr object = createObject("KxUI03." + name);
        const auto error = queryInterface<IKxError>(get(object, "Error").rawObject());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Number(), 0);
        // The same object for the object's whole life.
        EXPECT_EQ(queryInterface<IKxError>(get(object, "Error").rawObject()), error);
        const bool hasSuccess = name == "UIUtility" || name == "UIWF" || name == "UIReq" || name == "UICat";
        if (hasSuccess) EXPECT_FALSE(vb::CBool(get(object, "Success")));
        else EXPECT_EQ(raisedError([&] { get(object, "Success"); }), vbErrMemberNotSupported);
        EXPECT_EQ(raisedError([&] { get(object, "DLLName"); }), vbErrMemberNotSupported);
    }
    EXPECT_TRUE(eventLog().empty());
}

// Without an error object nothing can be recorded, so nothing is logged either, and Error is Nothing.
// (The order classes log all the same: OrderFacadesTest.)
TEST(FacadeFrame, WithoutAnErrorObjectNothingIsRecordedOrLogged) {
    ScopedHome home;
    {
        const auto noErrors = unavailable("KxUtility03.KxError");
        for (const std::string& name : kFacadeClasses) {
            SCOPED_TRACE(name);
            if (name == "UIRcv" || name == "UIPO" || name == "UIReconPO") continue;
            EXPECT_TRUE(get(createObject("KxUI03." + name), "Error").isNothing());
        }
    }
    // The catalogue is made before UICat's error object: without it there is no error object either.
    const auto noSearch = unavailable("KxCat03.PartSearch");
    EXPECT_TRUE(get(createObject("KxUI03.UICat"), "Error").isNothing());
    EXPECT_TRUE(eventLog().empty());
}

// A member made after the error object fails: the failure is recorded under Class_Initialize and
// written to the event log once; the object is made all the same, and a later call records its own.
TEST(FacadeFrame, AnInitialisationFailureIsRecordedAndLoggedOnce) {
    struct Case {
        const char* missing;
        const char* progId;
        const char* location;
    } cases[] = {
        {"KxLang03.Resource", "KxUI03.UILang", "UILang::Class_Initialize test"},
        {"KxUtility03.KxSession", "KxUI03.UISession", "UISession::Class_Initialize test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        ScopedHome home;
        const auto missing = unavailable(c.missing);
        const ObjectPtr object = createObject(c.progId);
        const auto error = queryInterface<IKxError>(get(object, "Error").rawObject());
        EXPECT_EQ(recorded(error), "429 at [" + std::string(c.location) + "] not installed");
        const auto entries = eventLog();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, win::EventLog::Error);
        EXPECT_TRUE(entries[0].text.ends_with("     " + std::string(c.location) + " :: not installed"))
            << entries[0].text;
    }
    ScopedHome home;
    const auto noSession = unavailable("KxUtility03.KxSession");
    const auto root = facade<ui::UISession>("KxUI03.UISession");
    EXPECT_EQ(root->Session(), nullptr);
    EXPECT_EQ(root->Security(), nullptr);  // skipped after the failure
}

// A business object standing in for any the facade calls: its Error as the test sets it.
class Business : public utility::ClassFrame {
public:
    Business(std::int32_t number, std::string location) : ClassFrame({"Business"}) {
        Error()->setNumber(number);
        Error()->setLocation(std::move(location));
        Error()->setDescription("business text");
    }
    const DispatchTable& dispatchTable() const override { return frameMembers(); }
};

// A facade member of each kind of failure.
class Probe : public FacadeFrame {
public:
    Probe() : FacadeFrame("Probe") {}
    enum class Kind { None, BusinessFalse, EmptySource, NumberZero, RunTime, OwnMessage };

    bool Reported(Kind kind) {
        return run<Outcome::Reported>("Reported", [&] { return act(kind); });
    }
    std::shared_ptr<Object> Untouched(Kind kind) {
        return run("Untouched", [&]() -> ObjectPtr {
            act(kind);
            return std::make_shared<Business>(0, "");
        });
    }
    const DispatchTable& dispatchTable() const override { return facadeMembersWithSuccess(); }

private:
    bool act(Kind kind) {
        switch (kind) {
            case Kind::None: return true;
            case Kind::BusinessFalse: raiseBusinessFailure(Business(vbObjectError + 10639, "PurchaseOrder::Reset "));
            case Kind::EmptySource:
                raiseBusinessFailure(Business(vbObjectError + 11259, "Requisition::GetList "), Source::Empty);
            case Kind::NumberZero: raiseBusinessFailure(Business(0, "POStatus::GetDataByVelmoraCode "));
            case Kind::RunTime: raiseError(vbErrTypeMismatch, "Conversion", "Type mismatch");
            case Kind::OwnMessage:
                raiseMessage(std::make_shared<TestSession>("en", "US"), 11602, "Order Quantity is an invalid number.");
        }
        return false;
    }
};

TEST(FacadeFrame, EveryFailureEndsInErrorWithTheMembersLocation) {
    ScopedHome home;
    using Kind = Probe::Kind;
    struct Case {
        Kind kind;
        const char* error;  // after Reported; Untouched records the same under its own name
    } cases[] = {
        {Kind::BusinessFalse, "-2147210865 at [Probe::Reported PurchaseOrder::Reset ] business text"},
        {Kind::EmptySource, "-2147210245 at [Probe::Reported ] business text"},
        // A business failure without a number would read as none: it is error 5, at the business location.
        {Kind::NumberZero, "5 at [Probe::Reported POStatus::GetDataByVelmoraCode ] Invalid procedure call or argument"},
        {Kind::RunTime, "13 at [Probe::Reported Conversion] Type mismatch"},
        // The own message: vbObjectError + 11602 = &H80042D52, an empty source, so a trailing blank.
        {Kind::OwnMessage, "-2147209902 at [Probe::Reported ] Order Quantity is an invalid number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Probe probe;
        const auto error = probe.Error();
        ASSERT_TRUE(probe.Reported(Kind::None));
        EXPECT_TRUE(probe.Success());
        EXPECT_FALSE(probe.Reported(c.kind));
        EXPECT_FALSE(probe.Success());
        EXPECT_EQ(recorded(probe.Error()), c.error);

        // A member that does not keep Success leaves it, fails with nothing, and records the same.
        ASSERT_TRUE(probe.Reported(Kind::None));
        EXPECT_EQ(probe.Untouched(c.kind), nullptr);
        EXPECT_TRUE(probe.Success());
        std::string expected = c.error;
        expected.replace(expected.find("Reported"), 8, "Untouched");
        EXPECT_EQ(recorded(probe.Error()), expected);

        // Nothing clears the error: a call that succeeds leaves it, and it stays the one object.
        EXPECT_NE(probe.Untouched(Kind::None), nullptr);
        EXPECT_EQ(recorded(probe.Error()), expected);
        EXPECT_EQ(probe.Error(), error);
    }
    EXPECT_TRUE(eventLog().empty());
}

}  // namespace
}  // namespace kx::test
