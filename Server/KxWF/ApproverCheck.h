// Whether a candidate approver may approve a requisition of another organization: the security
// component is asked whether the candidate holds the approve privilege ("bac") in the candidate's own
// organization with a scope that reaches child organizations. One service serves a whole call of a
// rule: it is pointed afresh at each candidate (user and organization reset to 0 first).
#pragma once
#include <cstdint>
#include <string>

#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::ado {
class Recordset;
}

namespace kx::wf {

class ApproverCheck {
public:
    explicit ApproverCheck(const std::string& connectionString);

    // Holds "bac" with a scope above 1 (2 to 4: the organization and its child organizations).
    bool qualifies(std::int32_t approverId, std::int32_t approverBorgId);
    // A rule row's candidate (ApproverID, ApproverBorgID): one of the requisition's own organization
    // (ReqBorgID) qualifies without a question. An organization left Null is never taken as the
    // requisition's: that candidate is asked about, and a Null id fails its conversion (94).
    bool qualifiesRow(ado::Recordset& row);

private:
    utility::PrivilegeQuestion question_;
};

}  // namespace kx::wf
