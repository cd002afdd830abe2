// Submission against a line write: what submission decides on (the approval chain, the spending limit)
// is the lines that become orders. A line written after the decision refuses the submission (11328),
// the requisition staying editable; a line write after the move is refused (11320); and two sessions of
// one requisitioner, one submitting and one raising a line to 900 desks and back, never make orders of
// other lines than those decided on, nor hand a caller the engine's own text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/tests/SubmissionTesting.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Testing/ProcedureValues.h"

namespace kx::test {
namespace {

constexpr std::int32_t kLinesChanged = 11328;
constexpr std::int32_t kNotEditable = 11320;
constexpr std::int32_t kOverLimit = 11278;

// The approval engine deciding on the requisition's total as the spending-limit rule does: a chain of one
// step above the threshold, none at or below it. It keeps the total it decided on, and runs `meanwhile`
// after reading it, where the engine saves the chain and tells the approvers.
class TotalDecidingWorkflow : public FakeWorkflow {
public:
    static constexpr std::int64_t kThreshold = 1000;  // dollars

    std::function<void()> meanwhile;

    bool BuildApprovalProcess(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID, bool,
                              std::int16_t& p_iApprovalsCount, const Variant&) override {
        return run("BuildApprovalProcess", [&] {
            const auto requisition = createObject("KxReq03.Requisition");
            Currency total{}, subTotal{}, tax{};
            std::int32_t lines = 0;
            if (!queryInterface<IRequisition>(requisition)
                     ->GetTotals(p_Session, p_lReqID, total, subTotal, tax, lines, ""))
                raiseError(vbObjectError + 12001, "", "No totals");
            {
                const std::lock_guard hold(guard_);
                decided_ = total.scaled / 100;  // cents
            }
            if (meanwhile) meanwhile();
            p_iApprovalsCount = total.scaled > kThreshold * 10000 ? 1 : 0;
            return true;
        });
    }
    // The total, in cents, of the last decision.
    std::int64_t decided() {
        const std::lock_guard hold(guard_);
        return decided_;
    }

private:
    std::mutex guard_;
    std::int64_t decided_ = -1;
};

class SubmissionRaceTest : public SubmissionTest {
protected:
    // A requisition of two desks at 250 dollars: 500, within the threshold and the limit.
    std::int32_t twoDesks() {
        const std::int32_t req = dated("Desks");
        line(req, 1, "2", "250", "USD");
        return req;
    }
    bool desks(const std::shared_ptr<IRequisition>& r, const std::shared_ptr<IKxSession>& s, std::int32_t req,
               std::int32_t quantity) {
        return r->UpdateItemsQtys(s, req, Variant(1), Variant(quantity), ",");
    }
    std::int64_t linesCents(std::int32_t req) {
        return number("SELECT CAST(SUM(OrderQty * UnitPrice) * 100 AS INTEGER) FROM ReqItem WHERE ReqID = ?",
                      {Variant(req)});
    }
    std::int64_t ordersCents(std::int32_t req) {
        return number("SELECT CAST(COALESCE(SUM(SubTotal), 0) * 100 AS INTEGER) FROM PO WHERE ReqID = ?",
                      {Variant(req)});
    }
    bool hasSubmitDate(std::int32_t req) {
        return number("SELECT COUNT(*) FROM Req WHERE ReqID = ? AND SubmitDate IS NOT NULL", {Variant(req)}) == 1;
    }
    static std::int32_t numberOf(const IKxFrame& object) { return object.Error()->Number() - vbObjectError; }
};

// The engine decides on 500 (no chain, or a chain when the threshold is lowered below it), and the line is
// raised to 900 desks before the requisition leaves the editable statuses: the submission is refused with
// the system's own message, nothing of it written, and submitted again it is decided on the 225,000.
TEST_P(SubmissionRaceTest, ALineWrittenAfterTheDecisionRefusesTheSubmission) {
    const auto engine = std::make_shared<TotalDecidingWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const auto r = requisition();
    const auto writer = requisition();
    const auto other = sessionOf(demo_, "");
    struct Case {
        const char* what;
        std::int32_t firstLines;  // the desks the requisition starts with
    };
    for (const Case& c : {Case{"no chain decided, orders next", 2}, Case{"a chain decided, approval next", 5}}) {
        SCOPED_TRACE(c.what);
        const std::int32_t req = twoDesks();
        ASSERT_TRUE(desks(writer, other, req, c.firstLines)) << failure(*writer);
        engine->meanwhile = [&] { EXPECT_TRUE(desks(writer, other, req, 900)) << failure(*writer); };
        std::int32_t made = -1;
        EXPECT_FALSE(r->SubmitReq(s_, req, true, made));
        EXPECT_EQ(numberOf(*r), kLinesChanged) << failure(*r);
        EXPECT_EQ(made, -1);
        EXPECT_EQ(status(req), db::kReqIncomplete);
        EXPECT_EQ(orders(req), 0);
        EXPECT_FALSE(hasSubmitDate(req));

        engine->meanwhile = nullptr;
        ASSERT_TRUE(r->SubmitReq(s_, req, true, made)) << failure(*r);
        EXPECT_EQ(engine->decided(), 22500000) << "decided on the 900 desks";
        EXPECT_EQ(status(req), db::kReqAwaitingApproval);
        EXPECT_EQ(orders(req), 0);
        EXPECT_FALSE(desks(writer, other, req, 2));
        EXPECT_EQ(numberOf(*writer), kNotEditable) << failure(*writer);
        EXPECT_EQ(linesCents(req), 22500000);
    }
}

// Every writer of a requisition's lines and cost rows counts as a line write, a line added as much as one
// changed or deleted: called between the decision and the move, each refuses the submission (11328), the
// requisition staying editable and without orders.
TEST_P(SubmissionRaceTest, EveryLineAndCostWriterAfterTheDecisionRefusesTheSubmission) {
    const auto engine = std::make_shared<TotalDecidingWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const auto other = sessionOf(demo_, "");
    const auto list = [](std::vector<Variant> values) { return Variant(SafeArray::ofVariants(std::move(values))); };
    using Write = std::function<std::string(std::int32_t req)>;
    const std::pair<const char*, Write> writers[] = {
        {"Requisition.AddItemOffCatalog: a line added",
         [&](std::int32_t req) {
             const auto r = requisition();
             for (const auto& [name, value] : {std::pair{"ReqID", Variant(req)},
                                               {"SupplierID", Variant(paper_)},
                                               {"PartDesc", Variant("Lamp")},
                                               {"OrderQty", Variant(1)},
                                               {"UnitPrice", Variant(20.0)},
                                               {"CurrencyCode", Variant("USD")}})
                 r->Item()->LetProperty(name, value);
             return r->AddItemOffCatalog(other, "") ? "" : failure(*r);
         }},
        {"Requisition.UpdateItem",
         [&](std::int32_t req) {
             const auto r = requisition();
             if (!r->GetItem(other, req, 1)) return failure(*r);
             r->Item()->LetProperty("OrderQty", Variant(3));
             return r->UpdateItem(other, false, false, false, false, false, false, false, false, false) ? ""
                                                                                                        : failure(*r);
         }},
        {"Requisition.UpdateItemsQtys",
         [&](std::int32_t req) {
             const auto r = requisition();
             return desks(r, other, req, 3) ? "" : failure(*r);
         }},
        {"Requisition.UpdateItemsPrices",
         [&](std::int32_t req) {
             const auto r = requisition();
             return r->UpdateItemsPrices(other, req, list({Variant(1)}), list({Variant(260.0)})) ? "" : failure(*r);
         }},
        {"Requisition.DeleteItems",
         [&](std::int32_t req) {
             const auto r = requisition();
             return r->DeleteItems(other, req, Variant("1")) ? "" : failure(*r);
         }},
        {"ReqCostDistribs.SaveCostCenters",
         [&](std::int32_t req) {
             const auto d = make<IReqCostDistribs>("KxReq03.ReqCostDistribs");
             return d->SaveCostCenters(other, req, 1, Variant("1001"), Variant("100"), ";") ? "" : failure(*d);
         }},
        // A Save of another requisition's line whose allocation names this one: the other's line is cleared
        // (its count moves), and this requisition is written only by "ReqCostAlloc_Upd", which counts for it.
        {"ReqCostAllocations.Save of another requisition's line, naming this one",
         [&](std::int32_t req) {
             const auto a = make<IReqCostAllocation>("KxReq03.ReqCostAllocation");
             a->LetProperty("ID", Variant(req));
             a->LetProperty("LineNumber", Variant(1));
             const auto all = make<IReqCostAllocations>("KxReq03.ReqCostAllocations");
             all->Add(a);
             return all->Save(other, twoDesks(), 1) ? "" : failure(*all);
         }},
        {"\"ReqCostAlloc_Upd\" on its own",
         [&](std::int32_t req) {
             return directCall(db().connectionString(), "ReqCostAlloc_Upd",
                               {{Variant(req), Variant(1), Variant(1001), Variant("P"), Variant(""), Variant(""),
                                 Variant(""), Variant(""), Variant(""), Variant("")}});
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const std::int32_t req = twoDesks();
        engine->meanwhile = [&, write = write] { EXPECT_EQ(write(req), ""); };
        const auto r = requisition();
        std::int32_t made = -1;
        EXPECT_FALSE(r->SubmitReq(s_, req, true, made));
        EXPECT_EQ(numberOf(*r), kLinesChanged) << failure(*r);
        EXPECT_EQ(status(req), db::kReqIncomplete);
        EXPECT_EQ(orders(req), 0);
    }
}

// The count read inside a transaction, as a submission in it would read it: a line written after the read
// in the same transaction moves the count again, so a move named with what was read is refused.
TEST_P(SubmissionRaceTest, ALineWrittenAfterTheCountWasReadInItsTransactionCountsAgain) {
    const std::int32_t req = twoDesks();
    const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, db().connectionString());
    const auto raise = [&](std::int32_t quantity) {
        ParamArray values{{Variant(req), Variant(1), Variant(quantity), Variant(false)}};
        EXPECT_TRUE(data->SqlExecSpOut("ReqItem_Upd_OrderQty", values)) << data->Error()->Description();
    };
    data->BeginTrans();
    raise(3);
    ParamArray read{{Variant(req), Variant(0)}};
    ASSERT_TRUE(data->SqlExecSpOut("Req_Sel_LinesVersion", read)) << data->Error()->Description();
    raise(900);
    data->CommitTrans();
    ASSERT_TRUE(data->Success()) << data->Error()->Description();
    ParamArray move{
        {Variant(req), Variant(status(req)), Variant(db::kReqAwaitingApproval), Variant(false), read.items[1]}};
    EXPECT_FALSE(data->SqlExecSpOut("Req_Upd_ReqStatus_From", move));
    EXPECT_EQ(data->Error()->Number(), vbObjectError + kLinesChanged) << data->Error()->Description();
    EXPECT_EQ(status(req), db::kReqIncomplete);
}

// A line write still in its transaction when the submission moves the requisition on (the spending limit
// decided on the two desks it could see): the move waits for the requisition's key lock, which the write
// holds, then finds the line written since the decision and refuses, rather than making orders of the 900.
TEST_P(SubmissionRaceTest, TheMoveWaitsForALineWriteInProgress) {
    limit(demo_, "1000");
    const std::int32_t req = twoDesks();
    const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, db().connectionString());
    data->BeginTrans();
    ParamArray raised{{Variant(req), Variant(1), Variant(900), Variant(false)}};
    ASSERT_TRUE(data->SqlExecSpOut("ReqItem_Upd_OrderQty", raised)) << data->Error()->Description();
    const auto r = requisition();
    std::int32_t made = 0;
    bool submitted = true;
    std::thread submitting([&] { submitted = r->SubmitReq(s_, req, false, made); });
    // Time for the submission to decide and reach the move; if it comes later, it decides on the 900 instead.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    data->CommitTrans();
    submitting.join();
    EXPECT_FALSE(submitted);
    EXPECT_TRUE(numberOf(*r) == kLinesChanged || numberOf(*r) == kOverLimit) << failure(*r);
    EXPECT_EQ(orders(req), 0) << "no orders of the 900 desks the limit never saw";
}

// One session submits two desks while another of the same requisitioner raises the line to 900 and back
// until the submission ends, trial after trial, with the workflow (the engine decides on the total) and
// without (the spending limit decides). Whatever the order they meet in, the lines that stay are the
// total decided on, orders are made of exactly that total, and every refusal is the system's own.
TEST_P(SubmissionRaceTest, SubmittingWhileTheLineChangesOrdersWhatWasDecided) {
    constexpr int kTrials = 12;
    const auto engine = std::make_shared<TotalDecidingWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    limit(demo_, "1000");
    for (const bool withWorkflow : {true, false}) {
        SCOPED_TRACE(withWorkflow ? "with the workflow" : "the spending limit");
        std::set<std::string> foreign;  // failures that are not the system's own refusals
        for (int trial = 0; trial < kTrials; ++trial) {
            const std::int32_t req = twoDesks();
            const auto submitter = requisition();
            const auto writer = requisition();
            const auto first = sessionOf(demo_, ""), second = sessionOf(demo_, "");
            std::atomic<bool> writing{false}, done{false};
            std::mutex noted;
            const auto note = [&](const IKxFrame& object, std::set<std::int32_t> allowed) {
                if (allowed.count(numberOf(object))) return;
                const std::lock_guard hold(noted);
                foreign.insert(failure(object) + " " + object.Error()->Description());
            };
            std::thread raising([&] {
                for (bool big = true; !done; big = !big) {
                    if (!desks(writer, second, req, big ? 900 : 2)) note(*writer, {kNotEditable});
                    writing = true;
                }
            });
            while (!writing) std::this_thread::yield();
            std::int32_t made = 0;
            const bool ok = submitter->SubmitReq(first, req, withWorkflow, made);
            done = true;
            raising.join();
            if (!ok) note(*submitter, {kLinesChanged, kOverLimit});

            SCOPED_TRACE("trial " + std::to_string(trial));
            const std::int64_t lines = linesCents(req);
            const std::int32_t now = status(req);
            if (!ok && numberOf(*submitter) == kLinesChanged) {
                EXPECT_EQ(now, db::kReqIncomplete) << "a lost race leaves the requisition editable";
            }
            if (withWorkflow && ok) {
                EXPECT_EQ(lines, engine->decided()) << "the lines are the total decided on";
            }
            if (now == db::kReqOrdered) {
                EXPECT_EQ(ordersCents(req), lines) << "orders of the lines as they stand";
                EXPECT_LE(lines, TotalDecidingWorkflow::kThreshold * 100) << "orders past the chain or the limit";
            } else {
                EXPECT_EQ(orders(req), 0);
            }
            if (now == db::kReqAwaitingApproval) {
                EXPECT_GT(lines, TotalDecidingWorkflow::kThreshold * 100);
            }
        }
        EXPECT_TRUE(foreign.empty()) << ::testing::PrintToString(foreign);
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(SubmissionRaceTest);

}  // namespace kx::test
