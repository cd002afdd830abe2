// Test support for the approval database: a requisition's steps written straight into the table,
// the procedures called through the executors as the classes call them, decisions made as the step
// record makes them (the decision and the chain moved on in one transaction), and the statuses read
// back one letter a step.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxUtility03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {

inline constexpr std::int32_t kReq = 501;
inline constexpr std::int32_t kBorg = 1;

struct Link {
    std::int32_t seq, prev, next, type, adHoc;
};

class ApprovalTest : public ProductTest {
protected:
    // A waiting step of the requisition's submitted chain (stamped with its count of line writes, 0 without
    // a requisition row yet: a row added later starts at 0 too).
    void addStep(const Link& l, std::int32_t approver = 0) {
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, "
            "ApproverBorgID, ApprovalStatusID, PrevSeqNum, NextSeqNum, LinesVersion) VALUES (?, ?, ?, ?, 7, ?, ?, 4, "
            "?, ?, COALESCE((SELECT LinesVersion FROM Req WHERE ReqID = ?), 0))",
            {Variant(kReq), Variant(l.seq), Variant(l.type), Variant(l.adHoc),
             Variant(approver ? approver : 100 + l.seq), Variant(kBorg), Variant(l.prev), Variant(l.next),
             Variant(kReq)});
    }

    // The requisition the steps belong to, in an organization and a status; the demonstration user's.
    void addRequisition(std::int32_t borg, std::int32_t status = 2) {
        sql("INSERT INTO Req (ReqID, BorgID, ReqName, ReqStatusID, RequisitionerID) VALUES (?, ?, 'Chairs', ?, "
            "(SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'))",
            {Variant(kReq), Variant(borg), Variant(status)});
    }

    std::shared_ptr<ICDataAccess> data() {
        auto d = make<ICDataAccess>("KxUtility03.CDataAccess");
        d->setConnString(db().connectionString());
        return d;
    }

    void call(const std::string& procedure, VariantList values) {
        auto d = data();
        ASSERT_TRUE(d->SqlExecSp(procedure, {values})) << procedure << ": " << d->Error()->Description();
    }

    std::int32_t callOut(const std::string& procedure, VariantList values) {
        values.push_back(Variant(0));
        ParamArray args{values};
        auto d = data();
        EXPECT_TRUE(d->SqlExecSpOut(procedure, args)) << procedure << ": " << d->Error()->Description();
        return vb::CLng(args.items.back());
    }

    // A decision as the step record stores it: the decision, then the chain moved on, in one
    // transaction. The error number of a refusal, 0 when it was recorded.
    std::int32_t decide(std::int32_t seq, std::int32_t status, const std::shared_ptr<IMDataAccess>& given = nullptr) {
        auto mda = given ? given : open();
        mda->BeginTrans();
        const std::int32_t refused = decideWithin(*mda, seq, status);
        if (refused) {
            mda->RollbackTrans();
        } else {
            mda->CommitTrans();
        }
        return refused;
    }

    std::shared_ptr<IMDataAccess> open() {
        auto mda = make<IMDataAccess>("KxUtility03.MDataAccess");
        mda->setConnString(db().connectionString());
        EXPECT_TRUE(mda->ConnectionOpen(" "));
        return mda;
    }

    std::int32_t decideWithin(IMDataAccess& mda, std::int32_t seq, std::int32_t status) {
        if (!mda.SqlExecSp("Approval_Upd_Action", {{Variant(kReq), Variant(seq), Variant(status),
                                                    Variant(Date{46000.5}), Variant(std::string("ok"))}})) {
            return mda.Error()->Number();
        }
        mda.ParametersDelete();
        if (status == 1)
            mda.SqlExecSpRs("Approval_Upd_NextStatus", {{Variant(kReq), Variant(seq), Variant(0), Variant(3)}});
        if (status == 2) mda.SqlExecSpRs("Approval_Upd_SuspendedStatus", {{Variant(kReq), Variant(5)}});
        EXPECT_TRUE(mda.Success()) << mda.Error()->Description();
        mda.ParametersDelete();
        return 0;
    }

    // One letter a step, in step order: Approved, Rejected, Pending, Waiting, Suspended.
    std::string statuses() {
        std::string letters;
        auto rs = db().connect()->session().query(
            "SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? ORDER BY SeqNum", {Variant(kReq)});
        for (const auto& row : rs.rowSet->rows) letters += "ARPWS"[vb::CLng(row[0]) - 1];
        return letters;
    }
};

}  // namespace kx::test
