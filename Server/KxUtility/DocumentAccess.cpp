#include "Server/KxUtility/DocumentAccess.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/LoadedSession.h"
#include "Server/References/KxCom03.h"

namespace kx::utility {
namespace {

// One check object per question, made through the factory so that an extension class answers.
std::shared_ptr<IUserPrivilege> privilegeCheck() {
    return createThroughFactory<IUserPrivilege>("KxCom03.UserPrivilege");
}

constexpr std::int16_t kNotSignedIn = 11816;
constexpr const char* kNotSignedInText = "Session has timed out or is no longer valid.";

// Whether the session's row still exists and is its user's.
bool rowHolds(IKxSession& session, const std::string& guid) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    const auto row = data->SqlExecSpRs("UserSession_Sel", {{Variant(guid), Variant(0)}});
    if (!data->Success()) raiseFailureOf(*data);
    if (data->NoRows()) return false;
    return vb::CLng(required(row).Collect(Variant("SysUserID"))) == session.UserID();
}

thread_local const EngineHandOver* handOverHeld = nullptr;

}  // namespace

// Whether the object is valid for its organization does not decide: one loaded for an organization its user
// is not in holds a user and a GUID all the same, and acts while that row lives.
std::string signedInGuid(const IKxSession& session) {
    return loadedFromRow(session) ? session.SessionGUID() : std::string();
}

void requireSignedIn(const std::shared_ptr<IKxSession>& session, const std::string& location) {
    auto& s = required(session);
    const std::string guid = signedInGuid(s);
    // Loaded for an organization its user is not in, the object names that user all the same but stands for
    // them nowhere: it acts for nobody, as when its row is gone.
    const bool actsForSomeone = guid.empty() ? s.UserID() != 0 : s.IsObjectValid() && rowHolds(s, guid);
    if (!actsForSomeone) refuse(session, {kNotSignedIn, kNotSignedInText, location});
}

DocumentOwner ownOf(const std::shared_ptr<IKxSession>& session) {
    auto& s = required(session);
    return {s.UserID(), s.BorgID()};
}

std::optional<DocumentOwner> ownerOf(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind,
                                     std::int32_t id) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(required(session).ConnectionString());
    ParamArray values{{Variant(id)}};
    for (std::int32_t i = 0; i < kind.outputs; ++i) values.items.push_back(Variant(0));
    if (!data->SqlExecSpOuts(std::string(kind.procedure), kind.outputs, values)) raiseFailureOf(*data);
    const DocumentOwner owner{vb::CLng(values.items[kind.userAt]), vb::CLng(values.items[kind.userAt + 1])};
    if (owner.borgId == 0) return std::nullopt;
    return owner;
}

DocumentOwner ownerOrOwn(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id) {
    const auto owner = ownerOf(session, kind, id);
    return owner ? *owner : ownOf(session);
}

bool covers(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const DocumentOwner& owner) {
    // No session is the caller's fault (91), not a failure of the check to log.
    required(session);
    const auto check = privilegeCheck();
    for (const std::string_view code : codes) {
        const bool covered = check->WriteAccess(session, std::string(code), owner.userId, owner.borgId);
        if (!check->Success()) raiseFailureOf(*check);
        if (covered) return true;
    }
    return false;
}

PrivilegeAhead::PrivilegeAhead(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes) {
    if (!session || codes.size() == 0) return;
    // The values as the security component sends them, the session's GUID last when it names one.
    VariantList values{Variant(session->UserID()), Variant(session->BorgID()), Variant(std::string(*codes.begin()))};
    if (const std::string guid = signedInGuid(*session); !guid.empty()) values.emplace_back(guid);
    ahead_.emplace("SysUserPrivilege_Sel", values);
}

bool coversDocument(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id,
                    PrivilegeCodes codes) {
    const PrivilegeAhead ahead(session, codes);
    return covers(session, codes, ownerOrOwn(session, kind, id));
}

void requireOwner(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const DocumentOwner& owner,
                  const Refusal& refusal) {
    if (!covers(session, codes, owner)) refuse(session, refusal);
}

void requireDocument(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id,
                     PrivilegeCodes codes, const Refusal& refusal) {
    const PrivilegeAhead ahead(session, codes);
    requireOwner(session, codes, ownerOrOwn(session, kind, id), refusal);
}

void refuse(const std::shared_ptr<IKxSession>& session, const Refusal& refusal) {
    const auto error = createThroughFactory<IKxError>("KxUtility03.KxError");
    raiseError(vbObjectError + refusal.message, refusal.location,
               error->GetErrorMsg(session, refusal.message, refusal.text));
}

EngineHandOver::EngineHandOver(const IKxSession& session, const DocumentKind& kind, std::int32_t id)
    : outer_(handOverHeld), session_(&session), kind_(kind.name), id_(id) {
    handOverHeld = this;
}

EngineHandOver::~EngineHandOver() { handOverHeld = outer_; }

bool EngineHandOver::held(const IKxSession& session, const DocumentKind& kind, std::int32_t id) {
    for (const EngineHandOver* h = handOverHeld; h; h = h->outer_) {
        if (h->session_ == &session && h->kind_ == kind.name && h->id_ == id) return true;
    }
    return false;
}

std::optional<ListFilter> listFilter(const std::shared_ptr<IKxSession>& session, const std::string& code) {
    const auto check = privilegeCheck();
    ListFilter filter;
    const bool held = check->ReadAccess(session, code, filter.userId, filter.borgIds);
    if (!check->Success()) raiseFailureOf(*check);
    if (!held) return std::nullopt;
    return filter;
}

}  // namespace kx::utility
