// No line of a requisition, nor a cost row of one, holds a figure below zero, by any writer: every procedure
// that writes a line or a cost distribution refuses one with its figure's message and writes nothing, as the
// class's line writes do; a requisition holding one stored before the rule held is neither submitted, ordered
// nor copied, refused with the line named. 900 desks at 250 beside a paper line of -880 would make a
// requisition of 5,000 that needs no approval, and orders of 225,000 and -220,000.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Server/KxReq/tests/SubmissionTesting.h"
#include "Testing/ProcedureValues.h"

namespace kx::test {
namespace {

const std::string kFiguresGuid = "DDDDDDDD-0000-0000-0000-000000000003";

class LineFiguresTest : public SubmissionTest {
protected:
    void SetUp() override {
        SubmissionTest::SetUp();
        if (IsSkipped()) return;
        s_ = loaded(demo_, kFiguresGuid);
        limit(demo_, "100000");
    }
    // A requisition of 900 desks at 250 (line 1) and a box of paper at 250 (line 2), with a cost distribution
    // on line 1.
    std::int32_t desks() {
        const std::int32_t req = dated();
        line(req, 1, "900", "250", "USD", "0", schmidt_);
        line(req, 2, "1", "250", "USD", "0", paper_);
        sql("INSERT INTO ReqCostDistrib (ReqID, LineNum, DistribNum, DistribQty, DistribAmt, DistribPct) "
            "VALUES (?, 1, 1, 900, 225000, 100)",
            {Variant(req)});
        return req;
    }
    // Everything a refused write could have touched, as stored.
    std::string everything() {
        return stored("SELECT ReqID, ReqStatusID, LinesVersion, SubmitDate FROM Req ORDER BY ReqID") +
               stored(
                   "SELECT ReqID, LineNum, PartDesc, OrderQty, UnitPrice, ActualPrice, SalesTaxPct, SalesTaxAmt, "
                   "ReqStatusID FROM ReqItem ORDER BY ReqID, LineNum") +
               stored(
                   "SELECT ReqID, LineNum, DistribNum, DistribQty, DistribAmt, DistribPct FROM ReqCostDistrib "
                   "ORDER BY ReqID, LineNum, DistribNum") +
               stored("SELECT COUNT(*) FROM ReqLog") + stored("SELECT COUNT(*) FROM Approval") +
               stored("SELECT COUNT(*) FROM PO");
    }
    // Line 2 of the requisition given a quantity below zero past the schema's rule, as a requisition stored
    // before the rule held.
    void storedBelowZero(std::int32_t req) {
        sqlPastTriggers("ReqItem", "UPDATE ReqItem SET OrderQty = -880 WHERE ReqID = ? AND LineNum = 2",
                        {Variant(req)});
    }

