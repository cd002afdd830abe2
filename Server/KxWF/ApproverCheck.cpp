/*
 * Decides whether a candidate may approve, first by comparing organizations and otherwise by
 * pointing the one shared question_ at the candidate.
 */
#include "Server/KxWF/ApproverCheck.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

namespace kx::wf {
namespace {

constexpr const char* kApprovePrivilege = "bac";
constexpr std::int16_t kOwnOrganizationScope = 1;

}  // namespace

ApproverCheck::ApproverCheck(const std::string& connectionString) { question_.database(connectionString); }

bool ApproverCheck::qualifies(std::int32_t approverId, std::int32_t approverBorgId) {
    using Order = utility::PrivilegeQuestion::Order;
    question_.about({0, 0}, Order::UserFirst);
    question_.about({approverId, approverBorgId}, Order::UserFirst);
    if (!question_.holds(kApprovePrivilege)) return false;
    // The scope is read only once the privilege is known to be held; scope 1 gives false, 2 gives
    // true.
    return vb::CInt(Variant(question_.scope(kApprovePrivilege))) > kOwnOrganizationScope;
}

bool ApproverCheck::qualifiesRow(ado::Recordset& row) {
    const Variant reqBorg = row.Collect(Variant("ReqBorgID"));
    const Variant approverBorg = row.Collect(Variant("ApproverBorgID"));
    // The Null tests come first because converting a Null fails; a Null ReqBorgID merely sends the
    // candidate on to the question.
    if (!reqBorg.isNull() && !approverBorg.isNull() && vb::CLng(reqBorg) == vb::CLng(approverBorg)) return true;
    return qualifies(vb::CLng(row.Collect(Variant("ApproverID"))), vb::CLng(approverBorg));
}

}  // namespace kx::wf
