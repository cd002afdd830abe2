// The users who may be picked as ad hoc approvers of a requisition.
#include <string>

#include "Platform/ado/LikePattern.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

// "BorgUser_Lst_AvailAprSearch": @ReqID requisition, @SearchName name, @SearchLogin login. The users of the
// requisition's organization and of the organizations above it whose name and login contain the texts (matched
// literally, without regard to case; an empty text matches all), by name; a user of several of these organizations
// comes first with the one nearest the requisition's. The engine asks each row's approve privilege and scope.
void availApproverSearch(ado::ProcedureCall& call) {
    call.returnRows(
        "WITH RECURSIVE above (BorgID, Depth) AS ("
        "  SELECT r.BorgID, 0 FROM Req r WHERE r.ReqID = ?"
        "  UNION ALL"
        "  SELECT b.ParentBorgID, a.Depth + 1 FROM Borg b JOIN above a ON b.BorgID = a.BorgID "
        "  WHERE b.ParentBorgID IS NOT NULL AND b.ParentBorgID <> b.BorgID AND a.Depth < 50) "
        "SELECT u.SysUserID, bu.BorgID, u.LoginID, u.Name FROM above a "
        "JOIN BorgUser bu ON bu.BorgID = a.BorgID JOIN SysUser u ON u.SysUserID = bu.SysUserID WHERE " +
            call.like("u.Name") + " AND " + call.like("u.LoginID") + " ORDER BY u.Name, u.SysUserID, a.Depth",
        {call.arg(0), Variant(ado::LikePattern::contains(vb::Trim(vb::CStr(call.arg(1))))),
         Variant(ado::LikePattern::contains(vb::Trim(vb::CStr(call.arg(2)))))});
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"BorgUser_Lst_AvailAprSearch",
     availApproverSearch,
     {{"@ReqID", ado::adInteger},
      {"@SearchName", ado::adVarWChar, ado::adParamInput, 100},
      {"@SearchLogin", ado::adVarWChar, ado::adParamInput, 50}},
     "The users who may be picked as ad hoc approvers of a requisition",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
