// One step of a requisition's approval chain: its approver, type, links, status, notification
// settings and dates, with the names and requisition details a load adds; stored inside the engine's
// transaction, and decided and moved on in one transaction of its own.
#pragma once
#include <optional>

#include "Server/KxUtility/RecordFrame.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class Approval : public utility::RecordFrame, public IApproval {
public:
    Approval();

    std::shared_ptr<IApprovalItems> ApprovalItems() const override { return items_; }
    void setApprovalItems(const std::shared_ptr<IApprovalItems>& value) override;
    bool NoRows() const override { return noRows_; }
    std::int32_t ReturnCode() const override { return returnCode_; }

    bool Clear() override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetReviewerData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                         std::int32_t plngApproverID, std::int32_t plngReviewerID, std::int32_t plngReviewerBorgID,
                         const Variant& p_CustomData = Variant::missing()) override;
    bool InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Update(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateAndSetNextEscalationDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                        std::int32_t plngSeqNum,
                                        const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateAndSetNextStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                std::int32_t plngSeqNum, std::int32_t plngNextApprovalStatusID,
                                std::shared_ptr<ado::Recordset>& p_Rs,
                                const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateNextNotifyDate(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                              std::int32_t plngSeqNum, const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                      std::int32_t plngApprovalStatusID, const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // The step as the last write's access question read it, just before the write, loaded as GetData
    // loads it but without its lines (12005 when there was none): for the workflow mail of a pass about
    // the step it was just allowed to change, which asks and reads nothing again.
    bool loadCheckedStep(const std::shared_ptr<IKxSession>& session);
    // GetData without the step's lines: the same access question, row and errors, for the engine's
    // own reads that use no lines (the workflow mail, a decision).
    bool GetStepData(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    // A step of a chain the caller's decision has just changed (the decided step, or one the decision
    // made due or suspended), loaded as GetStepData loads it but without asking again: the workflow mail
    // about a committed decision, whose decider was asked when deciding and may not read the other steps.
    bool GetDecidedStepData(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    // InsertMulti for the engine's build, which read the requisition's owner for its own access question
    // earlier in the same call: the step's questions ask against it instead of reading it again
    // (InsertMulti passes none, and the first question reads it).
    bool insertMultiOwnedBy(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                            const std::optional<ChainOwner>& owner);
    // UpdateAndSetNextStatus for the engine, which read the step through this record (GetStepData) in
    // the same call: the write's access question is asked again, of what that read found, without
    // reading the row a second time. Any other step than the one read is read as always.
    bool UpdateReadStepAndSetNextStatus(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                        std::int32_t seqNum, std::int32_t nextStatus,
                                        std::shared_ptr<ado::Recordset>& changed);

private:
    // What a step's access question asks about, as a read of its row found it.
    struct StepParties {
        std::int32_t reqId;
        std::int32_t seqNum;
        std::int32_t approverId;
        std::int32_t approverBorgId;
        ChainOwner owner;  // the row's requisitioner and requisition organization
    };
    struct Required {
        std::int32_t value;
        std::int16_t message;
        const char* text;
    };
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, std::int32_t code,
                             const WorkflowMessage& message);
    // The record is a door of its own (a page or script creates it by its ProgID): a step is read by
    // those who may read its requisition's chain or decide it, and written only by those who may
    // decide it, as the engine asks; the stored step's approver counts, not the record's. A step that
    // does not exist is left to the member, which reports it.
    void requireStepAccess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                           bool writes);
    void requireStepAccess(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, ado::Recordset& step,
                           bool writes);
    void requireStepAccess(const std::shared_ptr<IKxSession>& session, const StepParties& step, bool writes);
    static StepParties partiesOf(std::int32_t reqId, ado::Recordset& row);
    // The step's row ("Approval_Sel"); nullptr when there is none.
    std::shared_ptr<ado::Recordset> readStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                             std::int32_t seqNum);
    // The row's values into the record (12005 without one), the amount cleared.
    void loadStep(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<ado::Recordset>& row);
    void readCheckedStep(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum);
    // A step the record writes never names the requisition's requisitioner as its approver.
    void requireApproverNotRequisitioner(const std::shared_ptr<IKxSession>& session);
    // A new step is written by whoever may write the chain (ChainAccess); one stored already decided
    // only by whoever may decide it.
    void requireNewStepAccess(const std::shared_ptr<IKxSession>& session, std::optional<ChainOwner> owner);
    // Marks the requisition approved when the chain is complete, on the decision's transaction.
    static bool markApproved(IMDataAccess& data, const Variant& reqId);
    // The 22 values "Approval_Ins" and "Approval_Upd" take, as the properties read.
    ParamArray storedValues();
    // UpdateAndSetNextStatus, its access question asked of `read` when that is the step decided.
    bool updateAndSetNextStatus(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum,
                                std::int32_t nextStatus, std::shared_ptr<ado::Recordset>& changed,
                                const std::optional<StepParties>& read);
    // One procedure on a connection of its own after the checks, each value at least 1, for whoever
    // may decide the step the first two values name.
    bool runOne(std::string_view member, const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                const std::vector<Required>& checks);

    std::shared_ptr<IApprovalItems> items_;
    std::shared_ptr<ado::Recordset> checked_;  // the step row the last write's access question read
    std::optional<StepParties> read_;          // the step as the last GetData or GetStepData read it
    bool noRows_ = false;
    std::int32_t returnCode_ = 0;
};

// The library's own step read without its lines (GetStepData); a replacement class with GetData.
bool readStepWithoutLines(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                          std::int32_t seqNum);
// A step the caller's decision has just changed, for its mail: the library's own GetDecidedStepData; a
// replacement class with GetData.
bool readDecidedStep(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                     std::int32_t seqNum);
// The decision of a step read so in the same call: the library's own UpdateReadStepAndSetNextStatus; a
// replacement class with UpdateAndSetNextStatus.
bool decideReadStep(IApproval& step, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                    std::int32_t seqNum, std::int32_t nextStatus, std::shared_ptr<ado::Recordset>& changed);

}  // namespace kx::wf
