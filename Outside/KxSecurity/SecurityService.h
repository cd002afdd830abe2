// "KxSecurity03.SecurityService": the outside security component's answers: which database a
// tenant's sessions use (from the host's tenant list), and whether the user set on it holds a
// privilege in the organization set on it, with which scope (from the tenant database's privilege
// table, read through "SysUserPrivilege_Sel").
#pragma once
#include <map>
#include <memory>
#include <optional>

#include "Outside/KxSecurity/KxSecurity03.h"

namespace kx::ado {
class Connection;
}

namespace kx::security {

class SecurityService : public ISecurityService {
public:
    std::string GetEBOConnectionString(std::int32_t EBOID) override;
    std::string GetHostConnectionString() override;

    void setConnectionString(const std::string& value) override;
    void setSysUserID(std::int32_t value) override;
    void setBorgID(std::int32_t value) override;
    void setSessionGUID(const std::string& value) override;
    void HasPrivilege(const std::string& code, bool& held) override;
    void GetPrivilegeScope(const std::string& code, std::int32_t& scope) override;

    const DispatchTable& dispatchTable() const override;

private:
    // The scope of the privilege, or nothing when it is not held.
    std::optional<std::int32_t> scopeOf(const std::string& code);
    std::optional<std::int32_t> readScope(const std::string& code);

    std::string connectionString_;
    std::shared_ptr<ado::Connection> connection_;  // opened at the first question, kept for the next
    std::int32_t sysUserId_ = 0;
    std::int32_t borgId_ = 0;
    std::string sessionGuid_;
    // The answers given for the user, organization and session set: callers ask whether a code is held and then
    // its scope, and one object answers a code the same way each time.
    std::map<std::string, std::optional<std::int32_t>> answers_;
};

}  // namespace kx::security
