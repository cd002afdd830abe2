/*
 * Gives approver rules their common frame: argument checks, the reader's question, a connected
 * data object, and helpers for rows, totals, time and currency. A rule passes its own work as
 * `steps` to approverQuery or lineQuery, and query runs it only after the checks have passed.
 * Helpers report failure by raising, so a rule's steps can use their results without testing them.
 */
#include "Server/KxWF/ApproverRule.h"

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkflowCollection.h"
#include "Server/References/KxReq03.h"

namespace kx::wf {

ApproverRule::ApproverRule(std::string className) : ClassFrame({std::move(className), std::string(kWorkflowTitle)}) {}

bool ApproverRule::CleanUpApprovers(const std::string&) { return true; }

std::shared_ptr<ado::Recordset> ApproverRule::approverQuery(const std::shared_ptr<IKxSession>& session,
                                                            std::int32_t reqId, const ArgumentMessages& messages,
                                                            const Steps& steps) {
    // There is no key on this route, so its messages must leave keyRequired at 0; query would
    // otherwise dereference the null pointer.
    return query("TriggerInterface_GetApproverListRs", session, reqId, nullptr, messages, steps);
}

std::shared_ptr<ado::Recordset> ApproverRule::lineQuery(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                        const Variant& key, const ArgumentMessages& messages,
                                                        const Steps& steps) {
    return query("TriggerInterface_GetLineNumsRs", session, reqId, &key, messages, steps);
}

std::shared_ptr<ado::Recordset> ApproverRule::query(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                                    std::int32_t reqId, const Variant* key,
                                                    const ArgumentMessages& messages, const Steps& steps) {
    return run(member, [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        setSuccess(false);
        // The arguments are checked before the session, so these messages can be raised while the
        // session is still null. A reqId of 0 or -3 is refused, 1 goes on.
        if (reqId <= 0) raiseMessage(session, messages.reqIdRequired, "ReqID is required!");
        // A Null key is no empty text: it goes on, and fails where the rule converts it.
        if (messages.keyRequired != 0 && !key->isNull() && vb::CStr(*key).empty())
            raiseMessage(session, messages.keyRequired, "Trigger Specific ParamID is required!");
        // Must stay ahead of the chain question, which dereferences the session.
        if (!session) raiseMessage(session, messages.noSession, messages.noSessionText);
        // Who approves a requisition, and which of its lines a rule covers, are its chain's: asked of those
        // who read it (12159, a requisition that does not exist alike), but for the engine's build.
        if (!ChainBuild::held(*session, reqId) && !mayReadFoundChain(session, reqId))
            raiseMessage(session, kNoChainRead.id, kNoChainRead.text);
        data->setConnString(session->ConnectionString());
        return steps(*data);
    });
}

std::shared_ptr<ado::Recordset> ApproverRule::approverList(std::int32_t paramType) {
    auto list = std::make_shared<ado::Recordset>();
    // The list is filled in memory with no connection, which needs a client-side cursor. The
    // cursor location and the fields must be set before Open, as ADO refuses both changes on an
    // open recordset. paramType is the caller's, since the parameter's type differs between rules.
    list->setCursorLocation(ado::adUseClient);
    list->Fields()->Append("ApproverID", ado::adInteger, 0);
    list->Fields()->Append("ApproverBorgID", ado::adInteger, 0);
    list->Fields()->Append("TriggerSpecificParam", paramType, 0);
    list->Open();
    return list;
}

void ApproverRule::addApprover(ado::Recordset& list, const Variant& approverId, const Variant& approverBorgId,
                               const Variant& param) {
    list.AddNew();
    list.setCollect(Variant("ApproverID"), approverId);
    list.setCollect(Variant("ApproverBorgID"), approverBorgId);
    // An Empty parameter leaves the field unset, whereas a Null is not Empty and is written.
    if (!param.isEmpty()) list.setCollect(Variant("TriggerSpecificParam"), param);
    list.Update();
}

std::shared_ptr<ado::Recordset> ApproverRule::rowsOf(ICDataAccess& data, const std::string& procedure,
                                                     const VariantList& values) {
    // Only a failed call raises. A result without rows is returned as it is, so the rule has to
    // cope with an empty recordset.
    auto rows = data.SqlExecSpRs(procedure, {values});
    if (!data.Success()) utility::raiseFailureOf(data);
    return rows;
}

double ApproverRule::requisitionTotal(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                      const std::string& currency) {
    const auto requisition = create<IRequisition>("KxReq03.Requisition");
    // GetTotals fills all four by reference; only the total is used, and the other three are there
    // because the call demands them.
    Currency total{}, subTotal{}, tax{};
    std::int32_t lines = 0;
    if (!requisition->GetTotals(session, reqId, total, subTotal, tax, lines, currency))
        utility::raiseFailureOf(*requisition);
    return vb::CDbl(Variant(total));
}

Date ApproverRule::universalTime(const std::shared_ptr<IKxSession>& session) {
    const auto utils = create<IUtils>("KxUtility03.Utils");
    const Date now = utils->UniversalTime(session);
    // The returned date cannot itself show a failure, so Success is tested before it is handed on.
    if (!utils->Success()) utility::raiseFailureOf(*utils);
    return now;
}

double ApproverRule::convertedLimit(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                    const std::string& from, const std::string& to, Date when, double limit,
                                    std::int16_t failed) {
    // Dereferences the session below without a check, so it belongs inside a rule's steps, where
    // query has already refused a null one.
    const auto converter = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
    double converted = 0;
    const std::int32_t status =
        converter->ConvertToCurrency(session->ConnectionString(), borgId, from, to, when, limit, converted);
    // The converter reports by status and writes the amount to `converted`; any status but 0
    // raises the caller's message, so the initial 0 is never returned as a limit after a failed
    // conversion.
    if (status != 0) raiseMessage(session, failed, "Currency Conversion Failed.");
    return converted;
}

const DispatchTable& ApproverRule::dispatchTable() const {
    // Built once, on the first call. Helpers such as query and rowsOf are not entered, so callers
    // by name cannot reach them through this table.
    static const DispatchTable table = Dispatch<ApproverRule>()
                                           .extends(frameMembers())
                                           .method("CleanUpApprovers", &ApproverRule::CleanUpApprovers)
                                           .method("GetApproverListRs", &ApproverRule::GetApproverListRs)
                                           .method("GetLineNumsRs", &ApproverRule::GetLineNumsRs)
                                           .build();
    return table;
}

}  // namespace kx::wf
