// The plain privilege question, asked of the security component: does a user hold a privilege code in
// an organization, and with what scope. Every component asks it here; the document-access check
// (DocumentAccess.h) is the question about a document, and asks it through "KxCom03.UserPrivilege".
//
// The security component is made directly from the class registry ("KxSecurity03.SecurityService"),
// never through the factory: it is outside the system. Each caller tells it the database and whom the
// question is about in the order its operation has always used, because the component's question log
// shows that order and tests compare it.
//
// A question is of one of two kinds, and cannot be both. One about the session's own user (`ofSession`)
// carries the session's signed-in GUID, so the privilege read answers nothing once that session is
// signed out. One about another user (`about`: a candidate approver, a reviewer, a requisitioner)
// carries no session of the caller's: the read would answer nothing, since the session's row is not the
// other user's. Re-aimed with `about`, a question of the session drops the session. Whether the caller
// may ask about that user at all is the member's own check, made before it asks.
//
//     // Does the session's user hold "ree" or "rec"? (database, organization, user, session; in order)
//     if (!utility::holdsPrivilege(session, {"ree", "rec"})) utility::refuse(session, refusal);
//
//     // Another user, or a scope as well:
//     utility::PrivilegeQuestion question;
//     question.database(s.ConnectionString());
//     question.about({approverId, approverBorgId});
//     if (question.holds("bac") && question.scope("bac") > 1) ...
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Server/KxUtility/DocumentAccess.h"

namespace kx {
class ISecurityService;
}

namespace kx::utility {

class PrivilegeQuestion {
public:
    // In which order `about` tells the organization and the user.
    enum class Order { OrganizationFirst, UserFirst };

    // A fresh security component, told nothing yet: a question about another user.
    PrivilegeQuestion();
    // A question about the session's own user: told the session's database, its organization and user (in
    // `order`), then the GUID of the session's row (signedInGuid; none for a session filled by property writes).
    static PrivilegeQuestion ofSession(IKxSession& session, Order order = Order::OrganizationFirst);
    // The same; no session raises 91.
    static PrivilegeQuestion ofSession(const std::shared_ptr<IKxSession>& session);

    // The tenant database the questions are answered from (told again by callers that tell it per candidate).
    void database(const std::string& connectionString);
    // Whom the questions are about. A question of a session drops it here: it is now about another user.
    void about(const DocumentOwner& holder, Order order = Order::OrganizationFirst);

    // Whether the user holds the code. A question that cannot be answered raises.
    bool holds(std::string_view code);
    // Whether the user holds one of the codes, asked in order until one is held.
    bool holdsAny(PrivilegeCodes codes);
    // The scope of the code (0 own documents, 1 the organization, 2-4 with its children); -1 when not held.
    std::int32_t scope(std::string_view code);

private:
    std::shared_ptr<ISecurityService> service_;
    bool ofSession_ = false;  // the security component holds a session's GUID
};

// Whether the session's user holds one of the codes in the session's organization, whatever the scope:
// PrivilegeQuestion::ofSession(session).holdsAny(codes). No session raises 91.
bool holdsPrivilege(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes);
// The same question, raising the refusal when none is held.
void requireHeld(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const Refusal& refusal);

}  // namespace kx::utility
