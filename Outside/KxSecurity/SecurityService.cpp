#include "Outside/KxSecurity/SecurityService.h"

#include "Outside/KxSecurity/QuestionLog.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"

namespace kx::security {
namespace {

constexpr const char* kSource = "KxSecurity03.SecurityService";

}  // namespace

std::string SecurityService::GetEBOConnectionString(std::int32_t EBOID) { return TenantList::connectionString(EBOID); }

std::string SecurityService::GetHostConnectionString() { return TenantList::hostConnectionString(); }

void SecurityService::setConnectionString(const std::string& value) {
    QuestionLog::note("ConnectionString");
    // Callers set the same string again before each candidate; the open connection serves them all.
    if (value != connectionString_) {
        connection_.reset();
        answers_.clear();
    }
    connectionString_ = value;
}

void SecurityService::setSysUserID(std::int32_t value) {
    QuestionLog::note("SysUserID " + std::to_string(value));
    if (value != sysUserId_) answers_.clear();
    sysUserId_ = value;
}

void SecurityService::setBorgID(std::int32_t value) {
    QuestionLog::note("BorgID " + std::to_string(value));
    if (value != borgId_) answers_.clear();
    borgId_ = value;
}

// Not noted: a session's GUID is what a signed-in caller proves itself with, and no log keeps it.
void SecurityService::setSessionGUID(const std::string& value) {
    if (value != sessionGuid_) answers_.clear();
    sessionGuid_ = value;
}

void SecurityService::HasPrivilege(const std::string& code, bool& held) {
    QuestionLog::note("HasPrivilege " + code);
    held = scopeOf(code).has_value();
}

void SecurityService::GetPrivilegeScope(const std::string& code, std::int32_t& scope) {
    QuestionLog::note("GetPrivilegeScope " + code);
    scope = scopeOf(code).value_or(-1);
}

std::optional<std::int32_t> SecurityService::scopeOf(const std::string& code) {
    if (const auto it = answers_.find(code); it != answers_.end()) return it->second;
    return answers_[code] = readScope(code);
}

std::optional<std::int32_t> SecurityService::readScope(const std::string& code) {
    // Without a database there is no answer; "not held" would hide the fault from the caller.
    if (connectionString_.empty())
        raiseError(vbErrInvalidCall, kSource,
                   "Invalid procedure call or argument: no ConnectionString was set before the privilege question");
    if (!connection_) {
        auto connection = std::make_shared<ado::Connection>();
        connection->Open(connectionString_);
        connection_ = std::move(connection);
    }
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(Variant(connection_));
    command->setCommandText("SysUserPrivilege_Sel");
    command->setCommandType(ado::adCmdStoredProc);
    Variant affected;
    VariantList values{Variant(sysUserId_), Variant(borgId_), Variant(code)};
    if (!sessionGuid_.empty()) values.emplace_back(sessionGuid_);
    const auto rows = command->Execute(affected, Variant(SafeArray::ofVariants(values)));
    if (rows->Eof()) return std::nullopt;
    return vb::CLng(rows->Collect(Variant("PrivilegeScope")));
}

const DispatchTable& SecurityService::dispatchTable() const {
    static const DispatchTable table = Dispatch<SecurityService>()
                                           .method("GetEBOConnectionString", &SecurityService::GetEBOConnectionString)
                                           .method("GetHostConnectionString", &SecurityService::GetHostConnectionString)
                                           .let("ConnectionString", &SecurityService::setConnectionString)
                                           .let("SysUserID", &SecurityService::setSysUserID)
                                           .let("BorgID", &SecurityService::setBorgID)
                                           .let("SessionGUID", &SecurityService::setSessionGUID)
                                           .method("HasPrivilege", &SecurityService::HasPrivilege)
                                           .method("GetPrivilegeScope", &SecurityService::GetPrivilegeScope)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxSecurity03.SecurityService", SecurityService);

}  // namespace kx::security
