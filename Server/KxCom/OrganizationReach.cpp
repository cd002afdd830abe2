#include "Server/KxCom/OrganizationReach.h"

#include <set>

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

[[noreturn]] void refuse() { raiseError(kPermissionDenied, "", "Permission denied"); }

}  // namespace

void requireOrganizationInReach(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                const std::string& location) {
    utility::requireSignedIn(session, location);
    auto& s = utility::required(session);
    if (borgId == 0 || borgId == s.BorgID() || reachOf(s).contains(borgId)) return;
    refuse();
}

void requireUserInReach(const std::shared_ptr<IKxSession>& session, std::int32_t userId, const std::string& location) {
    utility::requireSignedIn(session, location);
    auto& s = utility::required(session);
    if (userId == 0 || userId == s.UserID()) return;
    std::set<std::int32_t> works = idsOf(s, "BorgUser_Sel_UserBorgs", userId, "BorgID");
    works.merge(idsOf(s, "SysUser_Sel", userId, "HomeBorgID"));
    works.erase(0);
    // No such user, or one of no organization: nobody's people, and a missing one loads no row as before.
    if (works.empty()) return;
    const std::set<std::int32_t> reach = reachOf(s);
    for (const std::int32_t borg : works)
        if (reach.contains(borg)) return;
    refuse();
}

}  // namespace kx::com
