#include "Server/KxCom/SysUser.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxCom/OrganizationReach.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::com {
namespace {

constexpr std::int16_t kNoUserForLogin = 10205;

// In the order a row is read. The password and the two dates hold what callers wrote; no load fills them.
const std::vector<FieldSpec> kFields = {
    {"SysUserID", "SysUserID", FieldType::Long},
    {"LoginID", "LoginID"},
    {"Name", "Name"},
    {"Location", "Location"},
    {"Telephone", "Telephone"},
    {"Fax", "Fax"},
    {"Email", "Email"},
    {"LocaleID", "LocaleID", FieldType::Long},
    {"TimeZoneID", "TimeZoneID", FieldType::Long},
    {"HomeBorgID", "HomeBorgID", FieldType::Long, TextRule::TrimLeading, false, false},
    {"LanguageCode", "LanguageCode", FieldType::Text, TextRule::TrimLeading, false},
    {"CountryCode", "CountryCode", FieldType::Text, TextRule::TrimLeading, false},
    {"LoginPassword", ""},
    {"FromDate", "", FieldType::Date},
    {"ToDate", "", FieldType::Date},
};

// The login load's row has no home organization.
const std::vector<std::string> kLoginColumns = {"SysUserID",  "LoginID",      "Name",       "Location",
                                                "Telephone",  "Fax",          "Email",      "LocaleID",
                                                "TimeZoneID", "LanguageCode", "CountryCode"};

}  // namespace

SysUser::SysUser() : RecordFrame({"SysUser", std::string(kComTitle)}, kFields) {}

// The language and country codes are the last loaded user's; Success and IsDirty stay.
bool SysUser::Clear(const Variant&) {
    return run<Outcome::Untouched>("ISysUser_Clear", [&] {
        const Variant language = field("LanguageCode");
        const Variant country = field("CountryCode");
        const bool dirty = IsDirty();
        clearFields();
        assign("LanguageCode", language);
        assign("CountryCode", country);
        setDirty(dirty);
        return true;
    });
}

// The reach question reads the row this member loads, with the rules of the record pattern's load: no row
// is False with Success True, a failing executor is recorded here; a user out of reach raises 70 and
// leaves the properties.
bool SysUser::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    constexpr std::string_view member = "ISysUser_GetData";
    return run<Outcome::FailureOnly>(
        member,
        [&] {
            utility::requireSignedIn(p_Session, location(member));
            const ReachedUser user = readReachedUser(utility::required(p_Session), UserKey::Id, field("SysUserID"));
            if (user.data->Success() && !user.reached) refuseOutOfReach();
            return loaded(member, *user.data, user.row);
        },
        false);
}

bool SysUser::GetDataByLoginID(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("GetDataByLoginID", [&] { return readByLogin(p_Session, true); });
}

bool SysUser::loadForService(const std::shared_ptr<IKxSession>& p_Session, bool byLogin) {
    if (byLogin) return run("GetDataByLoginID", [&] { return readByLogin(p_Session, false); });
    return load("ISysUser_GetData", p_Session, "SysUser_Sel", {{field("SysUserID")}});
}

// No row is a failure here (message 10205); a failing executor is passed on as raised. A guarded read asks
// the sign-in first, so a signed-out caller cannot tell a known login from an unknown one, and answers a
// login out of the caller's reach as an unknown one (the same number, text and location), so no login of
// another organization can be confirmed from outside.
bool SysUser::readByLogin(const std::shared_ptr<IKxSession>& session, bool inReach) {
    const std::string where = location("GetDataByLoginID");
    if (inReach) utility::requireSignedIn(session, where);
    auto& s = utility::required(session);
    const auto row = inReach ? readReachedUser(s, UserKey::Login, field("LoginID")) : readUnasked(s);
    if (!row.data->Success()) utility::raiseFailureOf(*row.data);
    if (!row.row || !row.reached) {
        raiseMessage(session, kNoUserForLogin, "Unable to retrieve user data, LoginID: @1.", {{field("LoginID")}});
    }
    copyRow(*row.row, kLoginColumns);
    setDirty(false);
    return true;
}

// The login's row for the installation's own code, no reach asked.
ReachedUser SysUser::readUnasked(IKxSession& session) {
    ReachedUser user;
    user.data = create<ICDataAccess>("KxUtility03.CDataAccess");
    user.data->setConnString(session.ConnectionString());
    auto rows = user.data->SqlExecSpRs("SysUser_Sel_ByLoginID", {{field("LoginID")}});
    user.reached = true;
    if (user.data->Success() && !user.data->NoRows()) user.row = std::move(rows);
    return user;
}

// The users of the session's organization and of those below it.
std::shared_ptr<ado::Recordset> SysUser::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    constexpr std::string_view member = "ISysUser_GetList";
    return run<Outcome::FailureOnly>(member, [&] {
        utility::requireSignedIn(p_Session, location(member));
        return list(member, p_Session, "SysUser_Lst_Reach", {{Variant(p_Session->BorgID())}}, true);
    });
}

// The signed-in user's organizations, whatever SysUserID holds, as a static client-side recordset.
std::shared_ptr<ado::Recordset> SysUser::GetUserBorgList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::Untouched>(
        "GetUserBorgList",
        [&] {
            const auto data = create<ICursorDataAccess>("KxUtility03.CursorDataAccess");
            auto& session = utility::required(p_Session);
            data->setConnString(session.ConnectionString());
            auto rows = data->SqlExecSpRs("BorgUser_Sel_UserBorgs", {{Variant(session.UserID())}});
            setSuccess(data->Success());
            if (!data->Success()) recordFailureOf("GetUserBorgList", *data);
            return rows;
        },
        nullptr, [&] { setSuccess(false); });
}

const DispatchTable& SysUser::dispatchTable() const {
    static const DispatchTable table = Dispatch<SysUser>()
                                           .extends(recordMembers(kFields))
                                           .method("Clear", &SysUser::Clear, {Variant::missing()})
                                           .method("GetData", &SysUser::GetData, {Variant::missing()})
                                           .method("GetDataByLoginID", &SysUser::GetDataByLoginID, {Variant::missing()})
                                           .method("GetList", &SysUser::GetList, {Variant::missing()})
                                           .method("GetUserBorgList", &SysUser::GetUserBorgList, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxCom03.SysUser", SysUser);

}  // namespace kx::com