    std::shared_ptr<IKxSession> s_;
};

// Each procedure that writes a line's or a cost row's figures, as a direct call gives it: a figure below zero
// refused with its message and nothing written; zero taken.
TEST_P(LineFiguresTest, EveryProcedureRefusesAFigureBelowZero) {
    struct Case {
        const char* procedure;
        std::vector<std::string> figures;
        std::int32_t status;  // the requisition's status for the write
    };
    const std::vector<std::string> line = {"@OrderQty", "@UnitPrice", "@ActualPrice", "@SalesTaxPct", "@SalesTaxAmt"};
    const std::vector<std::string> special = {"@OrderQty", "@UnitPrice", "@SalesTaxPct", "@SalesTaxAmt"};
    const std::vector<std::string> cost = {"@DistribQty", "@DistribAmt", "@DistribPct"};
    const Case cases[] = {
        {"ReqItem_Ins_AddItem", line, -1},
        {"ReqItem_Ins_SpecialRequest", special, -1},
        {"ReqItem_Upd", line, -1},
        {"ReqItem_Upd_SpecialRequest", special, -1},
        {"ReqItem_Upd_OrderQty", {"@OrderQty"}, -1},
        {"ReqItem_Upd_Prices", {"@UnitPrice", "@ActualPrice"}, -1},
        {"ReqItem_Upd_ApprovedTax", {"@SalesTaxPct", "@SalesTaxAmt"}, db::kReqApproved},
        {"ReqCostDistrib_Ins", cost, -1},
        {"ReqCostDistrib_Upd", cost, -1},
    };
    const std::map<std::string, std::string> messages = {
        {"@OrderQty", "11311 A negative Order quantity is not allowed."},
        {"@UnitPrice", "11318 A negative unit price is not allowed."},
        {"@ActualPrice", "11361 A negative actual price is not allowed."},
        {"@SalesTaxPct", "11325 A negative tax rate is not allowed."},
        {"@SalesTaxAmt", "11326 A negative tax amount is not allowed."},
        {"@DistribQty", "11362 A cost distribution's quantity, amount or percentage may not be negative."},
        {"@DistribAmt", "11362 A cost distribution's quantity, amount or percentage may not be negative."},
        {"@DistribPct", "11362 A cost distribution's quantity, amount or percentage may not be negative."}};
    for (const Case& c : cases) {
        for (const std::string& figure : c.figures) {
            for (const double value : {-880.0, -0.0001, 0.0}) {
                SCOPED_TRACE(std::string(c.procedure) + " " + figure + " " + std::to_string(value));
                const std::int32_t req = desks();
                sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(c.status), Variant(req)});
                // Line 1 written, or a line added to the requisition; its first distribution, or a second one.
                const bool adds = std::string(c.procedure).find("_Ins") != std::string::npos;
                std::map<std::string, Variant> named = {{"@ReqID", Variant(req)}, {figure, Variant(value)}};
                if (std::string(c.procedure).rfind("ReqCostDistrib", 0) == 0) {
                    named["@LineNum"] = Variant(1);
                    named["@DistribNum"] = Variant(adds ? 2 : 1);
                } else {
                    if (!adds) named["@LineNum"] = Variant(1);
                    // The flags a whole line's write reads: the column holds no Null, the insert asks the other.
                    if (c.figures.size() > 2) named["@AdHocFlag"] = Variant(false);
                    if (c.figures.size() == line.size()) named["@Taxable"] = Variant(false);
                }
                const std::string before = everything();
                const std::string answer =
                    directCall(db().connectionString(), c.procedure, procedureValues(c.procedure, named));
                if (value < 0) {
                    EXPECT_EQ(answer, messages.at(figure));
                    EXPECT_EQ(everything(), before) << "nothing written";
                } else {
                    EXPECT_EQ(answer, "");
                }
            }
        }
    }
}

// The class's line writes refuse a quantity or a price below zero before the line is written, whatever road
// the line takes: the quantity a page sets on a special request, the line saved through the line page. (The
// adding members of a catalogue, favourite or special-request line refuse a quantity of 0 and below themselves.)
TEST_P(LineFiguresTest, EveryLineWriteOfTheClassRefusesAFigureBelowZero) {
    using Write = std::function<bool(IRequisition & r, std::int32_t req, const char* field, const Variant& value)>;
    const auto change = [&](IRequisition& r, std::int32_t req, const char* field, const Variant& value) {
        if (!r.GetItem(s_, req, 2)) return false;
        r.Item()->LetProperty(field, value);
        return true;
    };
    const std::pair<const char*, Write> writers[] = {
        {"UpdateItem",
         [&](IRequisition& r, std::int32_t req, const char* field, const Variant& value) {
             return change(r, req, field, value) &&
                    r.UpdateItem(s_, false, false, false, false, false, false, false, false, false);
         }},
        {"UpdateItemSpecialRequest",
         [&](IRequisition& r, std::int32_t req, const char* field, const Variant& value) {
             return change(r, req, field, value) && r.UpdateItemSpecialRequest(s_);
         }},
        {"UpdateItems",
         [&](IRequisition& r, std::int32_t req, const char* field, const Variant& value) {
             if (!r.GetItems(s_, req, 0)) return false;
             r.Items()->Item(Variant(2))->LetProperty(field, value);
             return r.UpdateItems(s_);
         }},
        {"AddItem", [&](IRequisition& r, std::int32_t req, const char* field,
                        const Variant& value) { return change(r, req, field, value) && r.AddItem(s_, "", 0); }},
    };
    const struct {
        const char* field;
        double value;
        std::int32_t message;
    } cases[] = {{"OrderQty", -880, 11311}, {"UnitPrice", -5, 11318}, {"ActualPrice", -5, 11361}};
    for (const auto& [writer, write] : writers) {
        for (const auto& c : cases) {
            // A special request's writes take no actual price.
            const bool special = std::string(writer).find("SpecialRequest") != std::string::npos;
            if (special && std::string(c.field) == "ActualPrice") continue;
            SCOPED_TRACE(std::string(writer) + " " + c.field);
            const std::int32_t req = desks();
            const std::string before = everything();
            const auto r = requisition();
            EXPECT_FALSE(write(*r, req, c.field, Variant(c.value)));
            EXPECT_EQ(r->Error()->Number(), vbObjectError + c.message) << failure(*r);
            EXPECT_EQ(everything(), before) << "nothing written";
        }
    }
}

