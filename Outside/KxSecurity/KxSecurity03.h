// The interfaces of the outside security component KxSecurity03 that the system calls. The
// component is created directly by ProgID ("KxSecurity03.SecurityService"), not through the factory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/com/Object.h"

namespace kx {

class ISecurityService : public virtual Object {
public:
    // The connection string of a tenant's database. Raises when the tenant is not served by this
    // host; the error text never carries a connection string.
    virtual std::string GetEBOConnectionString(std::int32_t EBOID) = 0;
    // The connection string of the host database, which holds the host's tenants and the
    // dispatchers' assignments. Raises when the installation names none.
    virtual std::string GetHostConnectionString() = 0;

    // The tenant database the privilege questions are answered from, and the user and organization
    // they are about; set before asking.
    virtual void setConnectionString(const std::string& value) = 0;
    virtual void setSysUserID(std::int32_t value) = 0;
    virtual void setBorgID(std::int32_t value) = 0;
    // The signed-in session the questions come from (its GUID), or "" for a caller without one (a batch
    // component's session filled by property writes). While set, nothing is held once the session's row
    // is gone: a session object kept past sign-out holds no privilege. Never recorded by QuestionLog.
    virtual void setSessionGUID(const std::string& value) = 0;
    // Whether the user holds the privilege code in the organization. A question that cannot be
    // answered (no connection string, the database out of reach) raises; it never answers "not held".
    virtual void HasPrivilege(const std::string& code, bool& held) = 0;
    // The scope of a held privilege (0 own documents, 1 the organization, 2 to 4 with child
    // organizations); -1 when the user does not hold it.
    virtual void GetPrivilegeScope(const std::string& code, std::int32_t& scope) = 0;
};

// "KxSecurity03.QuestionLog": while recording, every call made on any SecurityService of the process
// is kept in order ("ConnectionString", "BorgID 5", "SysUserID 17", "HasPrivilege bac",
// "GetPrivilegeScope bac"), so tests can compare the order in which callers ask. Connection strings
// are not kept: they may hold passwords.
class IQuestionLog : public virtual Object {
public:
    // Starts recording afresh (earlier entries are dropped).
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual std::vector<std::string> entries() const = 0;
};

}  // namespace kx
