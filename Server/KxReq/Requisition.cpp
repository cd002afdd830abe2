#include "Server/KxReq/Requisition.h"

#include <algorithm>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxCat03.h"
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
    utility::required(session);
    bool held = false;
    if (owner) {
        const auto check = create<IUserPrivilege>("KxCom03.UserPrivilege");
        for (const char* code : codes) {
            const bool covers = check->WriteAccess(session, code, owner->requisitionerId, owner->borgId);
            if (!check->Success()) utility::raiseFailureOf(*check);
            held = held || covers;
        }
    } else {
        held = holdsPrivilege(session, codes);
    }
    if (!held) refuse(session, message, text, source);
}

bool Requisition::holdsPrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes) {
    auto& s = utility::required(session);
    const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    security->setConnectionString(s.ConnectionString());
    security->setBorgID(s.BorgID());
    security->setSysUserID(s.UserID());
    bool held = false;
    for (const char* code : codes) {
        bool answer = false;
        security->HasPrivilege(code, answer);
        held = held || answer;
    }
    return held;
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

namespace {

constexpr std::int32_t kPartNumTypeSupplier = 1;
constexpr std::int32_t kPartNumTypeBaseId = 6;
constexpr std::int32_t kStaticCursor = 3;
constexpr std::int32_t kClientCursor = 3;
constexpr std::int32_t kSearchTypeValidation = 3;
constexpr std::int16_t kInvalidSupplierPart = 11241;

std::string rowText(const Variant& v) { return v.isNull() ? std::string() : vb::CStr(v); }
std::string folded(const Variant& v) { return vb::LCase(vb::Trim(rowText(v))); }

// A catalogue row's part written into a line, in the order the line takes it.
void copyPart(IReqItem& item, ado::Recordset& row) {
    const auto col = [&](const char* name) { return row.Collect(Variant(name)); };
    item.LetProperty("SupplierID", Variant(utility::Util::NullToLong(col("SupplierID"))));
    item.LetProperty("SupplierName", Variant(rowText(col("SupplierName"))));
    item.LetProperty("SupplierPartNum", Variant(rowText(col("SupplierPartNum"))));
    item.LetProperty("SupplierPartNumExt", Variant(rowText(col("SupplierPartNumExt"))));
    item.LetProperty("BuyerPartNum", Variant(rowText(col("BuyerPartNum"))));
    item.LetProperty("PartID", Variant(utility::Util::NullToLong(col("PartID"))));
    item.LetProperty("PartDesc", Variant(rowText(col("ShortDesc"))));
    item.LetProperty("UnitPrice", Variant(utility::Util::NullToCurrency(col("ActualUnitPrice"))));
    item.LetProperty("CurrencyCode", Variant(rowText(col("ActualCurrencyCode"))));
    item.LetProperty("UOMID", Variant(rowText(col("UnitOfMeasure"))));
    item.LetProperty("CommodityAlias", Variant(rowText(col("CommodityName"))));
    item.LetProperty("CommodityID", Variant(utility::Util::NullToLong(col("CommodityID"))));
    item.LetProperty("MfrName", Variant(rowText(col("MfrName"))));
}

}  // namespace

struct Requisition::AddKind {
    const char* name;
    bool offCatalog;  // asks "res" first and marks the line a special request
    bool testsQuantity;
    std::int16_t noEditOrCreate, noCreate, badQuantity;
};

bool Requisition::addLine(const std::shared_ptr<IKxSession>& session, const AddKind& kind, const std::string& reqName,
                          std::int32_t costCenterId, std::int32_t partBaseId) {
    const std::string source = location(kind.name);
    if (kind.offCatalog)
        requirePrivilege(session, {"res"}, std::nullopt, 11245,
                         "User does not have Requisition Special Request privilege.", source);
    requirePrivilege(session, {"ree", "rec"}, std::nullopt, kind.noEditOrCreate, kNoEditOrCreatePrivilege, source);
    auto& item = utility::required(item_);
    if (vb::CLng(item.Property("ReqID")) == 0)
        requirePrivilege(session, {"rec"}, std::nullopt, kind.noCreate,
                         "User does not have Requisition Create privilege.", source);
    if (kind.testsQuantity) {
        const Variant qty = item.Property("OrderQty");
        if (qty.isEmpty() || vb::CDbl(qty) <= 0)
            refuse(session, kind.badQuantity, "Order quantity must be greater than zero.", "");
    }
    const std::string name = kind.name;
    if (name == "AddItemFastAdd") {
        if (!IsValidReqItemPart(session, item_)) {
            if (!Success()) raiseRecorded(source);
            refuse(session, kInvalidSupplierPart, "Cannot add an invalid supplier part to the Requisition.", source);
        }
        item.LetProperty("AdHocFlag", Variant(false));
    } else if (name == "AddItemFavorite") {
        if (!IsValidPartBaseID(session, item_, partBaseId))
            refuse(session, 11244, "Cannot add an invalid supplier part to the Requisition.", source);
        item.LetProperty("AdHocFlag", Variant(false));
    } else if (kind.offCatalog) {
        item.LetProperty("AdHocFlag", Variant(true));
    }
    ReqAccess data;
    bool taxOverride = false;
    const bool stored = name == "AddItem" ? data.AddItem(session, item_, reqName, costCenterId, taxOverride)
                                          : data.AddItemSpecialRequest(session, item_, reqName, taxOverride);
    if (!stored) {
        auto& error = utility::required(data.Error());
        raiseError(error.Number(), name == "AddItem" ? "" : source, error.Description());
    }
    // The line is stored; a failure of its tax from here on leaves it stored.
    if (taxOverride) rewriteLineTax(session, taxOverride);
    return true;
}

bool Requisition::AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                          std::int32_t p_CostCenterID, const Variant&) {
    static const AddKind kind{"AddItem", false, false, 11237, 11238, 0};
    return run("AddItem", [&] { return addLine(p_Session, kind, p_ReqName, p_CostCenterID, 0); });
}

