// Test support for privilege questions: grants and revokes privileges in a tenant database through
// the procedures the security component's table is kept with, and records the questions put to the
// security component while a PrivilegeQuestions is alive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Testing/ScopedClass.h"

namespace kx::test {

class Privileges {
public:
    explicit Privileges(std::string connectionString) : connectionString_(std::move(connectionString)) {}

    // Grants the code to the user in the organization, or changes the scope of a held one.
    void grant(std::int32_t sysUserId, std::int32_t borgId, const std::string& code, std::int32_t scope) const;
    void revoke(std::int32_t sysUserId, std::int32_t borgId, const std::string& code) const;

private:
    std::string connectionString_;
};

// A stand-in for the security component that knows nothing: every member does nothing and answers
// nothing. A test's fake derives from it and answers the questions its way.
class FakeSecurity : public ISecurityService {
public:
    std::string GetEBOConnectionString(std::int32_t) override { return ""; }
    std::string GetHostConnectionString() override { return ""; }
    void setConnectionString(const std::string&) override {}
    void setSysUserID(std::int32_t) override {}
    void setBorgID(std::int32_t) override {}
    void setSessionGUID(const std::string&) override {}
    void HasPrivilege(const std::string&, bool&) override {}
    void GetPrivilegeScope(const std::string&, std::int32_t&) override {}
};

// For its scope, the security component's database is out of reach: every privilege question raises
// kNumber (0x80004005) with the source "SecurityService" and the description "unreachable".
class SecurityOutOfReach {
public:
    static constexpr std::int32_t kNumber = static_cast<std::int32_t>(0x80004005u);
    SecurityOutOfReach();

private:
    ScopedClass fake_;
};

// Records, from construction to destruction, the calls made on every security service of the process.
class PrivilegeQuestions {
public:
    PrivilegeQuestions();
    ~PrivilegeQuestions();
    PrivilegeQuestions(const PrivilegeQuestions&) = delete;
    PrivilegeQuestions& operator=(const PrivilegeQuestions&) = delete;

    // In order: "ConnectionString", "BorgID 5", "SysUserID 17", "HasPrivilege bac", "GetPrivilegeScope bac".
    std::vector<std::string> asked() const;

private:
    std::shared_ptr<IQuestionLog> log_;
};

}  // namespace kx::test