// A requisition holding a line below zero, stored before the rule held, is refused by every road of its
// submission before anything is written or handed on (the re-submission's log entry, the chain, the status,
// the orders), with the line named; so are the order maker's and the submission's procedures called on their
// own, and a copy. The line changed, it is submitted.
TEST_P(LineFiguresTest, ARequisitionHoldingALineBelowZeroIsNeitherSubmittedNorOrdered) {
    const auto engine = std::make_shared<FakeWorkflow>();
    const ScopedClass workflow = ScopedClass::instance("KxWF03.Workflow", engine);
    const std::string named =
        "11360 Line 2 of this requisition holds a quantity below zero (-880): change or delete "
        "the line first.";
    const auto r = requisition();
    for (const std::int32_t status : {db::kReqIncomplete, db::kReqReturned, db::kReqApproved}) {
        for (const bool flow : {true, false}) {
            SCOPED_TRACE(std::to_string(status) + (flow ? " with the workflow" : " without"));
            const std::int32_t req = desks();
            storedBelowZero(req);
            sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(status), Variant(req)});
            if (status == db::kReqApproved) approvedChain(req);
            const std::string before = everything();
            std::int32_t made = -1;
            EXPECT_FALSE(r->SubmitReq(s_, req, flow, made));
            EXPECT_EQ(r->Error()->Number(), vbObjectError + 11360);
            EXPECT_EQ(r->Error()->Description(), named.substr(6));
            EXPECT_EQ(everything(), before) << "nothing written";
            EXPECT_EQ(engine->builds, 0) << "no chain built";
        }
    }

    const std::int32_t req = desks();
    storedBelowZero(req);
    const auto values = [&](std::initializer_list<Variant> more) {
        ParamArray list{{Variant(req)}};
        list.items.insert(list.items.end(), more.begin(), more.end());
        return list;
    };
    const std::string before = everything();
    EXPECT_EQ(directCall(db().connectionString(), "ReqItem_IsValid", values({})), named);
    EXPECT_EQ(directCall(db().connectionString(), "PO_Ins_ReqToPO_IsValid", values({Variant(demo_), Variant(root_)})),
              named);
    EXPECT_EQ(directCall(db().connectionString(), "Req_Upd_ReqStatus_From",
                         values({Variant(-1), Variant(2), Variant(false)})),
              named);
    EXPECT_EQ(directCall(db().connectionString(), "Req_Upd_ReqStatus_From",
                         values({Variant(-1), Variant(7), Variant(false)})),
              named);
    sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(req)});
    EXPECT_EQ(
        directCall(db().connectionString(), "PO_Ins_ReqToPo", values({Variant(demo_), Variant(root_), Variant(0)})),
        named);
    sql("UPDATE Req SET ReqStatusID = -1 WHERE ReqID = ?", {Variant(req)});
    EXPECT_EQ(everything(), before) << "nothing written";

    std::int32_t copy = 0, lines = 0, copied = 0;
    EXPECT_FALSE(r->Copy(s_, req, "Copy", copy, lines, copied, false));
    EXPECT_EQ(r->Error()->Number(), vbObjectError + 11360) << failure(*r);
    EXPECT_EQ(everything(), before) << "no copy made";

    // A cost row below zero holds it back as well, named by its line.
    sqlPastTriggers("ReqCostDistrib", "UPDATE ReqCostDistrib SET DistribPct = -50 WHERE ReqID = ?", {Variant(req)});
    sql("UPDATE ReqItem SET OrderQty = 1 WHERE ReqID = ? AND LineNum = 2", {Variant(req)});
    std::int32_t made = -1;
    EXPECT_FALSE(r->SubmitReq(s_, req, false, made));
    EXPECT_EQ(r->Error()->Description(),
              "Line 1 of this requisition holds a distributed percentage below zero (-50): change or delete the "
              "line first.");

    sql("UPDATE ReqCostDistrib SET DistribPct = 100 WHERE ReqID = ?", {Variant(req)});
    limit(demo_, "1000000");
    ASSERT_TRUE(r->SubmitReq(s_, req, false, made)) << failure(*r);
    EXPECT_EQ(made, 2);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(LineFiguresTest);

}  // namespace kx::test
