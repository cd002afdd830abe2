/*
 * Stores and removes the link between a requisition, one step of its approval chain and one line
 * the step covers. The values are set through the properties, checked by IsValid and inserted on a
 * data object the caller supplies, so the row stands or falls with the caller's transaction.
 * Delete works apart from that: it takes its key from its arguments and uses a connection of its
 * own. Both public writes ask first whether the session may write the chain; insertAsked leaves
 * that question to a caller that has already put it.
 */
#include "Server/KxWF/ApprovalItem.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {
namespace {

constexpr std::int16_t kReqIdRequired = 12018;
constexpr std::int16_t kSeqNumRequired = 12019;

}  // namespace

ApprovalItem::ApprovalItem() : ClassFrame({"ApprovalItem", std::string(kWorkflowTitle)}) {}

// Goes through the setters, so clearing counts as a change: a line with ReqID 5 ends up dirty,
// while one already at 0, 0, 0 keeps the flag it had.
bool ApprovalItem::Clear() {
    return run<Outcome::Untouched>("Clear", [&] {
        setReqID(0);
        setSeqNum(0);
        setLineNum(0);
        return true;
    });
}

// Zero counts as not set. LineNum is not checked, so a line numbered 0 passes.
bool ApprovalItem::IsValid(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::Untouched>("IsValid", [&] {
        if (reqId_ == 0) raiseMessage(p_Session, kReqIdRequired, "ReqID is required!");
        if (seqNum_ == 0) raiseMessage(p_Session, kSeqNumRequired, "SeqNum is required!");
        return true;
    });
}

// Which lines a step covers is part of the chain: written by those who may write it (12162).
void ApprovalItem::requireChainWriter(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    std::optional<ChainOwner> owner;
    if (!mayWriteChain(session, reqId, owner)) raiseMessage(session, kNotInTheChain.id, kNotInTheChain.text);
}

void ApprovalItem::insert(IMDataAccess& data) {
    if (!data.SqlExecSp("ApprovalItem_Ins", {{Variant(reqId_), Variant(seqNum_), Variant(lineNum_)}}))
        utility::raiseFailureOf(data);
    // Reached only when the procedure succeeded, but before the caller commits; a later rollback
    // does not set the flag again.
    dirty_ = false;
}

// Runs on the caller's transaction and always inserts; the caller commits or rolls back.
bool ApprovalItem::InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                               const Variant&) {
    return run("InsertMulti", [&] {
        if (!IsValid(p_Session)) utility::raiseFailureOf(*this);
        requireChainWriter(p_Session, reqId_);
        insert(utility::required(p_mda));
        return true;
    });
}

// Runs under the name InsertMulti, so a failure is reported at the same place whichever way the
// line was inserted. The values are still checked; only the chain question is left out.
bool ApprovalItem::insertAsked(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data) {
    return run("InsertMulti", [&] {
        if (!IsValid(session)) utility::raiseFailureOf(*this);
        insert(utility::required(data));
        return true;
    });
}

// Line 0 stands for every line of the step.
bool ApprovalItem::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                          const Variant&) {
    return run("Delete", [&] {
        // The question concerns the requisition in the argument, not the record's own ReqID, which
        // may differ and plays no part in the delete.
        requireChainWriter(p_Session, plngReqID);
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        if (!data->SqlExecSp("ApprovalItem_Del", {{Variant(plngReqID), Variant(plngSeqNum), Variant(short{0})}})) {
            utility::raiseFailureOf(*data);
        }
        return true;
    });
}

// Built on the first call and shared by all instances. insertAsked is left out, so a caller that
// comes in by name cannot reach the insert that skips the chain question.
const DispatchTable& ApprovalItem::dispatchTable() const {
    static const DispatchTable table = Dispatch<ApprovalItem>()
                                           .extends(frameMembers())
                                           .get("IsDirty", &ApprovalItem::IsDirty)
                                           .prop("LineNum", &ApprovalItem::LineNum, &ApprovalItem::setLineNum)
                                           .prop("ReqID", &ApprovalItem::ReqID, &ApprovalItem::setReqID)
                                           .prop("SeqNum", &ApprovalItem::SeqNum, &ApprovalItem::setSeqNum)
                                           .method("Clear", &ApprovalItem::Clear)
                                           .method("Delete", &ApprovalItem::Delete, {Variant::missing()})
                                           .method("InsertMulti", &ApprovalItem::InsertMulti, {Variant::missing()})
                                           .method("IsValid", &ApprovalItem::IsValid, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.ApprovalItem", ApprovalItem);

}  // namespace kx::wf
