#include "Outside/KxSecurity/LoginValidator.h"

#include <argon2.h>
#include <sys/random.h>

#include <array>
#include <vector>

#include "Outside/KxSecurity/TenantList.h"
#include "Outside/KxSecurity/TenantProcedure.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"

namespace kx::security {
namespace {

constexpr const char* kSource = "KxSecurity03.LoginValidator";

// argon2id with the cost the common guidance names as its floor: 19 MiB, two passes, one lane.
constexpr std::uint32_t kPasses = 2;
constexpr std::uint32_t kMemoryKiB = 19 * 1024;
constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string hashOf(const std::string& password) {
    std::array<unsigned char, kSaltBytes> salt{};
    if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size()))
        raiseError(vbErrInvalidCall, kSource, "No random salt could be drawn");
    std::vector<char> encoded(argon2_encodedlen(kPasses, kMemoryKiB, kLanes, kSaltBytes, kHashBytes, Argon2_id));
    const int status = argon2id_hash_encoded(kPasses, kMemoryKiB, kLanes, password.data(), password.size(), salt.data(),
                                             salt.size(), kHashBytes, encoded.data(), encoded.size());
    if (status != ARGON2_OK) raiseError(vbErrInvalidCall, kSource, argon2_error_message(status));
    return encoded.data();
}

bool matches(const std::string& hash, const std::string& password) {
    return argon2id_verify(hash.c_str(), password.data(), password.size()) == ARGON2_OK;
}

// A hash no password is known for, checked for an unknown login so that its refusal takes as long as
// a wrong password's.
const std::string& decoyHash() {
    static const std::string decoy = [] {
        std::array<unsigned char, 32> secret{};
        getrandom(secret.data(), secret.size(), 0);
        return hashOf(std::string(secret.begin(), secret.end()));
    }();
    return decoy;
}

}  // namespace

bool LoginValidator::ValidateLogin(std::int32_t EBOID, const std::string& LoginID, const std::string& Password) {
    sysUserId_ = 0;
    const std::string database = TenantList::connectionString(EBOID);
    const auto credential = runProcedure(database, "SysUserCredential_Sel", {Variant(LoginID)});
    const bool known = !credential->Eof();
    const bool right = matches(known ? vb::CStr(credential->Collect(Variant("PasswordHash"))) : decoyHash(), Password);
    if (!known) return false;
    const Variant user = credential->Collect(Variant("SysUserID"));
    if (vb::CLng(credential->Collect(Variant("Locked"))) != 0) return false;
    if (!right) {
        runProcedure(database, "SysUserCredential_Upd_Failure", {user});
        return false;
    }
    runProcedure(database, "SysUserCredential_Upd_Success", {user});
    sysUserId_ = vb::CLng(user);
    return true;
}

void LoginValidator::setPassword(const std::string& connectionString, std::int32_t sysUserId,
                                 const std::string& password) {
    if (password.empty()) raiseError(vbErrInvalidCall, kSource, "A password may not be empty");
    runProcedure(connectionString, "SysUserCredential_Upd_Password", {Variant(sysUserId), Variant(hashOf(password))});
}

const DispatchTable& LoginValidator::dispatchTable() const {
    static const DispatchTable table = Dispatch<LoginValidator>()
                                           .method("ValidateLogin", &LoginValidator::ValidateLogin)
                                           .get("SysUserID", &LoginValidator::SysUserID)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSecurity03.LoginValidator", LoginValidator);

}  // namespace kx::security
