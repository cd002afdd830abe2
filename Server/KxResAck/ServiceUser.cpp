/*
 * Gives a session the identity of the user whose login stands in the AppIni settings: user id,
 * home organization, language and country. The lookups come before the first setter, so a failed
 * one raises before any of these is set.
 */
#include "Server/KxResAck/ServiceUser.h"

#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxCom03.h"

namespace kx::poresack {

void actAsServiceUser(const std::shared_ptr<IKxSession>& session) {
    const auto settings = createThroughFactory<IAppIni>("KxUtility03.AppIni");
    if (!settings->GetData(session, "ServiceUser", "Reconciliation", "Ordavia")) utility::raiseFailureOf(*settings);
    const auto user = createThroughFactory<ISysUser>("KxCOM03.SysUser");
    // GetDataByLoginID searches by this property, so it has to be set first.
    user->LetProperty("LoginID", Variant(settings->Value()));
    if (!user->GetDataByLoginID(session)) utility::raiseFailureOf(*user);
    // The login's row has no home organization: the user's own row has.
    if (!user->GetData(session)) utility::raiseFailureOf(*user);
    session->setUserID(vb::CLng(user->Property("SysUserID")));
    session->setBorgID(vb::CLng(user->Property("HomeBorgID")));
    session->setLanguageCode(vb::CStr(user->Property("LanguageCode")));
    session->setCountryCode(vb::CStr(user->Property("CountryCode")));
}

}  // namespace kx::poresack
