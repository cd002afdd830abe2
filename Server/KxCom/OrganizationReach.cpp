#include "Server/KxCom/OrganizationReach.h"

#include <set>
#include <utility>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Server/KxCom/KxCom.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::com {
namespace {

// The column `column` of every row a procedure answers for `id`.
std::set<std::int32_t> idsOf(IKxSession& session, const char* procedure, std::int32_t id, const char* column) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    const auto rows = data->SqlExecSpRs(procedure, {{Variant(id)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    std::set<std::int32_t> ids;
    // An empty answer may come back as no recordset at all.
    for (; rows && !rows->Eof(); rows->MoveNext()) ids.insert(vb::CLng(rows->Collect(Variant(column))));
    return ids;
}

// The session's organization and every one below it.
std::set<std::int32_t> reachOf(IKxSession& session) {
    if (session.BorgID() == 0) return {};  // a session of no organization reaches none
    std::set<std::int32_t> reach = idsOf(session, "Borg_Sel_Children", session.BorgID(), "BorgID");
    reach.insert(session.BorgID());
    return reach;
}

}  // namespace

void refuseOutOfReach() { raiseError(kPermissionDenied, "", "Permission denied"); }

void requireOrganizationInReach(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                const std::string& location) {
    utility::requireSignedIn(session, location);
    auto& s = utility::required(session);
    if (borgId == 0 || borgId == s.BorgID() || reachOf(s).contains(borgId)) return;
    refuseOutOfReach();
}

void requireUserInReach(const std::shared_ptr<IKxSession>& session, std::int32_t userId, const std::string& location) {
    utility::requireSignedIn(session, location);
    auto& s = utility::required(session);
    if (userId == 0 || userId == s.UserID()) return;
    const ReachedUser user = readReachedUser(s, UserKey::Id, Variant(userId));
    if (!user.data->Success()) utility::raiseFailureOf(*user.data);
    if (!user.reached) refuseOutOfReach();
}

ReachedUser readReachedUser(IKxSession& session, UserKey key, const Variant& value) {
    ReachedUser user;
    user.data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    user.data->setConnString(session.ConnectionString());
    const char* procedure = key == UserKey::Id ? "SysUser_Sel_Reach" : "SysUser_Sel_ByLoginID_Reach";
    auto rows = user.data->SqlExecSpRs(procedure, {{value, Variant(session.BorgID())}});
    if (!user.data->Success() || user.data->NoRows()) {
        // No user with the key is nobody's people; the caller decides what a missing row answers.
        user.reached = user.data->Success();
        return user;
    }
    user.row = std::move(rows);
    user.reached = vb::CLng(user.row->Collect(Variant("InReach"))) != 0 ||
                   vb::CLng(user.row->Collect(Variant("SysUserID"))) == session.UserID();
    return user;
}

}  // namespace kx::com
