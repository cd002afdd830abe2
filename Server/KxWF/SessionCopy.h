// A copy of a caller's session for work that changes the session's user, organization or language
// while it runs (the workflow mail reads texts in the addressee's language and a delegation under the
// approver's name): the copy takes the changes, and the caller's session stays as it was, also when
// the work fails half way. It is no signed-in session of its own: it cannot sign in, reload or sign out.
#pragma once
#include <memory>
#include <string>

#include "Server/KxUtility/LoadedSession.h"
#include "Server/References/KxUtility03.h"

namespace kx::wf {

class SessionCopy : public IKxSession, public utility::LoadedSession {
public:
    explicit SessionCopy(IKxSession& from);
    static std::shared_ptr<IKxSession> of(const std::shared_ptr<IKxSession>& from);

    std::string DLLName() const override { return dllName_; }
    std::shared_ptr<IKxError> Error() const override { return nullptr; }
    std::string BorgCurrencyCode() const override { return borgCurrencyCode_; }
    std::int32_t BorgID() const override { return borgId_; }
    void setBorgID(std::int32_t value) override { borgId_ = value; }
    std::string BorgName() const override { return borgName_; }
    std::string ConnectionString() override { return connectionString_; }
    void setConnectionString(const std::string& value) override { connectionString_ = value; }
    std::string CountryCode() const override { return countryCode_; }
    void setCountryCode(const std::string& value) override { countryCode_ = value; }
    std::int32_t EBOID() const override { return eboId_; }
    void setEBOID(std::int32_t value) override { eboId_ = value; }
    bool IsObjectValid() const override { return valid_; }
    bool LoadedFromRow() const override { return loadedFromRow_; }
    std::string LanguageCode() const override { return languageCode_; }
    void setLanguageCode(const std::string& value) override { languageCode_ = value; }
    std::int32_t LocaleID() const override { return localeId_; }
    void setLocaleID(std::int32_t value) override { localeId_ = value; }
    std::string SessionGUID() const override { return sessionGuid_; }
    void setSessionGUID(const std::string& value) override { sessionGuid_ = value; }
    std::int32_t UserID() const override { return userId_; }
    void setUserID(std::int32_t value) override { userId_ = value; }
    std::string UserName() const override { return userName_; }
    std::int32_t UserTimeZoneID() const override { return userTimeZoneId_; }
    bool GetCurrentSession(const std::string&, std::int32_t, std::int32_t, const Variant&) override { return false; }
    bool EndCurrentSession(const std::string&, std::int32_t, const Variant&) override { return false; }
    bool EstablishNewSession(std::int32_t, std::int32_t, const Variant&) override { return false; }

private:
    std::string dllName_;
    std::string borgCurrencyCode_;
    std::int32_t borgId_;
    std::string borgName_;
    std::string connectionString_;
    std::string countryCode_;
    std::int32_t eboId_;
    bool valid_;
    bool loadedFromRow_;
    std::string languageCode_;
    std::int32_t localeId_;
    std::string sessionGuid_;
    std::int32_t userId_;
    std::string userName_;
    std::int32_t userTimeZoneId_;
};

}  // namespace kx::wf
