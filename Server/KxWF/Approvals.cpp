/*
 * Stores and deletes the steps of a requisition's approval chain and reads the lists built on
 * them. Inserts pass through insertMembers, which walks the collection's own members, while reads
 * end in stepList, inbox or dueList, which ask one procedure and leave Success, NoRows and
 * ReturnCode on this object. Those values belong to the latest call, so a caller reads them before
 * asking for another list. A refusal or failure is raised rather than returned, and its ReturnCode
 * is set first. The free functions let the engine skip or narrow a question it has already asked
 * when the collection is this class, and fall back to the public members otherwise.
 */
#include "Server/KxWF/Approvals.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxWF/Approval.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/References/KxCom03.h"

namespace kx::wf {
namespace {

// ReturnCode values that tell an empty list from a refusal by number, whatever language the
// message is in. They are set right before the message is raised, since nothing after the raise
// runs.
constexpr std::int32_t kEmptyInbox = 5;
constexpr std::int32_t kNoNotification = 8;
constexpr std::int32_t kNoEscalation = 9;
constexpr std::int32_t kNoPrivilege = 14;
constexpr std::int32_t kOwnDocumentsOnly = 16;

}  // namespace

Approvals::Approvals() : WorkflowCollection("Approvals") {}

std::shared_ptr<IApproval> Approvals::Item(const Variant& vntIndexKey, const Variant&) const {
    return objectAs<IApproval>(member(vntIndexKey));
}

Variant Approvals::Add(const std::shared_ptr<IApproval>& pclsApproval, const std::string& sKey, const Variant&) {
    return addMember(Variant(pclsApproval), sKey);
}

// A failing step is passed on as it reported itself: its check's message, or the transaction
// object's error that it passed on.
void Approvals::insertMembers(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                              const std::optional<ChainOwner>& owner) {
    // Members count from 1, so three steps are inserted as 1, 2, 3. An empty collection skips the
    // loop and the insert still succeeds.
    for (std::int32_t i = 1; i <= Count(); ++i) {
        const auto step = Item(Variant(i));
        // Only the library's own step class can take the owner; a replacement step gets plain
        // InsertMulti and the owner is dropped. Without an owner, the own class is still called
        // the same way, with an empty optional.
        auto* own = dynamic_cast<Approval*>(step.get());
        const bool inserted = own ? own->insertMultiOwnedBy(session, data, owner) : step->InsertMulti(session, data);
        // Raising ends the loop at the first failing step. Earlier steps have already gone through
        // the same data object, so undoing them is left to whoever holds the transaction.
        if (!inserted) utility::raiseFailureOf(*step);
    }
}

bool Approvals::Insert(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // No owner is known on this path, so insertMembers runs with its default empty one. The data
    // object is supplied by the helper, not by the caller.
    return insertInOwnTransaction<Outcome::Untouched>(p_Session,
                                                      [&](const auto& data) { insertMembers(p_Session, data); });
}

bool Approvals::InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                  const std::shared_ptr<IMDataAccess>& p_mda, const Variant&) {
    // Works on the caller's data object and neither commits nor rolls back here; a failure leaves
    // by raising, so True is the only value the body returns.
    return run<Outcome::Untouched>("InsertWithinTrans", [&] {
        insertMembers(p_Session, p_mda);
        return true;
    });
}

bool Approvals::insertOwnedBy(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                              const ChainOwner& owner) {
    // Runs under the public member's name, because to its caller this is the same operation with
    // the owner already known.
    return run<Outcome::Untouched>("InsertWithinTrans", [&] {
        insertMembers(session, data, owner);
        return true;
    });
}

bool insertStepsOwnedBy(IApprovals& steps, const std::shared_ptr<IKxSession>& session,
                        const std::shared_ptr<IMDataAccess>& data, const ChainOwner& owner) {
    // The cast is on the address, so a class that is not Approvals gives null here instead of
    // throwing, and takes the public route without the owner.
    if (auto* own = dynamic_cast<Approvals*>(&steps)) return own->insertOwnedBy(session, data, owner);
    return steps.InsertWithinTrans(session, data);
}

// Every step of the requisition.
bool Approvals::DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID, const Variant&) {
    return run<Outcome::Untouched>("DeleteWithinTrans", [&] {
        auto& data = utility::required(p_mda);
        // The procedure's failure is raised with the data object's own error, so the caller's
        // transaction does not carry on over a delete that did not happen.
        if (!data.SqlExecSp("Approval_Del", {{Variant(p_lngReqID), Variant(short{0})}})) utility::raiseFailureOf(data);
        return true;
    });
}

