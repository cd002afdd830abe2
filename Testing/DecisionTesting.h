// Test support for the engine's decisions, ad hoc approvers, reviewers and queries: a requisition of
// the east organization, raised by a requester of the east, in approval with a serial chain of two
// steps (the buyer, then the demonstration user), the mails the engine asked for, and the requisition
// service's answers at the end of approval.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/Requisition.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"
#include "Server/References/KxWF03.h"
#include "Testing/FrameFailure.h"
#include "Testing/NotifierDouble.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {

// Keeps every mail the engine asks for as "message to-whom step" ("12815 2 1"); fails the message
// named in failOn.
class MailRecorder : public NotifierDouble {
public:
    static inline std::mutex guard;
    static inline std::vector<std::string> sent;
    static inline std::int16_t failOn = 0;

    bool EmailNotifier(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t seq, std::int32_t sendToWho,
                       std::int16_t message, std::int32_t user, std::int32_t, const std::string&,
                       const Variant&) override {
        if (message == failOn) {
            SetError("EmailNotifier::EmailNotifier", vbObjectError + 12806, "mail refused", "");
            return false;
        }
        std::lock_guard lock(guard);
        sent.push_back(std::to_string(message) + " " + std::to_string(sendToWho) + " " +
                       std::to_string(sendToWho == 3 ? user : seq));
        return true;
    }
    const DispatchTable& dispatchTable() const override { return frameMembers(); }
};

// The requisition service: the real class for everything but the calls that end an approval
// (SubmitReq, UpdateStatus, Cancel, GetReqStatus), which this one answers, records and fails on
// request (UpdateStatus and Cancel then run their procedures). It derives from the real class, so every
// other member, the dispatch by name and the error object are the real class's own, however the
// interface grows.
class StandInRequisition : public req::Requisition {
public:
    static inline std::mutex guard;
    static inline std::vector<std::string> calls;
    static inline std::string failing;  // the member that answers False

    bool SubmitReq(const std::shared_ptr<IKxSession>&, std::int32_t req, bool workflow, std::int32_t& orders,
                   const Variant& = Variant::missing()) override {
        orders = 1;
        return answer("SubmitReq", std::to_string(req) + (workflow ? " workflow" : ""));
    }
    bool UpdateStatus(const std::shared_ptr<IKxSession>& session, std::int32_t req, std::int32_t status,
                      const Variant& = Variant::missing()) override {
        if (!answer("UpdateStatus", std::to_string(req) + " " + std::to_string(status))) return false;
        return execute(session, "Req_Upd_ReqStatus", {Variant(req), Variant(status)});
    }
    bool Cancel(const std::shared_ptr<IKxSession>& session, std::int32_t req,
                const Variant& = Variant::missing()) override {
        if (!answer("Cancel", std::to_string(req))) return false;
        return execute(session, "Req_Cancel",
                       {Variant(req), Variant(session->UserID()), Variant(session->SessionGUID())});
    }
    bool GetReqStatus(const std::shared_ptr<IKxSession>& session, std::int32_t req, std::int32_t& status,
                      std::int32_t& lines, std::int32_t& user, std::int32_t& borg,
                      const Variant& = Variant::missing()) override {
        if (!answer("GetReqStatus", std::to_string(req))) return false;
        auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session->ConnectionString());
        ParamArray args{{Variant(req), Variant(0), Variant(0), Variant(0), Variant(0)}};
        if (!data->SqlExecSpOuts("Req_Sel_StatusCode", 4, args)) return false;
        status = vb::CLng(args.items[1]);
        lines = vb::CLng(args.items[2]);
        user = vb::CLng(args.items[3]);
        borg = vb::CLng(args.items[4]);
        return true;
    }

private:
    bool answer(const std::string& member, const std::string& what) {
        {
            std::lock_guard lock(guard);
            calls.push_back(member + " " + what);
        }
        if (member != failing) return true;
        const auto error = Error();
        error->setNumber(vbObjectError + 11250);
        error->setDescription("refused by the requisition service");
        error->setLocation("Requisition::" + member + " ");
        return false;
    }
    bool execute(const std::shared_ptr<IKxSession>& session, const std::string& procedure, VariantList values) {
        auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session->ConnectionString());
        return data->SqlExecSp(procedure, {std::move(values)});
    }
};

class DecisionTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        MailRecorder::sent.clear();
        MailRecorder::failOn = 0;
        StandInRequisition::calls.clear();
        StandInRequisition::failing.clear();
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        einkauf_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'");
        // The German user approves in Europe only; the requisition is the east's.
        const Privileges grants(db().connectionString());
        grants.grant(einkauf_, europe_, "bac", 1);
        // The engine writes the requisition log as the decider, which takes the requisition's edit
        // privilege over the east.
        grants.grant(buyer_, east_, "ree", 2);
        grants.grant(demo_, root_, "ree", 2);
        grants.grant(einkauf_, europe_, "ree", 2);
        // The requisitioner is none of the deciders: no one decides a step of their own requisition.
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('requester', 'Rita Requester', ?)",
            {Variant(east_)});
        requester_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'requester'");
        for (const char* code : {"req", "ree"}) grants.grant(requester_, east_, code, 0);
        sql("INSERT INTO Req (BorgID, ReqName, ReqStatusID, RequisitionerID, SubmitterID, CreateDate) "
            "VALUES (?, 'Chairs', 2, ?, ?, ?)",
            {Variant(east_), Variant(requester_), Variant(requester_), Variant(Date{kToday})});
        req_ = number("SELECT MAX(ReqID) FROM Req");
        addStep(1, buyer_, east_, 0, 2, 3);
        addStep(2, demo_, root_, 1, 0, 4);
    }

    void addStep(std::int32_t seq, std::int32_t approver, std::int32_t borg, std::int32_t prev, std::int32_t next,
                 std::int32_t status, std::int32_t adHoc = 0) {
        sql("INSERT INTO Approval (ReqID, SeqNum, ApprovalTypeID, AdHocTypeID, SubmitterID, ApproverID, "
            "ApproverBorgID, ApprovalStatusID, PrevSeqNum, NextSeqNum, SubmitterNotify, SubmitterNotifySteps, "
            "ApproverNotify, LinesVersion) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, TRUE, TRUE, TRUE, (SELECT LinesVersion FROM Req WHERE ReqID = ?))",
            {Variant(req_), Variant(seq), Variant(adHoc), Variant(demo_), Variant(approver), Variant(borg),
             Variant(status), Variant(prev), Variant(next), Variant(req_)});
    }

    // A signed-in session of the user in the organization, with the user's name.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg) { return signedIn(user, borg); }
    std::shared_ptr<IKxSession> buyer() { return as(buyer_, east_); }
    std::shared_ptr<IKxSession> demo() { return as(demo_, root_); }
    std::shared_ptr<IKxSession> einkauf() { return as(einkauf_, europe_); }
    std::shared_ptr<IKxSession> requester() { return as(requester_, east_); }

    std::shared_ptr<IWorkflow> engine() { return make<IWorkflow>("KxWF03.Workflow"); }

    // One letter a step, in step order: Approved, Rejected, Pending, Waiting, Suspended.
    std::string statuses() {
        std::string letters;
        auto rs = db().connect()->session().query(
            "SELECT ApprovalStatusID FROM Approval WHERE ReqID = ? ORDER BY SeqNum", {Variant(req_)});
        for (const auto& row : rs.rowSet->rows) letters += "ARPWS"[vb::CLng(row[0]) - 1];
        return letters;
    }
    std::int32_t reqStatus() { return number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req_)}); }
    std::string stepText(std::int32_t seq) {
        return vb::CStr(db().connect()->session().scalar(
            "SELECT COALESCE(Comments, '') FROM Approval WHERE ReqID = ? AND SeqNum = ?",
            {Variant(req_), Variant(seq)}));
    }
    // The requisition log's comments, oldest first.
    std::vector<std::string> logged() {
        std::vector<std::string> texts;
        auto rs = db().connect()->session().query("SELECT Comment FROM ReqLog WHERE ReqID = ? ORDER BY ReqLogID",
                                                  {Variant(req_)});
        for (const auto& row : rs.rowSet->rows) texts.push_back(vb::CStr(row[0]));
        return texts;
    }
    void anyApproverDecides() {
        sql("UPDATE AppIni SET Value = '1' WHERE Section = 'Workflow' AND Name = 'AnyApproverDecides'");
    }

    static constexpr double kToday = 46000.5;
    ScopedClock clock_{Date{kToday}};
    ScopedClass mail_ = ScopedClass::of<MailRecorder>("KxWF03.EmailNotifier");
    ScopedClass requisition_ = ScopedClass::of<StandInRequisition>("KxReq03.Requisition");
    std::int32_t root_ = 0, east_ = 0, europe_ = 0, demo_ = 0, buyer_ = 0, einkauf_ = 0, requester_ = 0, req_ = 0;
};

}  // namespace kx::test
