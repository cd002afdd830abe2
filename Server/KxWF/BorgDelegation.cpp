#include "Server/KxWF/BorgDelegation.h"

#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ChainAccess.h"
#include "Server/KxWF/WorkFlowModule.h"
#include "Server/KxWF/WorkflowCollection.h"
#include "Server/References/KxCom03.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;
using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

constexpr std::int32_t kNoDelegation = 4;
constexpr std::int16_t kNoDelegationMessage = 12049;
constexpr const char* kNoDelegationText = "No records found in BorgDelegation for this User in this Borg.";
constexpr std::int16_t kSwitchedOn = 12823;
constexpr std::int16_t kSwitchedOff = 12824;
constexpr std::int32_t kToTheDelegate = 5;

const std::vector<FieldSpec> kFields = {
    {"BorgID", FieldType::Long},
    {"SysUserID", FieldType::Long},
    {"DelegateeID", FieldType::Long},
    {"DelegateStartDate", FieldType::Date},
    {"DelegateEndDate", FieldType::Date},
    {"Enabled", FieldType::Boolean},
    {"DelegateeName", "DelegateeName", FieldType::Text, TextRule::TrimLeading, false},
    {"DelegateeLoginID", "DelegateeLoginID", FieldType::Text, TextRule::TrimLeading, false},
    {"DelegateeEmail", "DelegateeEmail", FieldType::Text, TextRule::TrimLeading, false},
    {"IsEffective", "IsEffective", FieldType::Boolean, TextRule::TrimLeading, false},
};

}  // namespace

// A new delegation has no dates: the two markers are written, so it starts changed.
BorgDelegation::BorgDelegation() : RecordFrame({"BorgDelegation", std::string(kWorkflowTitle)}, kFields) { Clear(); }

bool BorgDelegation::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        store("BorgID", Variant(0));
        store("SysUserID", Variant(0));
        store("DelegateeID", Variant(0));
        store("DelegateStartDate", Variant(kBeginningOfTime));
        store("DelegateEndDate", Variant(kEndOfTime));
        store("Enabled", Variant(false));
        assign("DelegateeName", Variant(std::string()));
        assign("DelegateeLoginID", Variant(std::string()));
        return true;
    });
}

// The signed-in user's delegation in the session's organization, whatever BorgID and SysUserID hold.
bool BorgDelegation::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return read(p_Session, true);
}

bool BorgDelegation::readForEngine(const std::shared_ptr<IKxSession>& session) { return read(session, false); }

bool readDelegation(IBorgDelegation& delegation, const std::shared_ptr<IKxSession>& session) {
    if (auto* own = dynamic_cast<BorgDelegation*>(&delegation)) return own->readForEngine(session);
    return delegation.GetData(session);
}