bool Requisition::AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                 const Variant&) {
    static const AddKind kind{"AddItemFastAdd", false, true, 11239, 11240, 11307};
    return run("AddItemFastAdd", [&] { return addLine(p_Session, kind, p_ReqName, 0, 0); });
}

bool Requisition::AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                                  const std::string& p_ReqName, const Variant&) {
    static const AddKind kind{"AddItemFavorite", false, true, 11242, 11243, 11308};
    return run("AddItemFavorite", [&] { return addLine(p_Session, kind, p_ReqName, 0, p_PartBaseID); });
}

bool Requisition::AddItemOffCatalog(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                    const Variant&) {
    static const AddKind kind{"AddItemOffCatalog", true, true, 11246, 11247, 11309};
    return run("AddItemOffCatalog", [&] { return addLine(p_Session, kind, p_ReqName, 0, 0); });
}

bool Requisition::AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                        const Variant&) {
    return run("AddItemSpecialRequest", [&] {
        if (AddItemFastAdd(p_Session, p_ReqName)) return true;
        auto& error = utility::required(Error());
        if ((error.Number() & 0xFFFF) != kInvalidSupplierPart)
            raiseError(error.Number(), error.Location(), error.Description());
        if (!AddItemOffCatalog(p_Session, p_ReqName))
            refuse(p_Session, 11248, "Unable to add the item to the Requisition.", location("AddItemSpecialRequest"));
        return true;
    });
}

bool Requisition::IsValidPartBaseID(const std::shared_ptr<IKxSession>& p_Session,
                                    const std::shared_ptr<IReqItem>& p_ReqItem, std::int32_t p_PartBaseID,
                                    const Variant&) {
    return run("IsValidPartBaseID", [&] {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        if (p_PartBaseID <= 0) return false;
        auto& s = utility::required(p_Session);
        const auto rows =
            search->ListParts(p_Session, "", false, kPartNumTypeBaseId, std::to_string(p_PartBaseID), "", "", 0, "", 0,
                              false, s.BorgCurrencyCode(), "", s.BorgCurrencyCode(), s.LanguageCode(), "",
                              kStaticCursor, kClientCursor, 0, kSearchTypeValidation, 0);
        if (!search->Success()) utility::raiseFailureOf(*search);
        if (isEmpty(rows)) {
            ClearError();
            return false;
        }
        rows->MoveFirst();
        copyPart(utility::required(p_ReqItem), *rows);
        return true;
    });
}