// Returns quietly when reading is allowed. Callers place it before they create their data object,
// so a refused user never gets as far as the procedure.
void Approvals::requireChainRead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    if (mayReadFoundChain(session, reqId)) return;
    setReturnCode(kNotTheDeciderCode);
    raiseMessage(session, kNoChainRead.id, kNoChainRead.text);
}

// Asks no permission itself: GetListRs asks before calling it, and stepsAsked relies on the
// question its caller has already put. A new caller has to do one or the other.
std::shared_ptr<ado::Recordset> Approvals::stepList(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                    std::int32_t approvalTypeId) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto rows = data->SqlExecSpRs("Approval_Lst", {{Variant(reqId), Variant(approvalTypeId)}});
    // Success is copied before the failure is raised, and NoRows is taken over only from a call
    // that succeeded.
    setSuccess(data->Success());
    if (!data->Success()) utility::raiseFailureOf(*data);
    setNoRows(data->NoRows());
    return rows;
}

// No steps is no failure: nothing, with Success and NoRows True. The steps show the requisition's name,
// justification and approvers' addresses: they are its chain readers'.
std::shared_ptr<ado::Recordset> Approvals::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t plngReqID, std::int32_t plngApprovalTypeID,
                                                     const Variant&) {
    return run<Outcome::FailureOnly>("GetListRs", [&] {
        // Clears what an earlier call left on this object. Without it, a ReturnCode 5 from an
        // empty in-box would still stand after a later step list that succeeded.
        setNoRows(false);
        setReturnCode(0);
        requireChainRead(p_Session, plngReqID);
        return stepList(p_Session, plngReqID, plngApprovalTypeID);
    });
}

std::shared_ptr<ado::Recordset> Approvals::stepsAsked(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return run<Outcome::FailureOnly>("GetListRs", [&] {
        setNoRows(false);
        setReturnCode(0);
        // Type 0 is also what stepsAskedOf hands to a replacement's GetListRs, so both routes ask
        // for the same list.
        return stepList(session, reqId, 0);
    });
}

std::shared_ptr<ado::Recordset> stepsAskedOf(IApprovals& steps, const std::shared_ptr<IKxSession>& session,
                                             std::int32_t reqId) {
    if (auto* own = dynamic_cast<Approvals*>(&steps)) return own->stepsAsked(session, reqId);
    return steps.GetListRs(session, reqId, 0);
}

std::int32_t Approvals::GetApprovalCount(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                         const Variant&) {
    return run("GetApprovalCount", [&] {
        // Success is cleared here, before anything can raise, as this member calls run without
        // naming an Outcome. NoRows is left as it was.
        setSuccess(false);
        setReturnCode(0);
        // How many steps a chain has tells of the requisition: asked as a read of its steps is, here as well
        // as in the engine, since a page or script reaches this class by its name.
        requireChainRead(p_Session, p_lReqID);
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        // Kept in a named variable because the procedure's answer comes back in it: the trailing 0
        // is the slot for the count, read below with back(). A parameter added after it would be
        // read as the count instead.
        ParamArray values{{Variant(p_lReqID), Variant(0)}};
        if (!data->SqlExecSpOut("Approval_Cnt", values)) utility::raiseFailureOf(*data);
        return vb::CLng(values.items.back());
    });
}

std::shared_ptr<ado::Recordset> Approvals::inbox(const std::shared_ptr<IKxSession>& session,
                                                 const std::string& procedure, const std::string& sortBy,
                                                 const InboxMessages& messages) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    setNoRows(false);
    setReturnCode(0);
    const auto filter = utility::listFilter(session, "bac");
    // An empty filter means the privilege is missing altogether; a filter with a user in it means
    // the privilege is held, but too narrowly for an in-box.
    if (!filter) {
        setReturnCode(kNoPrivilege);
        raiseMessage(session, messages.noPrivilege, "User does not have Approve Requisition privilege.");
    }
    // A filter confined to one user is refused: userId 7 ends with ReturnCode 16, while 0 goes on
    // with the organizations in borgIds. dueList accepts both kinds.
    if (filter->userId != 0) {
        setReturnCode(kOwnDocumentsOnly);
        raiseMessage(session, messages.ownDocumentsOnly,
                     "User does not have Borg or Super Borg scope to Approve Requisition.");
    }
    auto& s = utility::required(session);
    data->setConnString(s.ConnectionString());
    // Has to come before the procedure is run, since a recordset's cursor type is settled when it
    // opens.
    data->SetCursorStatic();
    // The user passed is the session's own, not filter->userId, which is 0 by this point.
    auto rows = data->SqlExecSpRs(procedure, {{Variant(s.UserID()), Variant(sortBy), Variant(filter->borgIds)}});
    setSuccess(data->Success());
    if (!data->Success()) utility::raiseFailureOf(*data);
    setNoRows(data->NoRows());
    // An empty in-box is raised as a message, unlike an empty step list. NoRows and ReturnCode 5
    // are set beforehand, so both can be read after the error.
    if (data->NoRows()) {
        setReturnCode(kEmptyInbox);
        raiseMessage(session, messages.empty, "No Approval list found.");
    }
    return rows;
}