bool BorgDelegation::read(const std::shared_ptr<IKxSession>& p_Session, bool composed) {
    bool quietlyEmpty = false;
    const bool read = run("GetData", [&] {
        returnCode_ = 0;
        noRows_ = false;
        store("Enabled", Variant(false));
        auto& session = utility::required(p_Session);
        const auto data = dataFor(p_Session);
        const auto row =
            data->SqlExecSpRs("BorgDelegation_Sel", {{Variant(session.BorgID()), Variant(session.UserID())}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        noRows_ = data->NoRows();
        if (noRows_) {
            returnCode_ = kNoDelegation;
            if (!composed) {
                quietlyEmpty = true;
                return false;
            }
            raiseMessage(p_Session, kNoDelegationMessage, kNoDelegationText);
        }
        if (!ado::holdsNoRow(*row)) {
            copyRow(*row);
            loadedEnabled_ = Util::NullToBoolean(field("Enabled"));
        }
        setDirty(false);
        return true;
    });
    // Most users delegate nothing, so the engine meets this on most reads: it is recorded as the frame
    // records the raised message (number, text, location, Success False), without raising it.
    if (quietlyEmpty) {
        SetError(location("GetData"), vbObjectError + kNoDelegationMessage, kNoDelegationText, "");
        setSuccess(false);
    }
    return read;
}

bool BorgDelegation::IsValid(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::Untouched>("IsValid", [&] {
        if (vb::CLng(field("BorgID")) == 0) raiseMessage(p_Session, 12050, "BorgID is required!");
        if (vb::CLng(field("SysUserID")) == 0) raiseMessage(p_Session, 12051, "SysUserID is required!");
        if (!Util::NullToBoolean(field("Enabled"))) return true;
        if (vb::CLng(field("DelegateeID")) == 0) raiseMessage(p_Session, 12052, "DelegateeID is required!");
        if (field("DelegateStartDate").rawDouble() == kBeginningOfTime.value) {
            raiseMessage(p_Session, 12053, "DelegateStartDate is required!");
        }
        if (field("DelegateEndDate").rawDouble() == kEndOfTime.value) {
            raiseMessage(p_Session, 12054, "DelegateEndDate is required!");
        }
        return true;
    });
}

// The user's own delegation asks no privilege, so a signed-out session is refused here as the
// privilege question refuses it for another user's.
void BorgDelegation::checkOwner(const std::shared_ptr<IKxSession>& session, std::string_view member) {
    auto& s = utility::required(session);
    const std::int32_t borg = vb::CLng(field("BorgID"));
    const std::int32_t owner = vb::CLng(field("SysUserID"));
    if (borg == s.BorgID() && owner == s.UserID()) return utility::requireSignedIn(session, location(member));
    if (!utility::covers(session, {"bac"}, {owner, borg}))
        raiseMessage(session, kNotTheDelegationOwner.id, kNotTheDelegationOwner.text);
}

// The writer is kept: a delegate decides nothing of the requisitions of a requisitioner who wrote the delegation.
ParamArray BorgDelegation::storedValues(const IKxSession& session) const {
    return {{field("BorgID"), field("SysUserID"), field("DelegateeID"), field("DelegateStartDate"),
             field("DelegateEndDate"), field("Enabled"), Variant(session.UserID())}};
}

bool BorgDelegation::Insert(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Insert", [&] {
        if (!IsValid(p_Session)) utility::raiseFailureOf(*this);
        checkOwner(p_Session, "Insert");
        const auto data = dataFor(p_Session);
        if (!data->SqlExecSp("BorgDelegation_Ins", storedValues(utility::required(p_Session)))) {
            utility::raiseFailureOf(*data);
        }
        setDirty(false);
        return true;
    });
}

bool BorgDelegation::Delete(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Delete", [&] {
        auto& session = utility::required(p_Session);
        utility::requireSignedIn(p_Session, location("Delete"));
        const auto data = dataFor(p_Session);
        if (!data->SqlExecSp("BorgDelegation_Del", {{Variant(session.BorgID()), Variant(session.UserID())}})) {
            utility::raiseFailureOf(*data);
        }
        return true;
    });
}

// Replaces the stored delegation in one transaction, then mails the delegate: 12823 while it is on,
// 12824 when it has just been switched off. A mail that fails leaves the delegation stored. The
// notifier is created only when there is a mail to send.
bool BorgDelegation::Save(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Save", [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        if (!IsDirty()) return true;
        if (!IsValid(p_Session)) utility::raiseFailureOf(*this);
        checkOwner(p_Session, "Save");
        utility::openConnection(*data, utility::required(p_Session).ConnectionString());
        utility::inTransaction(*data, [&] {
            if (!data->SqlExecSp("BorgDelegation_Del", {{field("BorgID"), field("SysUserID")}})) {
                utility::raiseFailureOf(*data);
            }
            if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            if (!data->SqlExecSp("BorgDelegation_Ins", storedValues(utility::required(p_Session)))) {
                utility::raiseFailureOf(*data);
            }
        });
        const bool enabled = Util::NullToBoolean(field("Enabled"));
        if (enabled || loadedEnabled_) {
            const auto notifier = create<IEmailNotifier>("KxWF03.EmailNotifier");
            // The mail is about the delegation just saved, which need not be the signed-in user's.
            if (!notifier->EmailNotifier(p_Session, 0, 0, kToTheDelegate, enabled ? kSwitchedOn : kSwitchedOff,
                                         vb::CLng(field("SysUserID")), vb::CLng(field("BorgID")), "")) {
                utility::raiseFailureOf(*notifier);
            }
        }
        setDirty(false);
        return true;
    });
}

