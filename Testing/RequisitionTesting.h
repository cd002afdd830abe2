// The requisition tests' fixture: the demonstration organization with its user (every requisition
// privilege, scope 1), a clerk of the same organization who sees only their own requisitions
// (scope 0), and signed-in sessions for both, each a row of UserSession as sign-in makes it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Vb.h"
#include "Server/References/KxReq03.h"
#include "Testing/FrameFailure.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {

class RequisitionTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('clerk', 'Ann O''Brien', ?)", {Variant(root_)});
        clerk_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'clerk'");
        for (const char* code : {"req", "rec", "ree"})
            Privileges(db().connectionString()).grant(clerk_, root_, code, 0);
    }

    // A signed-in session of the user: a UserSession row under a GUID of its own.
    std::shared_ptr<IKxSession> signedIn(std::int32_t user, const std::string& guid) {
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        return sessionOf(user, guid);
    }
    // A session object loaded from its row as a page loads it at each request (GetCurrentSession).
    std::shared_ptr<IKxSession> loaded(std::int32_t user, const std::string& guid) {
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, root_)) << s->Error()->Description();
        return s;
    }
    // A session object without a row behind it.
    std::shared_ptr<IKxSession> sessionOf(std::int32_t user, const std::string& guid) {
        auto s = session();
        s->setUserID(user);
        s->setBorgID(root_);
        s->setSessionGUID(guid);
        return s;
    }
    // A requisition of the user in the organization, straight into the table.
    std::int32_t newReq(std::int32_t user, std::int32_t borg, const std::string& name = "Office") {
        sql("INSERT INTO Req (BorgID, ReqName, ReqNum, RequisitionerID, SubmitterID) VALUES (?, ?, ?, ?, ?)",
            {Variant(borg), Variant(name), Variant(name), Variant(user), Variant(user)});
        return number("SELECT MAX(ReqID) FROM Req");
    }
    void newLine(std::int32_t req, std::int32_t line, const std::string& desc = "Paper") {
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, OrderQty, UnitPrice, CurrencyCode) "
            "VALUES (?, ?, ?, 2, 4.5, 'USD')",
            {Variant(req), Variant(line), Variant(desc)});
    }
    std::shared_ptr<IRequisition> requisition() { return make<IRequisition>("KxReq03.Requisition"); }
    // The complete approval chain an approved requisition holds: one step, approved by the demonstration
    // user, of its current submission (the order maker converts an approved requisition only with its chain
    // complete).
    void approvedChain(std::int32_t req) {
        sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(req)});
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, SubmitterID, ApproverID, ApproverBorgID, "
            "ApprovalStatusID, LinesVersion) VALUES (?, 1, 1, ?, ?, ?, 1, (SELECT LinesVersion FROM Req WHERE ReqID = "
            "?))",
            {Variant(req), Variant(demo_), Variant(demo_), Variant(root_), Variant(req)});
    }

    std::int32_t root_ = 0, demo_ = 0, clerk_ = 0;
};

}  // namespace kx::test