bool Requisition::IsValidReqItemPart(const std::shared_ptr<IKxSession>& p_Session,
                                     const std::shared_ptr<IReqItem>& p_ReqItem, const Variant&) {
    return run("IsValidReqItemPart", [&] {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        auto& item = utility::required(p_ReqItem);
        const std::string partNum = vb::Trim(rowText(item.Property("SupplierPartNum")));
        if (partNum.empty()) {
            item.LetProperty("SupplierPartNumExt", Variant(std::string()));
            item.LetProperty("PartID", Variant(std::int32_t{0}));
            item.LetProperty("BuyerPartNum", Variant(std::string()));
            return false;
        }
        const std::string currency = rowText(item.Property("CurrencyCode"));
        const auto rows = search->ListParts(
            p_Session, "", false, kPartNumTypeSupplier, rowText(item.Property("SupplierPartNum")),
            rowText(item.Property("SupplierPartNumExt")), rowText(item.Property("SupplierName")),
            vb::CLng(item.Property("SupplierID")), "", 0, false, currency, "", currency,
            utility::required(p_Session).LanguageCode(), "", kStaticCursor, kClientCursor, 0, kSearchTypeValidation, 0);
        if (!search->Success()) utility::raiseFailureOf(*search);
        // The search answers no recordset when it found nothing: a part number the catalogue does
        // not hold, refused as such (not taken for a blank one, which would add it off-catalogue).
        // The search matches part numbers by their beginning; only the part the user named counts,
        // so "12" never adds part "123". The extension then picks among that part's rows.
        const std::string wanted = vb::LCase(partNum);
        const std::string ext = folded(item.Property("SupplierPartNumExt"));
        std::optional<std::int32_t> first, chosen;
        std::int32_t position = 0;
        if (!isEmpty(rows)) {
            for (rows->MoveFirst(); !rows->Eof() && !chosen; rows->MoveNext(), ++position) {
                if (folded(rows->Collect(Variant("SupplierPartNum"))) != wanted) continue;
                if (!first) first = position;
                if (folded(rows->Collect(Variant("SupplierPartNumExt"))) == ext) chosen = position;
            }
        }
        if (!chosen) chosen = first;
        if (!chosen) {
            ClearError();
            refuse(p_Session, 11266, "Unable to read the information for the supplier part.",
                   location("IsValidReqItemPart"));
        }
        rows->MoveFirst();
        rows->Move(*chosen);
        copyPart(item, *rows);
        return true;
    });
}

void Requisition::calcLineTax(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IReqItem>& line) {
    ReqAccess data;
    std::string progId;
    if (!data.GetTaxProgID(session, vb::CLng(utility::required(line).Property("SupplierID")), progId))
        raiseDataFailure(data);
    // A component per line, released before the next: a supplier's component may keep state.
    const auto tax = create<ITax>(vb::Trim(progId));
    if (!tax->CalcTax(session, header_, line)) utility::raiseFailureOf(*tax);
}

bool Requisition::ReqCalcTax(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t p_LineNum) {
    return run<Outcome::FailureOnly>("ReqCalcTax", [&] {
        // The header with the lock test: a requisition another session edits is not recomputed.
        if (!GetHeader(p_Session, p_ReqID, true)) raiseRecorded("");
        if (p_LineNum != 0) {
            if (!GetItem(p_Session, p_ReqID, p_LineNum)) raiseRecorded("");
            calcLineTax(p_Session, item_);
            return true;
        }
        // GetItems keeps a line whose key Items already holds; the lines to recompute are the stored
        // ones, never those a caller read before a write (or those of another requisition).
        auto& items = utility::required(items_);
        while (items.Count() > 0) items.Remove(Variant(std::int32_t{1}));
        if (!GetItems(p_Session, p_ReqID, 0)) raiseRecorded("");
        for (std::int32_t i = 1; i <= items.Count(); ++i) calcLineTax(p_Session, items.Item(Variant(i)));
        return true;
    });
}

