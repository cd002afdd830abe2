#include "Server/KxWF/BorgApprovalTemplate.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {
namespace {

using utility::FieldSpec;
using utility::FieldType;

constexpr std::int32_t kNoTemplate = 3;

// A template decides whether a requisition above a spending limit meets its approvers at all, so it is
// written only by a holder of the set-up privilege whose scope covers the template's organization. A
// template has no owner: scope 0 (own documents) covers none.
constexpr std::string_view kMaintainSetUp = "bat";
constexpr std::int16_t kNoSetUpPrivilege = 12163;
constexpr const char* kNoSetUpText =
    "User does not have privilege to maintain the approval set-up of this organization.";

// In the order a row is read and the procedures take the values.
const std::vector<FieldSpec> kFields = {
    {"BorgID", FieldType::Long},
    {"ApprovalTypeID", FieldType::Long},
    {"SeqNum", FieldType::Long},
    {"Enabled", FieldType::BooleanInInteger},
    {"IsParallel", FieldType::BooleanInInteger},
    {"IsCustom", FieldType::BooleanInInteger},
    {"ProgID"},
    {"URL"},
    {"PrevSeqNum", FieldType::Long},
    {"NextSeqNum", FieldType::Long},
};

}  // namespace

BorgApprovalTemplate::BorgApprovalTemplate()
    : RecordFrame({"BorgApprovalTemplate", std::string(kWorkflowTitle)}, kFields) {}

const std::vector<std::string>& BorgApprovalTemplate::valueNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const FieldSpec& f : kFields) list.push_back(f.name);
        return list;
    }();
    return names;
}

bool BorgApprovalTemplate::Clear() {
    return run<Outcome::Untouched>("Clear", [&] {
        clearFieldsByWriting();
        return true;
    });
}

bool BorgApprovalTemplate::IsValid(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::Untouched>("IsValid", [&] {
        if (vb::CLng(field("BorgID")) == 0) raiseMessage(p_Session, 12036, "BorgID is required!");
        if (vb::CLng(field("ApprovalTypeID")) == 0) raiseMessage(p_Session, 12037, "ApprovalTypeID is required!");
        return true;
    });
}

void BorgApprovalTemplate::requireMaintainer(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                                             std::string_view member) const {
    utility::requireOwner(session, {kMaintainSetUp}, {0, borgId}, {kNoSetUpPrivilege, kNoSetUpText, location(member)});
}

// The values are checked first (they name the organization the privilege is asked over), then the writer.
void BorgApprovalTemplate::check(const std::shared_ptr<IKxSession>& session, std::string_view member) {
    if (!IsValid(session)) utility::raiseFailureOf(*this);
    requireMaintainer(session, vb::CLng(field("BorgID")), member);
}

void BorgApprovalTemplate::write(const std::shared_ptr<IKxSession>& session, const std::string& procedure) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    ParamArray values;
    for (const std::string& name : valueNames()) values.items.push_back(Property(name));
    if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
}

bool BorgApprovalTemplate::Insert(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Insert", [&] {
        check(p_Session, "Insert");
        write(p_Session, "BorgApprovalTemplate_Ins");
        setDirty(false);
        return true;
    });
}

// A template without changes is neither checked nor written, and the call succeeds (even with BorgID 0):
// nothing reaches the table, so there is nothing to guard. A changed one is checked as Insert's is.
bool BorgApprovalTemplate::Update(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Update", [&] {
        if (!IsDirty()) return true;
        check(p_Session, "Update");
        write(p_Session, "BorgApprovalTemplate_Upd");
        setDirty(false);
        return true;
    });
}

// The session's organization's template of the type, whatever BorgID holds.
bool BorgApprovalTemplate::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                                  const Variant&) {
    return run("Delete", [&] {
        requireMaintainer(p_Session, utility::required(p_Session).BorgID(), "Delete");
        const auto data = dataFor(p_Session);
        if (!data->SqlExecSp("BorgApprovalTemplate_Del",
                             {{Variant(p_Session->BorgID()), Variant(plngApprovalTypeID)}})) {
            utility::raiseFailureOf(*data);
        }
        return true;
    });
}

// The session's organization's template of the type.
bool BorgApprovalTemplate::GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                                   const Variant&) {
    return run("GetData", [&] {
        noRows_ = false;
        returnCode_ = 0;
        const auto data = dataFor(p_Session);
        const auto row = data->SqlExecSpRs("BorgApprovalTemplate_Sel",
                                           {{Variant(p_Session->BorgID()), Variant(plngApprovalTypeID)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        noRows_ = data->NoRows();
        if (noRows_) {
            returnCode_ = kNoTemplate;
            raiseMessage(p_Session, 12035, "No records found in BorgApprovalTemplate.");
        }
        if (!ado::holdsNoRow(*row)) copyRow(*row);
        setDirty(false);
        return true;
    });
}

const DispatchTable& BorgApprovalTemplate::dispatchTable() const {
    static const DispatchTable table = Dispatch<BorgApprovalTemplate>()
                                           .extends(recordMembers(kFields))
                                           .get("NoRows", &BorgApprovalTemplate::NoRows)
                                           .get("ReturnCode", &BorgApprovalTemplate::ReturnCode)
                                           .method("Clear", &BorgApprovalTemplate::Clear)
                                           .method("Delete", &BorgApprovalTemplate::Delete, {Variant::missing()})
                                           .method("GetData", &BorgApprovalTemplate::GetData, {Variant::missing()})
                                           .method("Insert", &BorgApprovalTemplate::Insert, {Variant::missing()})
                                           .method("IsValid", &BorgApprovalTemplate::IsValid, {Variant::missing()})
                                           .method("Update", &BorgApprovalTemplate::Update, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.BorgApprovalTemplate", BorgApprovalTemplate);

}  // namespace kx::wf
