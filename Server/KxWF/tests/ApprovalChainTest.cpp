// The approval chain as the database moves it on: chains of every shape, with the status of every
// step after each decision or change, and decisions made by two sessions at once.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#include "Server/KxWF/tests/ApprovalTesting.h"

namespace kx::test {
namespace {

class ApprovalChainTest : public ApprovalTest {
protected:
    // The chains belong to a requisition awaiting approval, which every change of a running chain needs.
    void SetUp() override {
        ApprovalTest::SetUp();
        if (!IsSkipped()) addRequisition(kBorg);
    }

    // "start", "a3" (approve step 3), "r2" (reject step 2), "before 2" / "after 2" (an approver put
    // before or after step 2), "ahead", "behind", "beside" (an approver added to the whole chain).
    void act(const std::string& action) {
        std::istringstream words(action);
        std::string verb;
        std::int32_t at = 0;
        words >> verb >> at;
        if (verb == "start") return call("Approval_Upd_Pending", {Variant(kReq)});
        if (verb[0] == 'a' && verb.size() > 1 && std::isdigit(verb[1])) {
            ASSERT_EQ(decide(std::stoi(verb.substr(1)), 1), 0) << action;
            return;
        }
        if (verb[0] == 'r' && std::isdigit(verb[1])) {
            ASSERT_EQ(decide(std::stoi(verb.substr(1)), 2), 0) << action;
            return;
        }
        const VariantList who = {Variant(kBorg), Variant(7), Variant(900)};
        if (verb == "before" || verb == "after") {
            VariantList values{Variant(kReq), Variant(at)};
            values.insert(values.end(), who.begin(), who.end());
            callOut(verb == "before" ? "Approval_AddBefore" : "Approval_AddAfter", values);
            return;
        }
        const std::string procedure = verb == "ahead"    ? "Approval_AddBeforeApproval"
                                      : verb == "behind" ? "Approval_AddAfterApproval"
                                                         : "Approval_AddParallelApproval";
        VariantList values{Variant(kReq)};
        values.insert(values.end(), who.begin(), who.end());
        callOut(procedure, values);
    }
};

struct ChainCase {
    const char* name;
    std::vector<Link> steps;
    std::vector<std::pair<const char*, const char*>> script;  // action, statuses afterwards
};

const std::vector<ChainCase> kChains = {
    {"serial",
     {{1, 0, 2, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}},
     {{"start", "PWW"}, {"a1", "APW"}, {"a2", "AAP"}, {"a3", "AAA"}}},
    {"parallel template",
     {{1, 0, 0, 1, 0}, {2, 0, 0, 1, 0}, {3, 0, 0, 1, 0}},
     {{"start", "PPP"}, {"a2", "PAP"}, {"a1", "AAP"}, {"a3", "AAA"}}},
    {"two templates and a third: serial, parallel, serial",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}, {3, 0, 0, 2, 0}, {4, 0, 0, 2, 0}, {5, 0, 0, 3, 0}},
     {{"start", "PWWWW"}, {"a1", "APWWW"}, {"a2", "AAPPW"}, {"a4", "AAPAW"}, {"a3", "AAAAP"}, {"a5", "AAAAA"}}},
    {"parallel section marked -999",
     {{1, 0, 2, 1, 0}, {2, 1, -999, 1, 0}, {3, 2, 4, 1, 0}, {4, 3, 6, 1, 0}, {5, 2, 6, 1, 0}, {6, -999, 0, 1, 0}},
     {{"start", "PWWWWW"},
      {"a1", "APWWWW"},
      {"a2", "AAPWPW"},
      {"a5", "AAPWAW"},
      {"a3", "AAAPAW"},
      {"a4", "AAAAAP"},
      {"a6", "AAAAAA"}}},
    {"rejection suspends the open steps",
     {{1, 0, 2, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}, {4, 0, 0, 2, 0}},
     {{"start", "PWWW"}, {"a1", "APWW"}, {"r2", "ARSS"}}},
    {"ad hoc ahead of the chain, before it starts",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}},
     {{"ahead", "WWW"}, {"start", "WWP"}, {"a3", "PWA"}, {"a1", "APA"}, {"a2", "AAA"}}},
    {"ad hoc behind the chain",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}},
     {{"behind", "WWW"}, {"start", "PWW"}, {"a1", "APW"}, {"a2", "AAP"}, {"a3", "AAA"}}},
    {"ad hoc beside the chain",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}},
     {{"beside", "WWW"}, {"start", "PWP"}, {"a3", "PWA"}, {"a1", "APA"}}},
    {"an approver put before the Pending step takes its place",
     {{1, 0, 2, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}},
     {{"start", "PWW"}, {"a1", "APW"}, {"before 2", "AWWP"}, {"a4", "APWA"}, {"a2", "AAPA"}}},
    {"an approver put after an approved step holds up its successor",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}},
     {{"start", "PW"}, {"a1", "AP"}, {"after 1", "AWP"}, {"a3", "APA"}, {"a2", "AAA"}}},
    {"an approver put after the split step of a parallel section",
     {{1, 0, -999, 1, 0}, {2, 1, 4, 1, 0}, {3, 1, 4, 1, 0}, {4, -999, 0, 1, 0}},
     {{"start", "PWWW"}, {"after 1", "PWWWW"}, {"a1", "AWWWP"}, {"a5", "APPWA"}, {"a2", "AAPWA"}, {"a3", "AAAPA"}}},
    {"an ad hoc approver ahead of a started chain goes first",
     {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}},
     {{"start", "PW"}, {"ahead", "WWP"}, {"a3", "PWA"}}},
};

