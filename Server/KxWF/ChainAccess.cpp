/*
 * Answers permission questions by combining small checks: stored procedures whose outputs are read
 * as numbers, and privilege codes tested against a user and organization. Most chain questions
 * first establish the requisition's owner and then share changesChain or readsChain, so their
 * variants differ in where the owner comes from and what a missing requisition means. Checks run
 * in order and stop at the first yes, which spares the later reads. The read-ahead objects are
 * created before the reads they belong to and live until the function returns.
 */
#include "Server/KxWF/ChainAccess.h"

#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::wf {
namespace {

// Runs a procedure whose parameters after `values` are outputs starting at 0; gives them.
ParamArray outputs(const std::shared_ptr<IKxSession>& session, const std::string& procedure, VariantList values,
                   std::size_t count) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    // Outputs must come last, since SqlExecSpOuts is given only their count.
    for (std::size_t i = 0; i < count; ++i) values.push_back(Variant(std::int32_t{0}));
    ParamArray args{std::move(values)};
    if (!data->SqlExecSpOuts(procedure, static_cast<std::int32_t>(count), args)) utility::raiseFailureOf(*data);
    return args;
}

std::int32_t lastOutput(const std::shared_ptr<IKxSession>& session, const std::string& procedure, VariantList values) {
    // With a single output appended it is the last item, however many inputs the procedure takes.
    return utility::Util::NullToLong(outputs(session, procedure, std::move(values), 1).items.back());
}

}  // namespace

ChainOwner chainOwner(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    const ParamArray found = outputs(session, "Req_Sel_StatusCode", {Variant(reqId)}, 4);
    // The requisition id is item 0, so the four outputs are items 1 to 4; item 2 is not used.
    return {utility::Util::NullToLong(found.items[1]), utility::Util::NullToLong(found.items[3]),
            utility::Util::NullToLong(found.items[4])};
}

namespace {

// The owner a question is asked against: the requisition's, or for one that does not exist the
// session's own, as the document-access check asks (whether the user holds the code at all).
ChainOwner askedOwner(const std::shared_ptr<IKxSession>& session, const ChainOwner& owner) {
    if (owner.borgId != 0) return owner;
    const utility::DocumentOwner own = utility::ownOf(session);
    // With the session's own user as requisitioner, the comparison in changesChain holds for a
    // requisition that does not exist, and "ree" is asked over the user's own organization.
    return {0, own.userId, own.borgId};
}

ChainOwner askedOwner(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    return askedOwner(session, chainOwner(session, reqId));
}

}  // namespace

bool covers(const std::shared_ptr<IKxSession>& session, const char* code, std::int32_t userId, std::int32_t borgId) {
    return utility::covers(session, {code}, {userId, borgId});
}

bool isRequisitioner(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t userId) {
    return chainOwner(session, reqId).requisitionerId == userId;
}

bool approvesOrReviews(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    const Variant user(utility::required(session).UserID());
    // Both results are numbers of which anything above 0 means yes; reviews are looked up only
    // when no approval step is found.
    return lastOutput(session, "Approval_Approver_Exist", {Variant(reqId), Variant(0), user}) > 0 ||
           lastOutput(session, "ApprovalReview_Reviewer_Exist", {Variant(reqId), user}) > 0;
}

namespace {

// The questions of mayChangeChain and mayReadChain, the owner asked against given.
bool changesChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const ChainOwner& owner) {
    const Variant user(utility::required(session).UserID());
    // "ree" counts only for the requisitioner. Anyone else holding it must pass as an approver of
    // the chain or through "bac".
    if (owner.requisitionerId == vb::CLng(user) && covers(session, "ree", owner.requisitionerId, owner.borgId))
        return true;
    if (lastOutput(session, "Approval_Approver_Exist", {Variant(reqId), Variant(0), user}) > 0) return true;
    return covers(session, "bac", owner.requisitionerId, owner.borgId);
}

bool readsChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const ChainOwner& owner) {
    return covers(session, "req", owner.requisitionerId, owner.borgId) || approvesOrReviews(session, reqId) ||
           covers(session, "bac", owner.requisitionerId, owner.borgId);
}

}  // namespace

bool mayChangeChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    // Must precede the owner read and stay in scope, so it is a named local and not a temporary.
    const utility::PrivilegeAhead ahead(session, {"ree"});
    return changesChain(session, reqId, askedOwner(session, reqId));
}

