/*
 * Turns a privilege's scope number into an answer about documents, either as a filter for reading
 * or as a yes or no for one document. Both checks first ask for the scope, stop with False when
 * the privilege is not held, and raise for a number outside 0 to 4. They then widen from the
 * session's user to its organization to the organizations below, and read the child list only when
 * the scope calls for it. Nothing is kept between calls.
 */
#include "Server/KxCom/UserPrivilege.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxCom/KxCom.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::com {
namespace {

// The two messages share one text, so the number tells a failed read check from a failed write
// check.
constexpr std::int16_t kReadScopeUndefined = 10202;
constexpr std::int16_t kWriteScopeUndefined = 10203;

// Scopes 2, 3 and 4 are treated alike here; 0 and 1 stay within the session's own organization.
bool coversTree(std::int32_t scope) { return scope >= 2 && scope <= 4; }

}  // namespace

UserPrivilege::UserPrivilege() : ClassFrame({"UserPrivilege", std::string(kComTitle)}) {}

// An empty result differs from scope 0, which is a held privilege limited to the user's own
// documents.
std::optional<std::int32_t> UserPrivilege::scopeOf(IKxSession& session, const std::string& code) {
    auto question = utility::PrivilegeQuestion::ofSession(session, utility::PrivilegeQuestion::Order::UserFirst);
    if (!question.holds(code)) return std::nullopt;
    return question.scope(code);
}

// The session is dereferenced unchecked, so callers pass it through utility::required first. The
// first column of the child list must be the organization's id.
void UserPrivilege::forEachChild(const std::shared_ptr<IKxSession>& session,
                                 const std::function<bool(std::int32_t)>& visit) {
    const auto borg = create<IBorg>("KxCom03.Borg");
    borg->setBorgID(session->BorgID());
    const auto children = borg->GetChildList(session);
    if (!borg->Success()) utility::raiseFailureOf(*borg);
    // An organization without children may come back as no recordset at all.
    for (; children && !children->Eof(); children->MoveNext()) {
        if (!visit(vb::CLng(children->Collect(Variant(0))))) return;
    }
}

bool UserPrivilege::ReadAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                               std::int32_t& p_SysUserID, std::string& p_BorgIdList, const Variant&) {
    return run(
        "ReadAccess",
        [&] {
            auto& session = utility::required(p_Session);
            const auto scope = scopeOf(session, p_PrivilegeCode);
            if (!scope) return false;
            if (*scope < 0 || *scope > 4) raiseMessage(p_Session, kReadScopeUndefined, "User scope is undefined.");
            // Only scope 0 names a user; 1 to 4 give 0.
            p_SysUserID = *scope == 0 ? session.UserID() : 0;
            p_BorgIdList = std::to_string(session.BorgID());
            if (coversTree(*scope)) {
                // Organization 5 with children 7 and 9 gives "5, 7, 9". If the child list fails,
                // the outputs already hold the user and "5", so they count only when the result is
                // True.
                forEachChild(p_Session, [&](std::int32_t child) {
                    p_BorgIdList += ", " + std::to_string(child);
                    return true;
                });
            }
            return true;
        },
        false, [&] { logFailure(); });
}

bool UserPrivilege::WriteAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                                std::int32_t p_DocUserId, std::int32_t p_DocBorgId, const Variant&) {
    return run(
        "WriteAccess",
        [&] {
            auto& session = utility::required(p_Session);
            const auto scope = scopeOf(session, p_PrivilegeCode);
            if (!scope) return false;
            if (*scope < 0 || *scope > 4) raiseMessage(p_Session, kWriteScopeUndefined, "User scope is undefined.");
            const bool ownBorg = p_DocBorgId == session.BorgID();
            if (*scope == 0) return ownBorg && p_DocUserId == session.UserID();
            // Scopes 1 to 4 accept the own organization whoever the document's user is; scope 1
            // refuses others without reading the tree.
            if (ownBorg || !coversTree(*scope)) return ownBorg;
            bool found = false;
            forEachChild(p_Session, [&](std::int32_t child) {
                // Each visit overwrites found, so the walk must stop at the match or the next
                // child would reset it.
                found = child == p_DocBorgId;
                return !found;
            });
            return found;
        },
        false, [&] { logFailure(); });
}

const DispatchTable& UserPrivilege::dispatchTable() const {
    static const DispatchTable table = Dispatch<UserPrivilege>()
                                           .extends(frameMembers())
                                           .method("ReadAccess", &UserPrivilege::ReadAccess, {Variant::missing()})
                                           .method("WriteAccess", &UserPrivilege::WriteAccess, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxCom03.UserPrivilege", UserPrivilege);

}  // namespace kx::com
