#include "Server/KxCom/OrganizationReach.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Server/KxCom/KxCom.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::com {
namespace {

bool isBelow(IKxSession& session, std::int32_t borgId) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    const auto children = data->SqlExecSpRs("Borg_Sel_Children", {{Variant(session.BorgID())}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    // An organization without children may come back as no recordset at all.
    for (; children && !children->Eof(); children->MoveNext())
        if (vb::CLng(children->Collect(Variant("BorgID"))) == borgId) return true;
    return false;
}

}  // namespace

void requireOrganizationInReach(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                const std::string& location) {
    utility::requireSignedIn(session, location);
    auto& s = utility::required(session);
    if (borgId == 0 || borgId == s.BorgID() || isBelow(s, borgId)) return;
    raiseError(kPermissionDenied, "", "Permission denied");
}

}  // namespace kx::com
