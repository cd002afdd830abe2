#include "Server/KxUtility/PrivilegeQuestion.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::utility {

PrivilegeQuestion::PrivilegeQuestion()
    : service_(queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"))) {}

PrivilegeQuestion PrivilegeQuestion::ofSession(IKxSession& session, Order order) {
    PrivilegeQuestion question;
    question.database(session.ConnectionString());
    question.about({session.UserID(), session.BorgID()}, order);
    const std::string guid = signedInGuid(session);
    if (guid.empty()) return question;
    question.service_->setSessionGUID(guid);
    question.ofSession_ = true;
    return question;
}

PrivilegeQuestion PrivilegeQuestion::ofSession(const std::shared_ptr<IKxSession>& session) {
    return ofSession(required(session));
}

void PrivilegeQuestion::database(const std::string& connectionString) {
    service_->setConnectionString(connectionString);
}

void PrivilegeQuestion::about(const DocumentOwner& holder, Order order) {
    if (ofSession_) {
        service_->setSessionGUID("");
        ofSession_ = false;
    }
    if (order == Order::UserFirst) {
        service_->setSysUserID(holder.userId);
        service_->setBorgID(holder.borgId);
        return;
    }
    service_->setBorgID(holder.borgId);
    service_->setSysUserID(holder.userId);
}

bool PrivilegeQuestion::holds(std::string_view code) {
    bool held = false;
    service_->HasPrivilege(std::string(code), held);
    return held;
}

bool PrivilegeQuestion::holdsAny(PrivilegeCodes codes) {
    for (const std::string_view code : codes) {
        if (holds(code)) return true;
    }
    return false;
}

std::int32_t PrivilegeQuestion::scope(std::string_view code) {
    std::int32_t scope = -1;
    service_->GetPrivilegeScope(std::string(code), scope);
    return scope;
}

bool holdsPrivilege(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes) {
    return PrivilegeQuestion::ofSession(session).holdsAny(codes);
}

void requireHeld(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const Refusal& refusal) {
    if (!holdsPrivilege(session, codes)) refuse(session, refusal);
}

}  // namespace kx::utility
