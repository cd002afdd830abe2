// "KxUtility03.KxSession": the signed-in user's session, passed first to nearly every operation of
// the system. It carries who the user is, the tenant and organization, language, locale and time
// zone, and the connection string of the tenant's database (asked of the security component the
// first time it is needed). Its row in table UserSession is created at sign-in, reloaded on each
// request and deleted at sign-out together with the session's temporary report files.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/LoadedSession.h"

namespace kx::utility {

class KxSession : public ClassFrame, public IKxSession, public LoadedSession {
public:
    KxSession();

    std::string BorgCurrencyCode() const override { return borgCurrencyCode_; }
    std::int32_t BorgID() const override { return borgId_; }
    void setBorgID(std::int32_t value) override { borgId_ = value; }
    std::string BorgName() const override { return borgName_; }
    std::string ConnectionString() override;
    void setConnectionString(const std::string& value) override { connectionString_ = value; }
    std::string CountryCode() const override { return countryCode_; }
    void setCountryCode(const std::string& value) override { countryCode_ = value; }
    std::int32_t EBOID() const override { return eboId_; }
    void setEBOID(std::int32_t value) override { eboId_ = value; }
    bool IsObjectValid() const override { return isObjectValid_; }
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

    bool GetCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID, std::int32_t p_BorgID,
                           const Variant& p_CustomData = Variant::missing()) override;
    bool EndCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID,
                           const Variant& p_CustomData = Variant::missing()) override;
    bool EstablishNewSession(std::int32_t p_SysUserID, std::int32_t p_EBOID,
                             const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // An executor for the tenant: EBOID set first, then the session's connection string given to it.
    std::shared_ptr<ICDataAccess> executorFor(std::int32_t eboId);
    // After a failed reload: no user, organization or session, as a new object.
    void forgetWho();
    // The row of "UserSession_Sel" into the properties, in the order they are read.
    void load(ado::Recordset& row, const std::string& sessionGuid, std::int32_t borgAskedFor);
    // The folder of the temporary report files, from the configuration table.
    std::string reportFolder(ICDataAccess& data);

    std::int32_t userId_ = 0;
    std::string sessionGuid_;
    std::int32_t eboId_ = 0;
    std::int32_t borgId_ = 0;
    std::int32_t localeId_ = 0;
    std::string languageCode_;
    std::string countryCode_;
    std::string connectionString_;
    std::string userName_;
    std::string borgName_;
    std::string borgCurrencyCode_;
    std::int32_t userTimeZoneId_ = 0;
    bool isObjectValid_ = false;
    bool loadedFromRow_ = false;
};

}  // namespace kx::utility
