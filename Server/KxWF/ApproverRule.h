// What the standard approver rules share: the rule contract's frame. A rule object is made for one
// use; each query makes the service objects it needs and lets them go before it returns. A query
// never raises: it tests its arguments in a fixed order (requisition id, then the row's key where the
// rule has one, then the session), runs the rule's own steps, and reports any failure in Success and
// Error under "<Class>::TriggerInterface_<Member>", handing back no recordset.
//
// A rule class names its messages and writes its own steps:
//
//     std::shared_ptr<ado::Recordset> GetApproverListRs(p_Session, p_lReqID) override {
//         return approverQuery(p_Session, p_lReqID, {12063, 12064, "No Active Session!"},
//                              [&](ICDataAccess& data) { ... return approvers; });
//     }
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::ado {
class Recordset;
}

namespace kx::wf {

class ApproverRule : public utility::ClassFrame, public ITriggerInterface {
public:
    // There is nothing a standard rule keeps between requisitions.
    bool CleanUpApprovers(const std::string& p_ConnectionString) override;

    const DispatchTable& dispatchTable() const override;

    // The message numbers of one query's argument tests; keyRequired 0: the query takes no key.
    struct ArgumentMessages {
        std::int16_t reqIdRequired;
        std::int16_t noSession;
        std::string noSessionText;
        std::int16_t keyRequired = 0;
    };

protected:
    // The rule's own steps, given the query's data access on the session's database.
    using Steps = std::function<std::shared_ptr<ado::Recordset>(ICDataAccess& data)>;

    explicit ApproverRule(std::string className);

    std::shared_ptr<ado::Recordset> approverQuery(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                  const ArgumentMessages& messages, const Steps& steps);
    std::shared_ptr<ado::Recordset> lineQuery(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                              const Variant& key, const ArgumentMessages& messages, const Steps& steps);

    // The empty approver recordset, built in memory to travel to the caller: ApproverID,
    // ApproverBorgID and TriggerSpecificParam of the type given.
    static std::shared_ptr<ado::Recordset> approverList(std::int32_t paramType);
    // Appends an approver row; an Empty param leaves TriggerSpecificParam without a value.
    static void addApprover(ado::Recordset& list, const Variant& approverId, const Variant& approverBorgId,
                            const Variant& param = Variant());
    // A procedure's rows; a data-access failure is passed on.
    static std::shared_ptr<ado::Recordset> rowsOf(ICDataAccess& data, const std::string& procedure,
                                                  const VariantList& values);

    // The requisition's total in a currency, as the requisition service reckons it.
    double requisitionTotal(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                            const std::string& currency);
    // The database server's time in UTC, the date the limits' rates are taken at.
    Date universalTime(const std::shared_ptr<IKxSession>& session);
    // An approver's limit in the requisition's currency; a conversion that fails raises the rule's
    // message `failed` ("Currency Conversion Failed.").
    double convertedLimit(const std::shared_ptr<IKxSession>& session, std::int32_t borgId, const std::string& from,
                          const std::string& to, Date when, double limit, std::int16_t failed);

private:
    std::shared_ptr<ado::Recordset> query(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                          std::int32_t reqId, const Variant* key, const ArgumentMessages& messages,
                                          const Steps& steps);
};

}  // namespace kx::wf
