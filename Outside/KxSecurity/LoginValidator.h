// "KxSecurity03.LoginValidator": the outside security component's sign-in check. A login is checked
// against the argon2id hash kept for its user in the tenant's database ("SysUserCredential"). An
// unknown login and a wrong password are refused alike and in like time (a hash is checked either
// way); five failures within fifteen minutes lock the login until those minutes end. No password is
// kept, logged or put in an error text.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"

namespace kx::security {

class LoginValidator : public Object {
public:
    // The tenant's database through the host's tenant list. True: SysUserID holds the user's id.
    bool ValidateLogin(std::int32_t EBOID, const std::string& LoginID, const std::string& Password);
    // The user of the last accepted sign-in; 0 before one and after a refusal.
    std::int32_t SysUserID() const { return sysUserId_; }

    // Sets a user's password (the `kx password` command): its hash replaces the old one and the
    // failures are cleared.
    static void setPassword(const std::string& connectionString, std::int32_t sysUserId, const std::string& password);

    const DispatchTable& dispatchTable() const override;

private:
    std::int32_t sysUserId_ = 0;
};

}  // namespace kx::security
