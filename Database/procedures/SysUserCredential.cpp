// Sign-in credentials: the hash a login is checked against and the failed attempts that lock it. The
// hash is made and checked by the sign-in validator (Outside/KxSecurity); no password reaches the
// database.
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"

namespace kx::db {
namespace {

// Five failures within fifteen minutes of the first lock the login until those fifteen minutes end.
constexpr std::int32_t kFailuresThatLock = 5;
constexpr double kWindowMinutes = 15;

// The start of the window that is still open now.
Variant windowStart(ado::ProcedureCall& call) { return Variant(vb::DateAdd("n", -kWindowMinutes, call.now())); }

// "SysUserCredential_Sel": @LoginID. The user's id, hash and whether the login is locked now; no row for
// a login without a credential.
void credentialSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT c.SysUserID, c.PasswordHash, CASE WHEN c.FailedCount >= ? AND c.FirstFailure > ? "
        "THEN 1 ELSE 0 END AS Locked FROM SysUserCredential c JOIN SysUser u ON u.SysUserID = "
        "c.SysUserID WHERE u.LoginID = ?",
        {Variant(kFailuresThatLock), windowStart(call), call.arg(0)}, {{"Locked", ado::adInteger}});
}

// "SysUserCredential_Upd_Failure": @SysUserID. Counts a failed attempt: the first of a new window
// starts it. Two failures at once are both counted: the row is read and written under the user's lock.
void credentialFailure(ado::ProcedureCall& call) {
    call.lockKey("SysUserCredential", vb::CLng(call.arg(0)));
    call.execute(
        "UPDATE SysUserCredential SET "
        "FailedCount = CASE WHEN FirstFailure IS NULL OR FirstFailure <= ? THEN 1 ELSE FailedCount + 1 END, "
        "FirstFailure = CASE WHEN FirstFailure IS NULL OR FirstFailure <= ? THEN ? ELSE FirstFailure END "
        "WHERE SysUserID = ?",
        {windowStart(call), windowStart(call), Variant(call.now()), call.arg(0)});
}

// "SysUserCredential_Upd_Success": @SysUserID. A successful sign-in clears the failures.
void credentialSuccess(ado::ProcedureCall& call) {
    call.execute("UPDATE SysUserCredential SET FailedCount = 0, FirstFailure = NULL WHERE SysUserID = ?",
                 {call.arg(0)});
}

// "SysUserCredential_Upd_Password": @SysUserID, @PasswordHash. Sets the user's hash and clears the
// failures; the user must exist.
void credentialPassword(ado::ProcedureCall& call) {
    call.lockKey("SysUserCredential", vb::CLng(call.arg(0)));
    if (call.session().scalar("SELECT SysUserID FROM SysUser WHERE SysUserID = ?", {call.arg(0)}).isNull())
        call.raise("No user " + vb::CStr(call.arg(0)));
    const std::int64_t changed = call.execute(
        "UPDATE SysUserCredential SET PasswordHash = ?, FailedCount = 0, FirstFailure = NULL WHERE SysUserID = ?",
        {call.arg(1), call.arg(0)});
    if (changed == 0)
        call.execute("INSERT INTO SysUserCredential (SysUserID, PasswordHash, FailedCount) VALUES (?, ?, 0)",
                     {call.arg(0), call.arg(1)});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"SysUserCredential_Sel",
     credentialSel,
     {{"@LoginID", ado::adVarWChar, ado::adParamInput, 50}},
     "A login's credential and whether it is locked",
     ado::ProcedureAccess::Reads},
    {"SysUserCredential_Upd_Failure", credentialFailure, {{"@SysUserID", ado::adInteger}}, "Counts a failed sign-in"},
    {"SysUserCredential_Upd_Success", credentialSuccess, {{"@SysUserID", ado::adInteger}}, "Clears the failures"},
    {"SysUserCredential_Upd_Password",
     credentialPassword,
     {{"@SysUserID", ado::adInteger}, {"@PasswordHash", ado::adVarWChar, ado::adParamInput, 200}},
     "Sets a user's password hash"},
});

}  // namespace kx::db