void Requisition::rewriteLineTax(const std::shared_ptr<IKxSession>& session, bool& taxOverride) {
    auto& item = utility::required(item_);
    if (!ReqCalcTax(session, vb::CLng(item.Property("ReqID")), vb::CLng(item.Property("LineNum")))) raiseRecorded("");
    ReqAccess data;
    if (!data.UpdateItem(session, item_, {}, taxOverride)) raiseDataFailure(data);
}

void Requisition::rewriteAllTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool& taxOverride) {
    if (!ReqCalcTax(session, reqId, 0)) raiseRecorded("");
    ReqAccess data;
    if (!data.UpdateItems(session, items_, taxOverride)) raiseDataFailure(data);
}

bool Requisition::UpdateItem(const std::shared_ptr<IKxSession>& p_Session, bool p_BillToCascade, bool p_ShipToCascade,
                             bool p_DeliverByDateCascade, bool p_ShipMethodCascade, bool p_TaxableCascade,
                             bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade,
                             bool p_ShipInstructionsCascade, bool p_AssetCascade, const Variant&) {
    return run("UpdateItem", [&] {
        const std::int32_t reqId = vb::CLng(utility::required(item_).Property("ReqID"));
        requireOnRequisition(p_Session, reqId, {"ree", "rec"}, 11280, kNoEditOrCreatePrivilege, "");
        const ReqAccess::Cascades cascades{
            p_BillToCascade,  p_ShipToCascade,        p_DeliverByDateCascade,       p_ShipMethodCascade,
            p_TaxableCascade, p_PaymentMethodCascade, p_SpecialInstructionsCascade, p_ShipInstructionsCascade,
            p_AssetCascade};
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItem(p_Session, item_, cascades, taxOverride)) raiseDataFailure(data);
        if (!taxOverride) return true;
        // Addresses and the taxable flag carried to other lines change their taxes too.
        if (p_BillToCascade || p_ShipToCascade || p_TaxableCascade) rewriteAllTaxes(p_Session, reqId, taxOverride);
        else rewriteLineTax(p_Session, taxOverride);
        return true;
    });
}

bool Requisition::UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("UpdateItems", [&] {
        auto& items = utility::required(items_);
        // Every requisition the lines belong to is asked about, not only the first.
        std::vector<std::int32_t> asked;
        for (std::int32_t i = 1; i <= items.Count(); ++i) {
            const std::int32_t reqId = vb::CLng(utility::required(items.Item(Variant(i))).Property("ReqID"));
            if (std::find(asked.begin(), asked.end(), reqId) != asked.end()) continue;
            asked.push_back(reqId);
            requireOnRequisition(p_Session, reqId, {"ree", "rec"}, 11281, kNoEditOrCreatePrivilege,
                                 location("UpdateItems"));
        }
        if (asked.empty()) {
            requirePrivilege(p_Session, {"ree", "rec"}, std::nullopt, 11281, kNoEditOrCreatePrivilege,
                             location("UpdateItems"));
            refuse(p_Session, 11282, "No items to save.", "");
        }
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItems(p_Session, items_, taxOverride)) raiseDataFailure(data);
        if (taxOverride) {
            const auto last = items.Item(Variant(items.Count()));
            rewriteAllTaxes(p_Session, vb::CLng(last->Property("ReqID")), taxOverride);
        }
        return true;
    });
}

bool Requisition::UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("UpdateItemSpecialRequest", [&] {
        auto& item = utility::required(item_);
        const auto owner = ownerOf(p_Session, vb::CLng(item.Property("ReqID")));
        requirePrivilege(p_Session, {"ree", "rec"}, owner, 11283, kNoEditOrCreatePrivilege, "");
        requirePrivilege(p_Session, {"res"}, owner, 11284, "User does not have Requisition Special Request privilege.",
                         location("UpdateItemSpecialRequest"));
        // A part the catalogue holds is no special request, whatever the caller marked; a failed
        // check leaves the line one.
        item.LetProperty("AdHocFlag", Variant(!IsValidReqItemPart(p_Session, item_)));
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItemSpecialRequest(p_Session, item_, taxOverride)) raiseDataFailure(data);
        if (taxOverride) rewriteLineTax(p_Session, taxOverride);
        return true;
    });
}