std::shared_ptr<ado::Recordset> Approvals::GetApprovalReqListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                const std::string& p_SortBy, const Variant&) {
    return run<Outcome::FailureOnly>("GetApprovalReqListRs", [&] {
        // The three numbers fill InboxMessages by position: 12028 for no privilege, 12029 for too
        // narrow a scope, 12030 for an empty list. Swapping them would compile and show the wrong
        // text.
        return inbox(p_Session, "Approval_Lst_Approver", p_SortBy, {12028, 12029, 12030});
    });
}

std::shared_ptr<ado::Recordset> Approvals::GetApprovalDelegationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                       const std::string& p_SortBy, const Variant&) {
    return run<Outcome::FailureOnly>("GetApprovalDelegationListRs", [&] {
        return inbox(p_Session, "Approval_Lst_Delegation", p_SortBy, {12031, 12032, 12033});
    });
}

// The steps the session's user may remind of or hand on: those whose approver the approve privilege's
// scope reaches (the list's filter); without the privilege, none. The reminder and escalation passes ask
// as their service user, whose privilege row gives the reach.
std::shared_ptr<ado::Recordset> Approvals::dueList(const std::shared_ptr<IKxSession>& session,
                                                   const std::string& procedure, std::int32_t emptyCode,
                                                   std::int16_t emptyMessage, const std::string& emptyText) {
    setNoRows(false);
    setReturnCode(0);
    const auto filter = utility::listFilter(session, "bac");
    std::shared_ptr<ado::Recordset> rows;
    // Starts as true so that a missing privilege ends exactly like an empty list, with the same
    // code and message.
    bool none = true;
    if (filter) {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(session).ConnectionString());
        // Both parts of the filter go to the procedure, so a user-only scope narrows the list
        // instead of being refused.
        rows = data->SqlExecSpRs(procedure, {{Variant(filter->userId), Variant(filter->borgIds)}});
        setSuccess(data->Success());
        if (!data->Success()) utility::raiseFailureOf(*data);
        none = data->NoRows();
    }
    setNoRows(none);
    // This also guards the return: without a filter `rows` is still null, and the raise keeps that
    // null from reaching the caller.
    if (none) {
        setReturnCode(emptyCode);
        raiseMessage(session, emptyMessage, emptyText);
    }
    return rows;
}

std::shared_ptr<ado::Recordset> Approvals::GetNotificationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                 const Variant&) {
    return run<Outcome::FailureOnly>("GetNotificationListRs", [&] {
        return dueList(p_Session, "Approval_Lst_Notification", kNoNotification, 12034, "No Notification list found.");
    });
}

std::shared_ptr<ado::Recordset> Approvals::GetEscalationListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                               const Variant&) {
    return run<Outcome::FailureOnly>("GetEscalationListRs", [&] {
        return dueList(p_Session, "Approval_Lst_Escalation", kNoEscalation, 12123, "No Escalation list found.");
    });
}

const DispatchTable& Approvals::dispatchTable() const {
    // Built on the first call and kept. The trailing missing Variant lets a caller by name leave
    // out p_CustomData. insertOwnedBy and stepsAsked are not entered, which matters for stepsAsked
    // because it reads the steps without the reader's question.
    static const DispatchTable table =
        Dispatch<Approvals>()
            .extends(collectionMembers())
            .get("Item", &Approvals::Item, {Variant::missing()})
            .method("Add", &Approvals::Add, {Variant::missing()})
            .method("DeleteWithinTrans", &Approvals::DeleteWithinTrans, {Variant::missing()})
            .method("GetApprovalCount", &Approvals::GetApprovalCount, {Variant::missing()})
            .method("GetApprovalDelegationListRs", &Approvals::GetApprovalDelegationListRs, {Variant::missing()})
            .method("GetApprovalReqListRs", &Approvals::GetApprovalReqListRs, {Variant::missing()})
            .method("GetEscalationListRs", &Approvals::GetEscalationListRs, {Variant::missing()})
            .method("GetListRs", &Approvals::GetListRs, {Variant::missing()})
            .method("GetNotificationListRs", &Approvals::GetNotificationListRs, {Variant::missing()})
            .method("Insert", &Approvals::Insert, {Variant::missing()})
            .method("InsertWithinTrans", &Approvals::InsertWithinTrans, {Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.Approvals", Approvals);

}  // namespace kx::wf
