// What the totals and submission tests share: lines with a currency, a supplier and a tax, the
// configuration rows submission reads, the ERP bridge stand-in's record, and an approval engine that
// answers as a test tells it (registered in place of "KxWF03.Workflow" while a test runs).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Outside/HvKxJReq/HvKxJReq.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"
#include "Testing/RequisitionTesting.h"
#include "Testing/ScopedClass.h"

namespace kx::test {

// The approval engine as far as submission uses it: BuildApprovalProcess answers the count set, or
// fails with 12001 when told to; every other member refuses.
class FakeWorkflow : public utility::ClassFrame, public IWorkflow {
public:
    // The first name is the one error locations carry: a failure raised inside run is reported as
    // "Workflow::BuildApprovalProcess", which the submission tests compare literally.
    FakeWorkflow() : ClassFrame({"Workflow", "Velmora Workflow 03"}) {}

    // Stays set until a test changes it, since one engine serves a whole test. With 0 SubmitReq
    // goes straight on to the orders; with 2 it leaves the requisition at status 2 without orders.
    std::int16_t approvals = 0;
    bool fails = false;
    // Atomic because two threads may submit through the one registered engine at the same time.
    // Failed calls count too, so a test proves that the engine was not asked by comparing the
    // value before and after.
    std::atomic<int> builds{0};

    bool BuildApprovalProcess(const std::shared_ptr<IKxSession>&, std::int32_t, bool p_bPreview,
                              std::int16_t& p_iApprovalsCount, const Variant&) override {
        return run("BuildApprovalProcess", [&] {
            ++builds;
            // A preview request fails like a set failure, so a submission that asked for one by
            // mistake would not pass unnoticed. The error leaves before the count is assigned, so
            // the caller's variable keeps its value.
            if (fails || p_bPreview) raiseError(vbObjectError + 12001, "", "ReqID is required!");
            p_iApprovalsCount = approvals;
            return true;
        });
    }

    std::int32_t ReturnCode() const override { return 0; }
    // From here on the members answer directly, without run or raiseError: a caller sees a plain
    // false and no error number to explain it.
    bool AddAfter(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  const Variant&) override {
        return false;
    }
    bool AddAfterApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                               const Variant&) override {
        return false;
    }
    bool AddBefore(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const Variant&) override {
        return false;
    }
    bool AddBeforeApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                const Variant&) override {
        return false;
    }
    bool AddComments(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&, const Variant&) override {
        return false;
    }
    bool AddParallelApprovalChain(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                                  const Variant&) override {
        return false;
    }
    bool AddReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                     const Variant&) override {
        return false;
    }
    bool Approve(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                 const Variant&) override {
        return false;
    }
    bool Cancel(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) override { return false; }
    bool CustomTriggerAdminCleanup(const std::string&, const Variant&) override { return false; }
    // Zero here looks the same as a requisition without approvals; it does not follow the
    // approvals field.
    std::int32_t GetApprovalCount(const std::shared_ptr<IKxSession>&, std::int32_t, const Variant&) override {
        return 0;
    }
    std::shared_ptr<ado::Recordset> GetApproverSearchResultsRs(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                               const std::string&, const std::string&,
                                                               const Variant&) override {
        return nullptr;
    }
    bool IsApprovalStatusExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t,
                               const Variant&) override {
        return false;
    }
    bool IsApprover(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t,
                    const Variant&) override {
        return false;
    }
    bool IsReviewer(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) override {
        return false;
    }
    bool IsSupervisorExist(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const Variant&) override {
        return false;
    }
    bool Reject(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, const std::string&,
                const Variant&) override {
        return false;
    }
};

class SubmissionTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this check the queries
        // below would still run.
        if (IsSkipped()) return;
        paper_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'PAPER'");
        schmidt_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
        s_ = sessionOf(demo_, "");
        // The record outlives the object used to reach it, so entries left by an earlier test
        // would otherwise show up in handed().
        bridgeRecord()->Clear();
    }
    void TearDown() override {
        // Done before the base class tears down, and left out for a skipped test, whose SetUp
        // stopped before touching the record.
        if (!IsSkipped()) bridgeRecord()->Clear();
        RequisitionTest::TearDown();
    }

    // A requisition of the demonstration user dated 1 June 2024, in the rates' range.
    std::int32_t dated(const std::string& name = "Office") {
        const std::int32_t req = newReq(demo_, root_, name);
        sql("UPDATE Req SET CreateDate = '2024-06-01 00:00:00' WHERE ReqID = ?", {Variant(req)});
        return req;
    }
    // Quantity, price and tax are spliced into the statement as SQL number literals, so "4.5"
    // reaches the database as written; pass only literals. Supplier 0 means paper_, so a line
    // without a supplier needs a later UPDATE to NULL.
    void line(std::int32_t req, std::int32_t lineNum, const std::string& qty, const std::string& price,
              const std::string& currency, const std::string& tax = "0", std::int32_t supplier = 0) {
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, OrderQty, UnitPrice, CurrencyCode, SalesTaxAmt, "
            "SupplierID) VALUES (?, ?, 'Part', " +
                qty + ", " + price + ", ?, " + tax + ", ?)",
            {Variant(req), Variant(lineNum), Variant(currency), Variant(supplier == 0 ? paper_ : supplier)});
    }
    // Changes the user's existing row for root_ only; if there is no such row, nothing is changed.
    // The amount is a literal, which keeps the boundary exact: against a total of 2 x 4.5 + 3 x 10
    // = 39, "39" passes and "38.9999" is refused.
    void limit(std::int32_t user, const std::string& amount) {
        sql("UPDATE BorgUser SET SpendingLimit = " + amount + " WHERE SysUserID = ? AND BorgID = ?",
            {Variant(user), Variant(root_)});
    }
    // Reads the header's status alone; the lines carry a ReqStatusID of their own, which has to be
    // queried separately.
    std::int32_t status(std::int32_t req) {
        return number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req)});
    }
    std::int32_t orders(std::int32_t req) { return number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(req)}); }

    // Each call creates an object anew, yet answers set through one are seen by the next, because
    // they all reach the same record.
    static std::shared_ptr<IBridgeRecord> bridgeRecord() {
        return queryInterface<IBridgeRecord>(createObject("HvKxJReq.BridgeRecord"));
    }
    // Entries come in the order of the calls, so a test can compare the whole sequence of a
    // hand-over.
    static std::vector<std::string> handed() { return bridgeRecord()->entries(); }

    std::shared_ptr<IKxSession> s_;
    // Looked up by supplier code in SetUp; until then they are 0, the value line() takes as "no
    // supplier given".
    std::int32_t paper_ = 0, schmidt_ = 0;
};

}  // namespace kx::test
