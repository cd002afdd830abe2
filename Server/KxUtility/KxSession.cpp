#include "Server/KxUtility/KxSession.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::utility {
namespace {

constexpr std::int16_t kNoRow = 11801;

Variant column(ado::Recordset& row, const char* name) { return row.Collect(Variant(name)); }

}  // namespace

KxSession::KxSession() : ClassFrame({"KxSession"}) {}

// Asked again on every read while nothing is held, so an empty answer is asked again next time.
std::string KxSession::ConnectionString() {
    if (!connectionString_.empty()) return connectionString_;
    // The outside security component is made by its ProgID, never through the factory's replacements.
    const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    connectionString_ = security->GetEBOConnectionString(eboId_);
    return connectionString_;
}

std::shared_ptr<ICDataAccess> KxSession::executorFor(std::int32_t eboId) {
    auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    eboId_ = eboId;
    data->setConnString(ConnectionString());
    return data;
}

bool KxSession::GetCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID, std::int32_t p_BorgID,
                                  const Variant&) {
    return run<Outcome::Untouched>(
        "GetCurrentSession",
        [&] {
            isObjectValid_ = true;
            const auto data = executorFor(p_EBOID);
            const auto row = data->SqlExecSpRs("UserSession_Sel", {{Variant(p_SessionGUID), Variant(p_BorgID)}});
            if (!data->Success()) raiseFailureOf(*data);
            load(required(row), p_SessionGUID, p_BorgID);
            return true;
        },
        false, [&] { forgetWho(); });
}

// A reload that failed leaves the object holding nobody: what an earlier load or a property write put there
// would otherwise go on acting for a session whose row is gone. The tenant (EBOID, connection string) stays.
void KxSession::forgetWho() {
    isObjectValid_ = false;
    loadedFromRow_ = false;
    userId_ = 0;
    sessionGuid_.clear();
    borgId_ = 0;
    borgName_.clear();
    borgCurrencyCode_.clear();
    userName_.clear();
    languageCode_.clear();
    countryCode_.clear();
    localeId_ = 0;
    userTimeZoneId_ = 0;
}

// Only BorgID may be Null (no such organization for this user); any other Null fails the read.
void KxSession::load(ado::Recordset& row, const std::string& sessionGuid, std::int32_t borgAskedFor) {
    userId_ = vb::CLng(column(row, "SysUserID"));
    sessionGuid_ = sessionGuid;
    loadedFromRow_ = true;
    const Variant borg = column(row, "BorgID");
    if (borg.isNull()) {
        borgId_ = 0;
        if (borgAskedFor != 0) isObjectValid_ = false;
        borgName_.clear();
        borgCurrencyCode_.clear();
    } else {
        borgId_ = vb::CLng(borg);
        borgName_ = vb::CStr(column(row, "BorgName"));
        borgCurrencyCode_ = vb::CStr(column(row, "BorgCurrencyCode"));
    }
    languageCode_ = vb::CStr(column(row, "LanguageCode"));
    countryCode_ = vb::CStr(column(row, "CountryCode"));
    userName_ = vb::CStr(column(row, "UserName"));
    userTimeZoneId_ = vb::CLng(column(row, "UserTimeZoneID"));
    localeId_ = vb::CLng(column(row, "LocaleID"));
}

// The GUID is checked before anything happens: it becomes part of a file pattern, and a malformed
// one names no session. The row goes first; the report files go last and their deletion never
// changes the result.
bool KxSession::EndCurrentSession(const std::string& p_SessionGUID, std::int32_t p_EBOID, const Variant&) {
    return run<Outcome::Untouched>("EndCurrentSession", [&] {
        const std::string guid = vb::Trim(p_SessionGUID);
        ReportFiles::requireSessionGuid(guid);
        const auto data = executorFor(p_EBOID);
        const bool ended = data->SqlExecSp("UserSession_Del", {{Variant(p_SessionGUID)}});
        if (!data->Success()) raiseFailureOf(*data);
        const auto folder = ReportFiles::folderOf(reportFolder(*data));
        ignoringErrors([&] { ReportFiles::deleteSessionFiles(folder, guid); });
        return ended;
    });
}

// A missing row is reported as such (message 11801), not with the executor's empty error.
std::string KxSession::reportFolder(ICDataAccess& data) {
    const auto row =
        data.SqlExecSpRs("AppIni_Sel", {{Variant("Ordavia"), Variant("Reports"), Variant("TempRptFiles")}});
    if (!data.Success()) raiseFailureOf(data);
    if (data.NoRows()) {
        const auto self = std::dynamic_pointer_cast<IKxSession>(weak_from_this().lock());
        raiseMessage(self, kNoRow, "No row found in Appini for @1, @2, @3",
                     {{Variant("Ordavia"), Variant("Reports"), Variant("TempRptFiles")}});
    }
    const Variant value = column(required(row), "Value");
    return vb::LTrim(vb::NullToString(value));
}

bool KxSession::EstablishNewSession(std::int32_t p_SysUserID, std::int32_t p_EBOID, const Variant&) {
    return run<Outcome::Untouched>("EstablishNewSession", [&] {
        const auto guids = create<IUserGUID>("KxUtility03.UserGUID");
        const auto data = executorFor(p_EBOID);
        sessionGuid_ = guids->Create();
        const bool opened = data->SqlExecSp("UserSession_Ins", {{Variant(p_SysUserID), Variant(sessionGuid_)}});
        if (!data->Success()) raiseFailureOf(*data);
        return opened;
    });
}

const DispatchTable& KxSession::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<KxSession>()
            .extends(frameMembersWithoutSuccess())
            .get("BorgCurrencyCode", &KxSession::BorgCurrencyCode)
            .prop("BorgID", &KxSession::BorgID, &KxSession::setBorgID)
            .get("BorgName", &KxSession::BorgName)
            .prop("ConnectionString", &KxSession::ConnectionString, &KxSession::setConnectionString)
            .prop("CountryCode", &KxSession::CountryCode, &KxSession::setCountryCode)
            .prop("EBOID", &KxSession::EBOID, &KxSession::setEBOID)
            .get("IsObjectValid", &KxSession::IsObjectValid)
            .prop("LanguageCode", &KxSession::LanguageCode, &KxSession::setLanguageCode)
            .prop("LocaleID", &KxSession::LocaleID, &KxSession::setLocaleID)
            .prop("SessionGUID", &KxSession::SessionGUID, &KxSession::setSessionGUID)
            .prop("UserID", &KxSession::UserID, &KxSession::setUserID)
            .get("UserName", &KxSession::UserName)
            .get("UserTimeZoneID", &KxSession::UserTimeZoneID)
            .method("GetCurrentSession", &KxSession::GetCurrentSession, {Variant::missing()})
            .method("EndCurrentSession", &KxSession::EndCurrentSession, {Variant::missing()})
            .method("EstablishNewSession", &KxSession::EstablishNewSession, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUtility03.KxSession", KxSession);

}  // namespace kx::utility