bool mayWriteChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::optional<ChainOwner>& owner) {
    // Only an owner read carries the question ahead of it.
    std::optional<utility::PrivilegeAhead> ahead;
    if (!owner) {
        ahead.emplace(session, utility::PrivilegeCodes{"ree"});
        // The caller gets the owner as read, borgId 0 included; the substitute for a missing
        // requisition stays in asked.
        owner = chainOwner(session, reqId);
    }
    const ChainOwner asked = askedOwner(session, *owner);
    return changesChain(session, reqId, asked) || covers(session, "ret", asked.requisitionerId, asked.borgId);
}

bool mayReadChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    const utility::PrivilegeAhead ahead(session, {"req"});
    return readsChain(session, reqId, askedOwner(session, reqId));
}

bool mayReadChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, const ChainOwner& owner) {
    // An owner with borgId 0 is replaced by the session's own here too, as in the overload that
    // reads it.
    return readsChain(session, reqId, askedOwner(session, owner));
}

bool mayReadFoundChain(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    const utility::PrivilegeAhead ahead(session, {"req"});
    const ChainOwner owner = chainOwner(session, reqId);
    // Skips askedOwner on purpose: with its substitute, a holder of "req" could get a yes for a
    // requisition that does not exist.
    return owner.borgId != 0 && readsChain(session, reqId, owner);
}

namespace {

bool actsFor(const std::shared_ptr<IKxSession>& session, std::int32_t approverId, std::int32_t approverBorgId,
             std::int32_t requisitionerId) {
    const std::int32_t user = utility::required(session).UserID();
    return lastOutput(session, "BorgDelegation_Sel_ActsFor",
                      {Variant(approverBorgId), Variant(approverId), Variant(user), Variant(requisitionerId)}) > 0;
}

}  // namespace

bool mayDecideFor(const std::shared_ptr<IKxSession>& session, std::int32_t approverId, std::int32_t approverBorgId,
                  std::int32_t requisitionerId) {
    // Needs no database read, and compares the user alone, not the organization.
    if (utility::required(session).UserID() == approverId) return true;
    if (actsFor(session, approverId, approverBorgId, requisitionerId)) return true;
    return covers(session, "bac", approverId, approverBorgId);
}

const WorkflowMessage& deciderRefusal(const std::shared_ptr<IKxSession>& session, std::int32_t approverId,
                                      std::int32_t approverBorgId, std::int32_t requisitionerId,
                                      const WorkflowMessage& otherwise) {
    if (utility::required(session).UserID() == requisitionerId) return otherwise;
    if (actsFor(session, approverId, approverBorgId, requisitionerId)) return otherwise;
    // The 0 stands in place of the requisitioner. A yes here after the no above means that only
    // the link to this requisitioner stood in the way, which is what the special message explains.
    return actsFor(session, approverId, approverBorgId, 0) ? kDelegatedByRequisitioner : otherwise;
}

namespace {

constexpr const char* kDecidesApp = "Ordavia";
constexpr const char* kDecidesSection = "Workflow";
constexpr const char* kDecidesName = "AnyApproverDecides";

}  // namespace

DecisionReadsAhead::DecisionReadsAhead(bool ownerRead) {
    // The values follow the order application, section, name, while GetData in anyApproverDecides
    // takes them the other way round.
    if (ownerRead)
        setting.emplace("AppIni_Sel",
                        VariantList{Variant(kDecidesApp), Variant(kDecidesSection), Variant(kDecidesName)});
    clock.emplace("UniversalTime", VariantList{});
}

bool anyApproverDecides(const std::shared_ptr<IKxSession>& session) {
    const auto setting = createThroughFactory<IAppIni>("KxUtility03.AppIni");
    const bool found = setting->GetData(session, kDecidesName, kDecidesSection, kDecidesApp);
    // Checked apart from found, so that a failed read raises and is not taken for a setting that
    // is off.
    if (!setting->Success()) utility::raiseFailureOf(*setting);
    // Trimmed and read as a number: " 1 " turns the rule on, while "0" or a missing setting leaves
    // it off.
    return found && utility::Util::NullToLong(Variant(vb::Trim(setting->Value()))) != 0;
}

bool mayDecideStep(const std::shared_ptr<IKxSession>& session, const ChainOwner& owner, std::int32_t approverId,
                   std::int32_t approverBorgId) {
    auto& s = utility::required(session);
    // Comes before any read and before the setting, so not even "bac" lets requisitioners decide
    // on their own requisition.
    if (owner.requisitionerId == s.UserID()) return false;
    const DecisionReadsAhead ahead(false);
    if (!anyApproverDecides(session)) return mayDecideFor(session, approverId, approverBorgId, owner.requisitionerId);
    // With the setting on, neither the step's approver nor a delegation counts: even the named
    // approver needs "bac".
    return utility::holdsPrivilege(session, {"bac"});
}

}  // namespace kx::wf