bool Requisition::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                  const Variant& p_LineNumbers, const Variant& p_OrderQtys,
                                  const std::string& p_Delimiter, const Variant&) {
    return run("UpdateItemsQtys", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"ree", "rec"}, 11285, kNoEditOrCreatePrivilege,
                             location("UpdateItemsQtys"));
        if (p_LineNumbers.isEmpty() || p_OrderQtys.isEmpty()) refuse(p_Session, 11286, "No items to save.", "");
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItemsQtys(p_Session, p_ReqID, p_LineNumbers, p_OrderQtys, p_Delimiter, taxOverride))
            raiseDataFailure(data);
        if (taxOverride) rewriteAllTaxes(p_Session, p_ReqID, taxOverride);
        return true;
    });
}

bool Requisition::Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                       std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems, std::int32_t& p_NumberofItemsCopied,
                       bool p_TaxOverride, const Variant&) {
    return run("Copy", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"rey"}, 11251, "User does not have Requisition Copy privilege.",
                             location("Copy"));
        // Special-request lines are copied only for a user who may make them; lacking "res" refuses nothing.
        const bool specialRequests = holdsPrivilege(p_Session, {"res"});
        ReqAccess data;
        std::int32_t newId = 0, items = 0, copied = 0;
        if (!data.Copy(p_Session, p_ReqID, p_ReqName, specialRequests, newId, items, copied)) raiseDataFailure(data);
        p_NewReqID = newId;
        p_NumberOfItems = items;
        p_NumberofItemsCopied = copied;
        if (!p_TaxOverride) return true;
        // The copy's lines, with their taxes worked out afresh, written back in one transaction.
        bool taxOverride = true;
        rewriteAllTaxes(p_Session, newId, taxOverride);
        return true;
    });
}

bool Requisition::Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("Cancel", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"rel"}, 11250, "User does not have Requisition Cancel privilege.",
                             location("Cancel"));
        ReqAccess data;
        if (!data.Cancel(p_Session, p_ReqID)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("Delete", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"red"}, 11252, "User does not have Requisition Delete privilege.",
                             location("Delete"));
        ReqAccess data;
        if (!data.Delete(p_Session, p_ReqID)) raiseDataFailure(data);
        return true;
    });
}

