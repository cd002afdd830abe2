#include "Server/KxPOResAck/ServiceUser.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxCom03.h"

namespace kx::poresack {

void actAsServiceUser(const std::shared_ptr<IKxSession>& session) {
    const auto settings = createThroughFactory<IAppIni>("KxUtility03.AppIni");
    if (!settings->GetData(session, "ServiceUser", "Reconciliation", "Ordavia")) utility::raiseFailureOf(*settings);
    const auto user = createThroughFactory<ISysUser>("KxCom03.SysUser");
    user->LetProperty("LoginID", Variant(settings->Value()));
    // No one is signed in yet: this read is what makes the session someone's.
    if (!user->loadForService(session, true)) utility::raiseFailureOf(*user);
    const std::int32_t userId = vb::CLng(user->Property("SysUserID"));
    // The login's row has no home organization, and the class does not show it: the user's row has it.
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session->ConnectionString());
    const auto row = data->SqlExecSpRs("SysUser_Sel", {{Variant(userId)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) raiseVbError(vbErrObjectNotSet);
    session->setUserID(userId);
    session->setBorgID(vb::CLng(row->Collect(Variant("HomeBorgID"))));
    session->setLanguageCode(vb::CStr(user->Property("LanguageCode")));
    session->setCountryCode(vb::CStr(user->Property("CountryCode")));
}

}  // namespace kx::poresack
