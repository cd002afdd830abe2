#include "Server/KxReq/Requisition.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxCom03.h"

namespace kx::req {
namespace {

// The header view's columns that GetHeader copies, in order; ReqStatusDesc and SubmitterName are not
// among them and keep what they held.
const std::vector<ColumnCopy>& headerColumns() {
    using C = Conversion;
    static const std::vector<ColumnCopy> columns = {
        {"ReqID", "ReqID", C::Long},
        {"BorgID", "BorgID", C::Long},
        {"BorgName", "BorgName", C::Text},
        {"ReqNum", "ReqNum", C::Text},
        {"ReqName", "ReqName", C::Text},
        {"ReqStatusID", "ReqStatusID", C::Long},
        {"ReqStatusDate", "ReqStatusDate", C::Date},
        {"RequisitionerID", "RequisitionerID", C::Long},
        {"RequisitionerName", "RequisitionerName", C::Text},
        {"SubmitterID", "SubmitterID", C::Long},
        {"CreateDate", "CreateDate", C::Date},
        {"SubmitDate", "SubmitDate", C::Date},
        {"Justification", "Justification", C::Text},
        {"UserDefined1", "UserDefined1", C::Text},
        {"UserDefined2", "UserDefined2", C::Text},
        {"UserDefined3", "UserDefined3", C::Text},
        {"UserDefined4", "UserDefined4", C::Text},
        {"UserDefined5", "UserDefined5", C::Text},
        {"ReqGUID", "ReqGUID", C::Text},
        {"LockGUID", "LockGUID", C::Text},
        {"LockUserID", "LockUserID", C::TextToLong},
    };
    return columns;
}

const std::string kNoRequisitionPrivilege = "User does not have Requisition privilege.";
const std::string kNoEditOrCreatePrivilege = "User does not have Requisition Edit or Requisition Create privilege.";

// A data-layer failure raised again: its number and description, an empty source.
[[noreturn]] void raiseDataFailure(const ReqAccess& data) {
    auto& error = utility::required(data.Error());
    raiseError(error.Number(), "", error.Description());
}

bool isEmpty(const std::shared_ptr<ado::Recordset>& rows) { return !rows || (rows->Bof() && rows->Eof()); }

}  // namespace

Requisition::Requisition() : ClassFrame({"Requisition", std::string(kReqTitle)}) {
    try {
        header_ = create<IReqHeader>("KxReq03.ReqHeader");
        items_ = create<IReqItems>("KxReq03.ReqItems");
        item_ = create<IReqItem>("KxReq03.ReqItem");
        log_ = create<IReqLog>("KxReq03.ReqLog");
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("Requisition::Class_Initialize", e.number(), e.description(), e.source());
    }
}

void Requisition::ClearError() {
    utility::ignoringErrors([&] {
        auto& error = utility::required(Error());
        error.setDescription("");
        error.setLocation("");
        error.setNumber(0);
    });
}

void Requisition::refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                         const std::string& source) {
    raiseError(vbObjectError + message, source, messageText(session, message, text));
}

void Requisition::raiseRecorded(const std::string& source) {
    auto& error = utility::required(Error());
    raiseError(error.Number(), source, error.Description());
}

std::optional<Requisition::Owner> Requisition::ownerOf(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    ReqAccess data;
    std::int32_t status = 0, lines = 0;
    Owner owner;
    if (!data.GetReqStatus(session, reqId, status, lines, owner.requisitionerId, owner.borgId)) raiseDataFailure(data);
    if (owner.borgId == 0) return std::nullopt;
    return owner;
}

void Requisition::requirePrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                                   const std::optional<Owner>& owner, std::int16_t message, const std::string& text,
                                   const std::string& source) {
    auto& s = utility::required(session);
    bool held = false;
    if (owner) {
        const auto check = create<IUserPrivilege>("KxCom03.UserPrivilege");
        for (const char* code : codes) {
            const bool covers = check->WriteAccess(session, code, owner->requisitionerId, owner->borgId);
            if (!check->Success()) utility::raiseFailureOf(*check);
            held = held || covers;
        }
    } else {
        const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
        security->setConnectionString(s.ConnectionString());
        security->setBorgID(s.BorgID());
        security->setSysUserID(s.UserID());
        for (const char* code : codes) {
            bool answer = false;
            security->HasPrivilege(code, answer);
            held = held || answer;
        }
    }
    if (!held) refuse(session, message, text, source);
}