// The delegations of the organizations the approve privilege's scope reaches (scope 0: the user's own);
// without it, the user's own in the session's organization. They name delegates with their addresses, so
// another organization's are left out. IsDirty ends False, and a failure is recorded without being raised.
std::shared_ptr<ado::Recordset> BorgDelegation::GetList(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    utility::ListFilter reach;
    const bool asked = run("GetList", [&] {
        auto& session = utility::required(p_Session);
        const auto filter = utility::listFilter(p_Session, "bac");
        reach = filter ? *filter : utility::ListFilter{session.UserID(), std::to_string(session.BorgID())};
        return true;
    });
    if (!asked) return nullptr;
    return list("GetList", p_Session, "BorgDelegation_Lst", {{Variant(reach.userId), Variant(reach.borgIds)}}, true);
}

// The users of the session's organization who may act for the signed-in user: everyone found but
// the user, holding the approve privilege with a scope at least the user's own.
std::shared_ptr<ado::Recordset> BorgDelegation::GetDelegateSearchResultsRs(
    const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sSearchName,
    const std::string& p_sSearchLogin, const Variant&) {
    return run<Outcome::FailureOnly>("GetDelegateSearchResultsRs", [&] {
        setSuccess(false);
        auto& session = utility::required(p_objSession);
        auto result = std::make_shared<ado::Recordset>();
        result->setCursorLocation(ado::adUseClient);
        // Sized as the user table's name and login columns, so no user's name is refused.
        result->Fields()->Append("SysUserID", ado::adInteger);
        result->Fields()->Append("SysUserName", ado::adVarWChar, 100);
        result->Fields()->Append("SysUserLogin", ado::adVarWChar, 50);
        result->Open();
        const auto borg = create<IBorg>("KxCom03.Borg");
        const auto users = borg->GetBorgUserSearchRs(p_objSession, p_sSearchName, p_sSearchLogin, Variant(0));
        setSuccess(borg->Success());
        if (!borg->Success()) utility::raiseFailureOf(*borg);
        // The user's own scope is asked with the session; each candidate's, the organization's user search
        // having let the caller see the candidates, without it (re-aimed, the question drops the session).
        auto question = utility::PrivilegeQuestion::ofSession(p_objSession);
        const std::int32_t ownScope = question.scope("bac");
        for (auto* rs = users.get(); rs && !rs->Eof(); rs->MoveNext()) {
            const std::int32_t candidate = Util::NullToLong(rs->Collect(Variant("SysUserID")));
            if (candidate == session.UserID()) continue;
            question.about({0, 0});
            question.database(session.ConnectionString());
            question.about({candidate, session.BorgID()});
            if (!question.holds("bac")) continue;
            if (vb::CInt(Variant(question.scope("bac"))) < vb::CInt(Variant(ownScope))) continue;
            result->AddNew();
            result->setCollect(Variant("SysUserID"), Variant(candidate));
            result->setCollect(Variant("SysUserName"), rs->Collect(Variant("Name")));
            result->setCollect(Variant("SysUserLogin"), rs->Collect(Variant("LoginID")));
            result->Update();
        }
        if (!ado::holdsNoRow(*result)) result->MoveFirst();
        setSuccess(true);
        return result;
    });
}

const DispatchTable& BorgDelegation::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<BorgDelegation>()
            .extends(recordMembers(kFields))
            .get("NoRows", &BorgDelegation::NoRows)
            .get("ReturnCode", &BorgDelegation::ReturnCode)
            .method("Clear", &BorgDelegation::Clear, {Variant::missing()})
            .method("Delete", &BorgDelegation::Delete, {Variant::missing()})
            .method("GetData", &BorgDelegation::GetData, {Variant::missing()})
            .method("Insert", &BorgDelegation::Insert, {Variant::missing()})
            .method("IsValid", &BorgDelegation::IsValid, {Variant::missing()})
            .method("GetList", &BorgDelegation::GetList, {Variant::missing()})
            .method("GetDelegateSearchResultsRs", &BorgDelegation::GetDelegateSearchResultsRs, {Variant::missing()})
            .method("Save", &BorgDelegation::Save, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.BorgDelegation", BorgDelegation);

}  // namespace kx::wf