bool Requisition::DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              const Variant& p_LineNumbers, const Variant&) {
    return run("DeleteItems", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"red"}, 11253, "User does not have Requisition Delete privilege.",
                             location("DeleteItems"));
        ReqAccess data;
        if (!data.DeleteItems(p_Session, p_ReqID, p_LineNumbers)) raiseDataFailure(data);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                     const std::string& p_UserName, const std::string& p_BorgName,
                                                     const std::string& p_SortBy, const std::string& p_StatusList,
                                                     const Variant&) {
    return run("GetList", [&] {
        const auto check = create<IUserPrivilege>("KxCOM03.UserPrivilege");
        std::int32_t userId = 0;
        std::string borgIds;
        const bool held = check->ReadAccess(p_Session, "req", userId, borgIds);
        if (!check->Success()) utility::raiseFailureOf(*check);
        if (!held) refuse(p_Session, 11259, kNoRequisitionPrivilege, location("GetList"));
        ReqAccess data;
        auto rows = data.GetList(p_Session, userId, p_UserName, p_BorgName, p_SortBy, p_StatusList, borgIds);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetReqLog(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, const std::string& p_Category,
                                                       const Variant&) {
    return run("GetReqLog", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11260, kNoRequisitionPrivilege, location("GetReqLog"));
        ReqAccess data;
        auto rows = data.GetReqLog(p_Session, p_ReqID, p_Category);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

bool Requisition::AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("AddReqLog", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"ree", "rec"}, 11249, kNoEditOrCreatePrivilege, "");
        ReqAccess data;
        if (!data.AddReqLog(p_Session, p_ReqID, log_)) raiseDataFailure(data);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetReqPOs(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, const Variant&) {
    return run("GetReqPOs", [&] {
        requireOnRequisition(p_Session, p_ReqID, {"req"}, 11261, kNoRequisitionPrivilege, location("GetReqPOs"));
        ReqAccess data;
        auto rows = data.GetReqPOs(p_Session, p_ReqID);
        if (!data.Success()) raiseDataFailure(data);
        return rows;
    });
}

bool Requisition::IsAttachment(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_AttachmentFile,
                               bool p_InReq, bool p_InReqItem, bool p_InDoc, bool p_InDocItem, const Variant&) {
    return run("IsAttachment", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        std::int32_t found = 0;
        if (!data->SqlExecSpID("ReqPO_Attach_Exist", found,
                               {{Variant(p_AttachmentFile), Variant(p_InReq), Variant(p_InReqItem), Variant(p_InDoc),
                                 Variant(p_InDocItem)}}))
            utility::raiseFailureOf(*data);
        // The answer is the procedure's: that it ran says nothing about the file.
        return found != 0;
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
            .method("AddItem", &Requisition::AddItem, {Variant::missing()})
            .method("AddItemFastAdd", &Requisition::AddItemFastAdd, {Variant::missing()})
            .method("AddItemFavorite", &Requisition::AddItemFavorite, {Variant::missing()})
            .method("AddItemOffCatalog", &Requisition::AddItemOffCatalog, {Variant::missing()})
            .method("AddItemSpecialRequest", &Requisition::AddItemSpecialRequest, {Variant::missing()})
            .method("ClearError", &Requisition::ClearError)
            .method("GetDetails", &Requisition::GetDetails, {Variant::missing()})
            .method("GetHeader", &Requisition::GetHeader, {Variant::missing()})
            .method("GetHeaderDefaults", &Requisition::GetHeaderDefaults, {Variant::missing()})
            .method("GetItem", &Requisition::GetItem, {Variant::missing()})
            .method("GetItemDefaults", &Requisition::GetItemDefaults, {Variant::missing()})
            .method("GetItems", &Requisition::GetItems, {Variant::missing()})
            .method("GetItemsRs", &Requisition::GetItemsRs, {Variant::missing()})
            .method("IsValidLock", &Requisition::IsValidLock, {Variant::missing()})
            .method("IsValidPartBaseID", &Requisition::IsValidPartBaseID, {Variant::missing()})
            .method("IsValidReqItemPart", &Requisition::IsValidReqItemPart, {Variant::missing()})
            .method("ReqLock", &Requisition::ReqLock, {Variant::missing()})
            .method("Reset", &Requisition::Reset, {Variant::missing()})
            .method("UpdateHeader", &Requisition::UpdateHeader, {Variant::missing()})
            .method("UpdateReqName", &Requisition::UpdateReqName, {Variant::missing()})
            .method("UpdateItem", &Requisition::UpdateItem, {Variant::missing()})
            .method("UpdateItems", &Requisition::UpdateItems, {Variant::missing()})
            .method("UpdateItemSpecialRequest", &Requisition::UpdateItemSpecialRequest, {Variant::missing()})
            .method("UpdateItemsQtys", &Requisition::UpdateItemsQtys, {Variant::missing()})
            .method("Copy", &Requisition::Copy, {Variant::missing()})
            .method("Cancel", &Requisition::Cancel, {Variant::missing()})
            .method("Delete", &Requisition::Delete, {Variant::missing()})
            .method("DeleteItems", &Requisition::DeleteItems, {Variant::missing()})
            .method("GetList", &Requisition::GetList, {Variant::missing()})
            .method("GetReqLog", &Requisition::GetReqLog, {Variant::missing()})
            .method("AddReqLog", &Requisition::AddReqLog, {Variant::missing()})
            .method("GetReqPOs", &Requisition::GetReqPOs, {Variant::missing()})
            .method("IsAttachment", &Requisition::IsAttachment, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.Requisition", Requisition);

}  // namespace kx::req