void Requisition::requireOnRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                       std::initializer_list<const char*> codes, std::int16_t message,
                                       const std::string& text, const std::string& source) {
    requirePrivilege(session, codes, ownerOf(session, reqId), message, text, source);
}

bool Requisition::AddHeader(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("AddHeader", [&] {
        auto& header = utility::required(header_);
        const Owner owner{vb::CLng(header.Property("RequisitionerID")), vb::CLng(header.Property("BorgID"))};
        requirePrivilege(p_Session, {"rec"}, owner, 11236, "User does not have Requisition Create privilege.",
                         location("AddHeader"));
        ReqAccess data;
        if (!data.AddHeader(p_Session, header_)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                            const Variant&) {
    return run("GetHeader", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11254, kNoRequisitionPrivilege, location("GetHeader"));
        ReqAccess data;
        std::shared_ptr<ado::Recordset> row;
        if (!data.GetHeader(p_Session, row, p_ReqID, p_LockReq)) raiseDataFailure(data);
        if (isEmpty(row)) return true;
        // IsLocked False: another session is editing the requisition. A Null is not False.
        const Variant locked = row->Collect(Variant("IsLocked"));
        if (p_LockReq && !locked.isNull() && !vb::CBool(locked))
            refuse(p_Session, 11292, "The Requisition is currently in use by another session.", "");
        copyColumns(utility::required(header_), *row, headerColumns());
        return true;
    });
}

bool Requisition::GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                             const Variant&) {
    return run("GetDetails", [&] {
        if (!GetHeader(p_Session, p_ReqID, p_LockReq)) raiseRecorded("");
        if (!GetItems(p_Session, p_ReqID, 0)) raiseRecorded("");
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                               const Variant&) {
    return run("GetHeaderDefaults", [&] {
        requirePrivilege(p_Session, {"req"}, std::nullopt, 11302, kNoRequisitionPrivilege,
                         location("GetHeaderDefaults"));
        ReqAccess data;
        auto rows = data.GetHeaderDefaults(p_Session);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

bool Requisition::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("UpdateHeader", [&] {
        const std::int32_t reqId = vb::CLng(utility::required(header_).Property("ReqID"));
        requireOnRequisition(p_Session, reqId, {"ree", "rec"}, 11279, kNoEditOrCreatePrivilege,
                             location("UpdateHeader"));
        ReqAccess data;
        if (!data.UpdateHeader(p_Session, header_)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                const std::string& p_ReqName, const Variant&) {
    return run("UpdateReqName", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"ree", "rec"}, 11287, kNoEditOrCreatePrivilege,
                             location("UpdateReqName"));
        ReqAccess data;
        if (!data.UpdateReqName(p_Session, p_ReqID, p_ReqName)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("ReqLock", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11295, kNoRequisitionPrivilege, "");
        ReqAccess data;
        if (data.ReqLock(p_Session, p_ReqID)) return true;
        if (utility::required(data.Error()).Number() != 0) raiseDataFailure(data);
        refuse(p_Session, 11296, "Unable to acquire a lock on the Requisition.", "");
    });
}

bool Requisition::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("IsValidLock", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11293, kNoRequisitionPrivilege, "");
        ReqAccess data;
        if (data.IsValidLock(p_Session, p_ReqID)) return true;
        if (utility::required(data.Error()).Number() != 0) raiseDataFailure(data);
        refuse(p_Session, 11294, "The Requisition lock is no longer valid.", "");
    });
}

bool Requisition::Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Reset", [&] {
        ReqAccess data;
        if (!data.Reset(p_Session)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::SetReqItem(IReqItem& item, ado::Recordset& row) {
    try {
        copyColumns(item, row, lineColumns());
        return true;
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("Requisition::SetReqItem", e.number(), e.description(), e.source());
        setSuccess(false);
        return false;
    }
}

bool Requisition::GetItem(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                          const Variant&) {
    return run("GetItem", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11255, kNoRequisitionPrivilege, location("GetItem"));
        ReqAccess data;
        std::shared_ptr<ado::Recordset> rows;
        if (!data.GetItems(p_Session, rows, p_ReqID, p_LineNumber)) raiseDataFailure(data);
        if (!rows) refuse(p_Session, 11256, "The line item specified could not be retrieved.", location("GetItem"));
        if (!SetReqItem(utility::required(item_), *rows)) raiseRecorded(location("GetItem"));
        return true;
    });
}

bool Requisition::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           std::int32_t p_LineNumber, const Variant&) {
    return run("GetItems", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11257, kNoRequisitionPrivilege, location("GetItems"));
        ReqAccess data;
        std::shared_ptr<ado::Recordset> rows;
        if (!data.GetItems(p_Session, rows, p_ReqID, p_LineNumber)) raiseDataFailure(data);
        if (isEmpty(rows)) return true;
        // A line whose key Items already holds is dropped: the collection keeps the one it has.
        for (; !rows->Eof(); rows->MoveNext()) {
            const auto line = create<IReqItem>("KxReq03.ReqItem");
            if (!SetReqItem(*line, *rows)) raiseRecorded(location("GetItems"));
            const std::int32_t lineNum = utility::Util::NullToLong(rows->Collect(Variant("LineNum")));
            utility::required(items_).Add(line, std::to_string(lineNum));
        }
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetItemsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_ReqID, std::int32_t p_LineNumber,
                                                        const Variant&) {
    return run("GetItemsRs", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11258, kNoRequisitionPrivilege, location("GetItemsRs"));
        ReqAccess data;
        auto rows = data.GetItemsRs(p_Session, p_ReqID, p_LineNumber);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                             std::int32_t p_SupplierID, std::int32_t p_ReqID,
                                                             const Variant&) {
    return run("GetItemDefaults", [&] {
        // A new requisition has no id yet: then the question is the plain one.
        const auto owner = p_ReqID > 0 ? ownerOf(p_Session, p_ReqID) : std::nullopt;
        requirePrivilege(p_Session, {"req"}, owner, 11303, kNoRequisitionPrivilege, location("GetItemDefaults"));
        ReqAccess data;
        auto rows = data.GetItemDefaults(p_Session, p_SupplierID, p_ReqID);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

bool Requisition::AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("AddReqLog", [&] {
        ReqAccess data;
        if (!data.AddReqLog(p_Session, p_ReqID, log_)) raiseDataFailure(data);
        return true;
    });
}

const DispatchTable& Requisition::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<Requisition>()
            .extends(frameMembers())
            .get("Header", &Requisition::Header)
            .get("Item", &Requisition::Item)
            .get("Items", &Requisition::Items)
            .get("Log", &Requisition::Log)
            .method("AddHeader", &Requisition::AddHeader, {Variant::missing()})
            .method("ClearError", &Requisition::ClearError)
            .method("GetDetails", &Requisition::GetDetails, {Variant::missing()})
            .method("GetHeader", &Requisition::GetHeader, {Variant::missing()})
            .method("GetHeaderDefaults", &Requisition::GetHeaderDefaults, {Variant::missing()})
            .method("GetItem", &Requisition::GetItem, {Variant::missing()})
            .method("GetItemDefaults", &Requisition::GetItemDefaults, {Variant::missing()})
            .method("GetItems", &Requisition::GetItems, {Variant::missing()})
            .method("GetItemsRs", &Requisition::GetItemsRs, {Variant::missing()})
            .method("IsValidLock", &Requisition::IsValidLock, {Variant::missing()})
            .method("ReqLock", &Requisition::ReqLock, {Variant::missing()})
            .method("Reset", &Requisition::Reset, {Variant::missing()})
            .method("UpdateHeader", &Requisition::UpdateHeader, {Variant::missing()})
            .method("UpdateReqName", &Requisition::UpdateReqName, {Variant::missing()})
            .method("AddReqLog", &Requisition::AddReqLog, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.Requisition", Requisition);

}  // namespace kx::req