TEST_P(ApprovalChainTest, EveryStepAfterEachDecision) {
    for (const ChainCase& chain : kChains) {
        SCOPED_TRACE(chain.name);
        sql("DELETE FROM Approval");
        // Awaiting approval again after a chain whose rejection rejected it.
        sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(kReq)});
        for (const Link& l : chain.steps) addStep(l);
        for (const auto& [action, expected] : chain.script) {
            act(action);
            EXPECT_EQ(statuses(), expected) << "after " << action;
        }
    }
}

// The steps made due are returned for the engine to mail; a chain that is not moving returns none.
TEST_P(ApprovalChainTest, NextStatusReturnsTheStepsMadeDue) {
    for (const Link& l : std::vector<Link>{{1, 0, -999, 1, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 1, 0}}) addStep(l);
    act("start");
    auto mda = open();
    mda->BeginTrans();
    ASSERT_TRUE(mda->SqlExecSp("Approval_Upd_Action", {{Variant(kReq), Variant(1), Variant(1), Variant(Date{46000.0}),
                                                        Variant(std::string())}}));
    mda->ParametersDelete();
    auto rs = mda->SqlExecSpRs("Approval_Upd_NextStatus", {{Variant(kReq), Variant(1), Variant(-999), Variant(3)}});
    ASSERT_TRUE(rs);
    std::vector<std::int32_t> due;
    for (; !rs->Eof(); rs->MoveNext()) due.push_back(vb::CLng(rs->Collect(Variant("SeqNum"))));
    EXPECT_EQ(due, (std::vector<std::int32_t>{2, 3}));
    mda->ParametersDelete();
    EXPECT_FALSE(mda->SqlExecSpRs("Approval_Upd_NextStatus", {{Variant(kReq), Variant(1), Variant(0), Variant(3)}}));
    EXPECT_TRUE(mda->NoRows());
    mda->CommitTrans();
}

// A decided step refuses a second decision with what became of it; the other statuses are set as given.
TEST_P(ApprovalChainTest, ASecondDecisionIsRefusedWithTheStepsFate) {
    for (const Link& l : std::vector<Link>{{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}, {3, 0, 0, 2, 0}}) addStep(l);
    act("start");
    EXPECT_EQ(decide(1, 1), 0);
    EXPECT_EQ(decide(1, 1), vbObjectError + 12079);
    EXPECT_EQ(decide(1, 2), vbObjectError + 12079);
    EXPECT_EQ(decide(2, 2), 0);
    EXPECT_EQ(decide(2, 1), vbObjectError + 12080);
    EXPECT_EQ(decide(3, 1), vbObjectError + 12081);
    EXPECT_EQ(decide(9, 1), vbObjectError + 12078);
    EXPECT_EQ(statuses(), "ARS");
}

// Two sessions decide the same step at once: the second waits for the first and is refused; nothing
// of the first is lost.
TEST_P(ApprovalChainTest, TwoSessionsDecidingOneStepGiveOneDecision) {
    for (const Link& l : std::vector<Link>{{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}}) addStep(l);
    act("start");
    auto first = open();
    auto second = open();
    first->BeginTrans();
    ASSERT_EQ(decideWithin(*first, 1, 1), 0);
    auto late = std::async(std::launch::async, [&] { return decide(1, 2, second); });
    EXPECT_EQ(late.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "the second did not wait";
    first->CommitTrans();
    EXPECT_EQ(late.get(), vbObjectError + 12079);
    EXPECT_EQ(statuses(), "AP");
}

// The two last approvals of a parallel template at once: both are recorded and the chain ends
// complete, with no step left Pending.
TEST_P(ApprovalChainTest, TwoLastApprovalsAtOnceCompleteTheChain) {
    for (const Link& l : std::vector<Link>{{1, 0, 0, 1, 0}, {2, 0, 0, 1, 0}}) addStep(l);
    act("start");
    auto a = std::async(std::launch::async, [&] { return decide(1, 1); });
    auto b = std::async(std::launch::async, [&] { return decide(2, 1); });
    EXPECT_EQ(a.get(), 0);
    EXPECT_EQ(b.get(), 0);
    EXPECT_EQ(statuses(), "AA");
    EXPECT_EQ(callOut("Approval_Status_Exist", {Variant(kReq), Variant(3)}), 0);
}

KX_INSTANTIATE_ENGINE_TESTS(ApprovalChainTest);

}  // namespace
}  // namespace kx::test
