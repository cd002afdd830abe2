#include "Server/KxWF/ApproverCheck.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"

namespace kx::wf {
namespace {

constexpr const char* kApprovePrivilege = "bac";
constexpr std::int16_t kOwnOrganizationScope = 1;

}  // namespace

ApproverCheck::ApproverCheck(const std::string& connectionString)
    : security_(queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"))) {
    security_->setConnectionString(connectionString);
}

bool ApproverCheck::qualifies(std::int32_t approverId, std::int32_t approverBorgId) {
    security_->setSysUserID(0);
    security_->setBorgID(0);
    security_->setSysUserID(approverId);
    security_->setBorgID(approverBorgId);
    bool held = false;
    security_->HasPrivilege(kApprovePrivilege, held);
    if (!held) return false;
    std::int32_t scope = 0;
    security_->GetPrivilegeScope(kApprovePrivilege, scope);
    return vb::CInt(Variant(scope)) > kOwnOrganizationScope;
}

bool ApproverCheck::qualifiesRow(ado::Recordset& row) {
    const Variant reqBorg = row.Collect(Variant("ReqBorgID"));
    const Variant approverBorg = row.Collect(Variant("ApproverBorgID"));
    if (!reqBorg.isNull() && !approverBorg.isNull() && vb::CLng(reqBorg) == vb::CLng(approverBorg)) return true;
    return qualifies(vb::CLng(row.Collect(Variant("ApproverID"))), vb::CLng(approverBorg));
}

}  // namespace kx::wf
