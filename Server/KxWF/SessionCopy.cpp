#include "Server/KxWF/SessionCopy.h"

#include "Server/KxUtility/ClassFrame.h"

namespace kx::wf {

// A session that holds no connection string yet asks the security component for it once; the copy
// keeps the answer.
SessionCopy::SessionCopy(IKxSession& from)
    : dllName_(from.DLLName()),
      borgCurrencyCode_(from.BorgCurrencyCode()),
      borgId_(from.BorgID()),
      borgName_(from.BorgName()),
      connectionString_(from.ConnectionString()),
      countryCode_(from.CountryCode()),
      eboId_(from.EBOID()),
      valid_(from.IsObjectValid()),
      loadedFromRow_(utility::loadedFromRow(from)),
      languageCode_(from.LanguageCode()),
      localeId_(from.LocaleID()),
      sessionGuid_(from.SessionGUID()),
      userId_(from.UserID()),
      userName_(from.UserName()),
      userTimeZoneId_(from.UserTimeZoneID()) {}

std::shared_ptr<IKxSession> SessionCopy::of(const std::shared_ptr<IKxSession>& from) {
    return std::make_shared<SessionCopy>(utility::required(from));
}

}  // namespace kx::wf
