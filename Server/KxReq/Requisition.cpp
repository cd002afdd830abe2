/*
 * Carries out the work on a requisition: reading, adding and changing lines, taxes, submission,
 * the ERP hand-over, copying and removal. As a rule a member asks its privilege question first,
 * then lets a fresh ReqAccess do the database work and raises that object's recorded failure
 * again; run turns what is raised into a recorded Error and a failed result. Header, Items, Item
 * and Log are shared state: reads fill them and writes send them, so what a write stores depends
 * on the calls before it. SubmitReq is the longest path and joins most of the others.
 */
#include "Server/KxReq/Requisition.h"

#include <algorithm>
#include <optional>

#include "Database/procedures/DocumentStatus.h"
#include "Outside/HvKxJReq/HvKxJReq.h"
#include "Platform/ado/ReadAhead.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ColumnCopy.h"
#include "Server/KxReq/ReqAccess.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxCat03.h"
#include "Server/References/KxCom03.h"
#include "Server/References/KxWF03.h"

namespace kx::req {
namespace {

// The header view's columns that GetHeader copies, in order; ReqStatusDesc and SubmitterName are not
// among them and keep what they held.
const std::vector<ColumnCopy>& headerColumns() {
    using C = Conversion;
    // Of ReqHeader's 23 fields these 21 are filled from the view. LockUserID arrives as text while
    // the property is a Long, hence its own conversion. A column added here needs a property of
    // that name in ReqHeader.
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
const std::string kNoLockPrivilege =
    "User does not have Requisition Edit or Requisition Create or Approve Requisition privilege to lock the "
    "Requisition.";

// Refuses (11292) a write to the lines of a requisition whose edit lock another user's signed-in
// session holds; whether the requisition is still editable the write's procedure checks under the
// requisition's key lock. requireUnlocked asks it of a header row read with the lock (IsLocked False:
// another session is editing; a Null is not False); requireEditLock reads that row itself.
void requireUnlocked(const std::shared_ptr<IKxSession>& session, const Variant& locked) {
    // The Null test comes first because VB's CBool has no answer for Null. Null and True therefore
    // let the caller pass, and a value that converts to False is refused.
    if (!locked.isNull() && !vb::CBool(locked))
        utility::refuse(session, {11292, "The Requisition is currently in use by another session.", ""});
}

void requireEditLock(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    ReqAccess data;
    std::shared_ptr<ado::Recordset> row;
    // FailureSource::Empty passes the data layer's number and text on without its recorded
    // location. The same form is used through most of this class where a ReqAccess call fails.
    if (!data.GetHeader(session, row, reqId, true)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
    // Without a row there is no lock to test, so this returns quietly and the caller's write goes
    // ahead.
    if (ado::holdsNoRow(row)) return;
    requireUnlocked(session, row->Collect(Variant("IsLocked")));
}

// A new line's door reads the requisition once: the header row with the edit lock holds the owner its
// questions are asked against and the lock its write is refused by. No row (no such requisition, or
// reqId 0): no owner, as the owner read answers it. The row is let go before the questions, so its
// connection is back in the pool for the question that travelled with it (ado::ReadAhead.h).
struct LineDoor {
    // Unset when there is no requisition to ask about; addLine then asks about the session's own
    // user instead.
    std::optional<utility::DocumentOwner> owner;
    // Carries a meaning only while owner is set, since the early returns of readLineDoor leave it
    // empty.
    Variant locked;
};

// Gives addLine the owner and the lock value as plain values copied out of the row. The recordset
// is a local, so it is released on return, before addLine asks its first question.
LineDoor readLineDoor(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    if (reqId <= 0) return {};
    ReqAccess data;
    const auto header = data.GetHeaderRs(session, reqId, true);
    // The call returns a recordset, and a missing one could mean no row as well as a failure, so
    // failure is read from Success before the row is looked at.
    if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
    if (ado::holdsNoRow(header)) return {};
    const utility::DocumentOwner owner{vb::CLng(header->Collect(Variant("RequisitionerID"))),
                                       vb::CLng(header->Collect(Variant("BorgID")))};
    // An organization of 0 stands for no requisition, so such a row is answered like no row at
    // all: no owner, and no lock to refuse by.
    if (owner.borgId == 0) return {};
    return {owner, header->Collect(Variant("IsLocked"))};
}

// What a requisition's door reads after its owner read, named ahead of it in the order asked (ado::ReadAhead.h):
// the privilege question of the first code, then the call's first read after the door (a reading procedure
// and its values; none without values). All travel in one round trip; each is still asked where it was.
struct DoorReadsAhead {
    DoorReadsAhead(const std::shared_ptr<IKxSession>& session, utility::PrivilegeCodes codes, const char* procedure,
                   const VariantList& values)
        : privilege(session, codes) {
        // An empty list means there is no read to name, as when headerRead is given no session or
        // a reqId of 0. Then the privilege question travels alone.
        if (!values.empty()) next.emplace(procedure, values);
    }
    // Comes before next because the order of naming has to be the order of asking: the member is
    // initialised first, and next is filled afterwards in the constructor's body.
    utility::PrivilegeAhead privilege;
    std::optional<ado::ReadAhead> next;
};

// The header read with the edit lock (ReqAccess::GetHeader), as a door names it: none without a session
// or for reqId 0, a requisition not yet made.
VariantList headerRead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool lock) {
    // The session is tested here because it is dereferenced in the next line, and the callers name
    // their reads before any question has looked at it.
    if (!session || reqId <= 0) return {};
    return ReqAccess::headerValues(*session, reqId, lock);
}

// The requisition's door as utility::requireDocument asks it (the privilege with its scope against the
// owner), for a caller that names the door's reads ahead itself (DoorReadsAhead).
void requireRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, utility::PrivilegeCodes codes,
                        const utility::Refusal& refusal) {
    utility::requireOwner(session, codes, utility::ownerOrOwn(session, utility::documents::kRequisition, reqId),
                          refusal);
}

// What every line write asks: the privilege with its scope against the requisition, then the edit lock.
void requireLineWrite(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, utility::PrivilegeCodes codes,
                      const utility::Refusal& refusal) {
    // Has to be a named local, since its reads must still be held while the two calls below ask
    // for them. The header is named with the lock because requireEditLock reads it that way; with
    // a different lock value it would be another read and the one named ahead would be of no use.
    const DoorReadsAhead ahead(session, codes, "ReqView_Sel", headerRead(session, reqId, true));
    requireRequisition(session, reqId, codes, refusal);
    requireEditLock(session, reqId);
}

}  // namespace

// A failure here is recorded rather than thrown, so the object exists but may lack parts: if Items
// cannot be created, Item and Log stay null as well. That is why members reach these fields
// through utility::required, which checks the pointer before use.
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

// Blanks the existing Error object in place instead of replacing it. A number of 0 afterwards
// means that nothing has been recorded since, which raiseErpRefusal relies on to tell a plain
// False from a failure. A problem during the blanking itself is ignored.
void Requisition::ClearError() {
    utility::ignoringErrors([&] {
        auto& error = utility::required(Error());
        error.setDescription("");
        error.setLocation("");
        error.setNumber(0);
    });
}

// The recorded failure raised again with a source of the caller's choosing (its own member's location), which
// raiseFailureOf, passing on the recorded location or none, does not give.
void Requisition::raiseRecorded(const std::string& source) {
    // For use straight after a member of this object has answered False, while Error still holds
    // that member's failure. It throws, so nothing after the call runs.
    auto& error = utility::required(Error());
    raiseError(error.Number(), source, error.Description());
}

bool Requisition::AddHeader(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("AddHeader", [&] {
        auto& header = utility::required(header_);
        // The requisition is not stored yet, so there is no owner to read from the database. The
        // question is asked about the requisitioner and organization that the caller wrote into
        // Header, the same object that is then sent to be stored. Both have to be filled in before
        // the call.
        const utility::DocumentOwner owner{vb::CLng(header.Property("RequisitionerID")),
                                           vb::CLng(header.Property("BorgID"))};
        utility::requireOwner(p_Session, {"rec"}, owner,
                              {11236, "User does not have Requisition Create privilege.", location("AddHeader")});
        ReqAccess data;
        if (!data.AddHeader(p_Session, header_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Reads the header row once and copies it into Header. With p_LockReq the row also brings the lock
// value, and a requisition being edited by another session is refused; without it the lock is not
// tested.
bool Requisition::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                            const Variant&) {
    return run("GetHeader", [&] {
        // The same p_LockReq goes into the read named ahead and into the read made below, so that
        // the two are one and the same read.
        const DoorReadsAhead ahead(p_Session, {"req"}, "ReqView_Sel", headerRead(p_Session, p_ReqID, p_LockReq));
        requireRequisition(p_Session, p_ReqID, {"req"}, {11254, kNoRequisitionPrivilege, location("GetHeader")});
        ReqAccess data;
        std::shared_ptr<ado::Recordset> row;
        if (!data.GetHeader(p_Session, row, p_ReqID, p_LockReq))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // A requisition that does not exist is no failure: the answer is True and Header keeps
        // what it held before. A caller that has to know compares Header's ReqID with the one it
        // asked for.
        if (ado::holdsNoRow(row)) return true;
        // Tested before the copy, so a call refused for the lock leaves Header as it was.
        if (p_LockReq) requireUnlocked(p_Session, row->Collect(Variant("IsLocked")));
        copyColumns(utility::required(header_), *row, headerColumns());
        return true;
    });
}

bool Requisition::GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                             const Variant&) {
    return run("GetDetails", [&] {
        if (!GetHeader(p_Session, p_ReqID, p_LockReq)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        if (!GetItems(p_Session, p_ReqID, 0)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                               const Variant&) {
    return run("GetHeaderDefaults", [&] {
        // Defaults belong to a requisition still to be made, so there is no owner to measure a
        // scope against, and the plain question of whether the code is held is asked.
        utility::requireHeld(p_Session, {"req"}, {11302, kNoRequisitionPrivilege, location("GetHeaderDefaults")});
        ReqAccess data;
        auto rows = data.GetHeaderDefaults(p_Session);
        // The result is a recordset, so success is read from the data object rather than from what
        // was returned.
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

bool Requisition::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("UpdateHeader", [&] {
        // The requisition asked about is the one Header names, and the same Header is then
        // written, so question and write concern one id. Header therefore has to carry the ReqID
        // before the call.
        const std::int32_t reqId = vb::CLng(utility::required(header_).Property("ReqID"));
        utility::requireDocument(p_Session, utility::documents::kRequisition, reqId, {"ree", "rec"},
                                 {11279, kNoEditOrCreatePrivilege, location("UpdateHeader")});
        ReqAccess data;
        if (!data.UpdateHeader(p_Session, header_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                const std::string& p_ReqName, const Variant&) {
    return run("UpdateReqName", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"ree", "rec"},
                                 {11287, kNoEditOrCreatePrivilege, location("UpdateReqName")});
        // Works from its arguments alone: Header is neither read nor changed, so it still shows
        // the old name until it is read again.
        ReqAccess data;
        if (!data.UpdateReqName(p_Session, p_ReqID, p_ReqName))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("ReqLock", [&] {
        // The lock keeps every other session from changing the requisition, so it is a write: it takes a code
        // that changes the requisition (edit, create, approve, as the line writes ask). A caller who cannot
        // read it keeps its refusal (11295); one who only reads it gets its own.
        const auto owner = utility::ownerOrOwn(p_Session, utility::documents::kRequisition, p_ReqID);
        // covers answers without raising, which leaves room to choose the refusal. A user lacking
        // all three codes is asked for "req": without it requireOwner raises 11295, and with it
        // the next line raises 11319. So a user who may merely read the requisition learns that it
        // is the right to lock that is missing.
        if (!utility::covers(p_Session, {"ree", "rec", "bac"}, owner)) {
            utility::requireOwner(p_Session, {"req"}, owner, {11295, kNoRequisitionPrivilege, ""});
            utility::refuse(p_Session, {11319, kNoLockPrivilege, ""});
        }
        ReqAccess data;
        if (data.ReqLock(p_Session, p_ReqID)) return true;
        // A False answer has two meanings. A recorded number is a failure and is passed on; a
        // number of 0 means the call worked and the lock was not obtained, which becomes 11296.
        if (utility::required(data.Error()).Number() != 0) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        utility::refuse(p_Session, {11296, "Unable to acquire a lock on the Requisition.", ""});
    });
}

bool Requisition::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("IsValidLock", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11293, kNoRequisitionPrivilege, ""});
        ReqAccess data;
        if (data.IsValidLock(p_Session, p_ReqID)) return true;
        // Told apart as in ReqLock: a recorded number is a failure of the check itself, while 0
        // means the check ran and found the lock no longer valid.
        if (utility::required(data.Error()).Number() != 0) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        utility::refuse(p_Session, {11294, "The Requisition lock is no longer valid.", ""});
    });
}

bool Requisition::Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Reset", [&] {
        ReqAccess data;
        if (!data.Reset(p_Session)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Catches its own failures and answers False, so that GetItem and GetItems can raise the recorded
// one again under their own location. A copy that fails part of the way may leave the item partly
// filled.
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

// Reads one line into the shared Item, replacing the values that the line's columns fill. Changes
// a caller made there and did not store are lost.
bool Requisition::GetItem(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                          const Variant&) {
    return run("GetItem", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11255, kNoRequisitionPrivilege, location("GetItem")});
        ReqAccess data;
        std::shared_ptr<ado::Recordset> rows;
        if (!data.GetItems(p_Session, rows, p_ReqID, p_LineNumber))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // Here a missing recordset is a refusal, because one particular line was asked for;
        // GetItems takes an empty answer as success.
        if (!rows)
            utility::refuse(p_Session, {11256, "The line item specified could not be retrieved.", location("GetItem")});
        if (!SetReqItem(utility::required(item_), *rows)) raiseRecorded(location("GetItem"));
        return true;
    });
}

// Adds the stored lines to whatever Items already holds. A p_LineNumber of 0 asks for the whole
// requisition, as GetDetails and ReqCalcTax do. A requisition without lines answers True and
// leaves Items unchanged.
bool Requisition::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           std::int32_t p_LineNumber, const Variant&) {
    return run("GetItems", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11257, kNoRequisitionPrivilege, location("GetItems")});
        ReqAccess data;
        std::shared_ptr<ado::Recordset> rows;
        if (!data.GetItems(p_Session, rows, p_ReqID, p_LineNumber))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        if (ado::holdsNoRow(rows)) return true;
        // A line whose key Items already holds is dropped: the collection keeps the one it has.
        for (; !rows->Eof(); rows->MoveNext()) {
            // A new object for each row, because Items keeps the object it is given; filling one
            // object again and again would leave every entry showing the last row.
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
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11258, kNoRequisitionPrivilege, location("GetItemsRs")});
        ReqAccess data;
        // Hands the rows over as they are; neither Item nor Items is touched by this call.
        auto rows = data.GetItemsRs(p_Session, p_ReqID, p_LineNumber);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                             std::int32_t p_SupplierID, std::int32_t p_ReqID,
                                                             const Variant&) {
    return run("GetItemDefaults", [&] {
        // A new requisition has no id yet: then the question is the plain one.
        const utility::Refusal refusal{11303, kNoRequisitionPrivilege, location("GetItemDefaults")};
        if (p_ReqID > 0)
            utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"}, refusal);
        else utility::requireHeld(p_Session, {"req"}, refusal);
        ReqAccess data;
        // The supplier id goes through to the data layer as given; the question above concerns the
        // requisition alone.
        auto rows = data.GetItemDefaults(p_Session, p_SupplierID, p_ReqID);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

namespace {

constexpr std::int32_t kPartNumTypeSupplier = 1;
constexpr std::int32_t kPartNumTypeBaseId = 6;
// A static cursor on the client's side lets the rows found be walked to the end and then returned
// to, which IsValidReqItemPart does with MoveFirst and Move.
constexpr std::int32_t kStaticCursor = 3;
constexpr std::int32_t kClientCursor = 3;
constexpr std::int32_t kSearchTypeValidation = 3;
// Raised by addLine for a fast add and looked for by AddItemSpecialRequest, so the two have to
// share one constant. Another number in either place would stop the second attempt off the
// catalogue.
constexpr std::int16_t kInvalidSupplierPart = 11241;

// Brings both sides of a comparison to one form: Null becomes an empty text, outer blanks go and
// case is ignored, so " AB1 " and "ab1" count as equal and a Null extension matches a blank one.
std::string folded(const Variant& v) { return vb::LCase(vb::Trim(vb::NullToString(v))); }

// A catalogue row's part written into a line, in the order the line takes it.
void copyPart(IReqItem& item, ado::Recordset& row) {
    // Writes 13 properties and leaves the others, such as the quantity, as the caller set them.
    // Null becomes an empty text or 0, so an old value does not survive where the catalogue has
    // none. Some names differ between the two sides: ShortDesc goes to PartDesc, ActualUnitPrice
    // to UnitPrice, UnitOfMeasure to UOMID and CommodityName to CommodityAlias.
    const auto col = [&](const char* name) { return row.Collect(Variant(name)); };
    item.LetProperty("SupplierID", Variant(utility::Util::NullToLong(col("SupplierID"))));
    item.LetProperty("SupplierName", Variant(vb::NullToString(col("SupplierName"))));
    item.LetProperty("SupplierPartNum", Variant(vb::NullToString(col("SupplierPartNum"))));
    item.LetProperty("SupplierPartNumExt", Variant(vb::NullToString(col("SupplierPartNumExt"))));
    item.LetProperty("BuyerPartNum", Variant(vb::NullToString(col("BuyerPartNum"))));
    item.LetProperty("PartID", Variant(utility::Util::NullToLong(col("PartID"))));
    item.LetProperty("PartDesc", Variant(vb::NullToString(col("ShortDesc"))));
    item.LetProperty("UnitPrice", Variant(utility::Util::NullToCurrency(col("ActualUnitPrice"))));
    item.LetProperty("CurrencyCode", Variant(vb::NullToString(col("ActualCurrencyCode"))));
    item.LetProperty("UOMID", Variant(vb::NullToString(col("UnitOfMeasure"))));
    item.LetProperty("CommodityAlias", Variant(vb::NullToString(col("CommodityName"))));
    item.LetProperty("CommodityID", Variant(utility::Util::NullToLong(col("CommodityID"))));
    item.LetProperty("MfrName", Variant(vb::NullToString(col("MfrName"))));
}

}  // namespace

// What distinguishes the four members that go through addLine, so that the order of questions,
// tests and storing is written down once.
struct Requisition::AddKind {
    // More than a label: it forms the error location, selects the part check in addLine and
    // decides which data call stores the line. It has to match the names compared there letter for
    // letter.
    const char* name;
    bool offCatalog;  // asks "res" first and marks the line a special request
    bool testsQuantity;
    // Refusal numbers for, in turn, neither edit nor create held, create missing for a new
    // requisition, and a quantity not above zero.
    std::int16_t noEditOrCreate, noCreate, badQuantity;
};

// The one road by which a line is added: read the requisition, ask the privileges, test the lock
// and the quantity, settle the part, store, then redo the tax if the store asked for it. Nothing
// is stored before the checks have passed, but Item may by then have been changed by the part
// check and the AdHocFlag.
bool Requisition::addLine(const std::shared_ptr<IKxSession>& session, const AddKind& kind, const std::string& reqName,
                          std::int32_t costCenterId, std::int32_t partBaseId) {
    const std::string source = location(kind.name);
    auto& item = utility::required(item_);
    // A line goes to the requisition Item names (asked about with the scope against its owner), or to
    // a new one of the caller's when it names none.
    const std::int32_t reqId = vb::CLng(item.Property("ReqID"));
    // The first question travels with the header read (a new requisition has none: its first question
    // travels itself, carrying the "rec" asked next).
    const utility::PrivilegeAhead ahead(session, {reqId == 0 ? "rec" : kind.offCatalog ? "res" : "ree"});
    // Has to follow the construction of ahead, so that the question named there can travel with
    // this read. For a reqId of 0 it returns at once without a read.
    const LineDoor door = readLineDoor(session, reqId);
    const auto& owner = door.owner;
    // No requisition yet: the question is asked about the caller's own, the one the line will open.
    const utility::DocumentOwner asked = owner ? *owner : utility::ownOf(session);
    if (kind.offCatalog)
        utility::requireOwner(session, {"res"}, asked,
                              {11245, "User does not have Requisition Special Request privilege.", source});
    utility::requireOwner(session, {"ree", "rec"}, asked, {kind.noEditOrCreate, kNoEditOrCreatePrivilege, source});
    // The question above is satisfied by "ree" alone, but a line without a requisition opens a new
    // one, and that takes "rec". A user holding "ree" and not "rec" can thus add to an existing
    // requisition and is refused here for a new one.
    if (reqId == 0)
        utility::requireHeld(session, {"rec"},
                             {kind.noCreate, "User does not have Requisition Create privilege.", source});
    // Without an owner there is no stored requisition and so no lock to respect.
    if (owner) requireUnlocked(session, door.locked);
    if (kind.testsQuantity) {
        // Empty is tested before the conversion. A quantity of 0.5 passes, while 0 and -1 are
        // refused. AddItem does not come through here, as its kind has testsQuantity False.
        const Variant qty = item.Property("OrderQty");
        if (qty.isEmpty() || vb::CDbl(qty) <= 0)
            utility::refuse(session, {kind.badQuantity, "Order quantity must be greater than zero.", ""});
    }
    const std::string name = kind.name;
    if (name == "AddItemFastAdd") {
        // False has two meanings. If Success is still True the part number was blank, and 11241 is
        // raised, which AddItemSpecialRequest takes as its cue to add the line off the catalogue.
        // If Success is False, as after a part the catalogue does not hold (11266) or a failed
        // search, that failure is raised again under its own number and gives no such cue.
        if (!IsValidReqItemPart(session, item_)) {
            if (!Success()) raiseRecorded(source);
            utility::refuse(session,
                            {kInvalidSupplierPart, "Cannot add an invalid supplier part to the Requisition.", source});
        }
        item.LetProperty("AdHocFlag", Variant(false));
    } else if (name == "AddItemFavorite") {
        // On success this has also filled Item with the catalogue's data for the favourite, so the
        // line is stored with the catalogue's price and supplier and not with what the caller
        // wrote there.
        if (!IsValidPartBaseID(session, item_, partBaseId))
            utility::refuse(session, {11244, "Cannot add an invalid supplier part to the Requisition.", source});
        item.LetProperty("AdHocFlag", Variant(false));
    } else if (kind.offCatalog) {
        item.LetProperty("AdHocFlag", Variant(true));
    }
    ReqAccess data;
    bool taxOverride = false;
    // The other three kinds are stored through AddItemSpecialRequest, where the AdHocFlag set
    // above separates a catalogue line (False) from a special request (True). For AddItem the flag
    // stays as the caller set it, and the cost centre is passed along.
    const bool stored = name == "AddItem" ? data.AddItem(session, item_, reqName, costCenterId, taxOverride)
                                          : data.AddItemSpecialRequest(session, item_, reqName, taxOverride);
    if (!stored) {
        // raiseFailureOf is not used because the source differs: AddItem reports none, while the
        // other kinds report their own location.
        auto& error = utility::required(data.Error());
        raiseError(error.Number(), name == "AddItem" ? "" : source, error.Description());
    }
    // The line is stored; a failure of its tax from here on leaves it stored.
    if (taxOverride) rewriteLineTax(session, taxOverride);
    return true;
}

bool Requisition::AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                          std::int32_t p_CostCenterID, const Variant&) {
    // The final 0 stands in the place of the quantity refusal, which is not reached because
    // testsQuantity is False.
    static const AddKind kind{"AddItem", false, false, 11237, 11238, 0};
    return run("AddItem", [&] { return addLine(p_Session, kind, p_ReqName, p_CostCenterID, 0); });
}

bool Requisition::AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                 const Variant&) {
    // A part number that the catalogue has to hold, and a quantity above zero. This kind has no
    // cost centre and no part id, so both are passed as 0.
    static const AddKind kind{"AddItemFastAdd", false, true, 11239, 11240, 11307};
    return run("AddItemFastAdd", [&] { return addLine(p_Session, kind, p_ReqName, 0, 0); });
}

bool Requisition::AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                                  const std::string& p_ReqName, const Variant&) {
    // The one kind that uses a part id: p_PartBaseID is what IsValidPartBaseID looks up, in place
    // of the part number written in Item.
    static const AddKind kind{"AddItemFavorite", false, true, 11242, 11243, 11308};
    return run("AddItemFavorite", [&] { return addLine(p_Session, kind, p_ReqName, 0, p_PartBaseID); });
}

bool Requisition::AddItemOffCatalog(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                    const Variant&) {
    // The one kind with offCatalog True: it asks for "res" before the edit and create codes, makes
    // no catalogue search and marks the line with AdHocFlag True.
    static const AddKind kind{"AddItemOffCatalog", true, true, 11246, 11247, 11309};
    return run("AddItemOffCatalog", [&] { return addLine(p_Session, kind, p_ReqName, 0, 0); });
}

bool Requisition::AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_ReqName,
                                        const Variant&) {
    return run("AddItemSpecialRequest", [&] {
        // First tried as a catalogue line. If that succeeds the line is stored as an ordinary part
        // and the "res" privilege is not asked for.
        if (AddItemFastAdd(p_Session, p_ReqName)) return true;
        auto& error = utility::required(Error());
        // The low 16 bits are compared because a COM error number can carry more bits above them:
        // 0x80042BE9 & 0xFFFF gives 0x2BE9, which is 11241. With another number the fast add
        // failed for a reason that going off the catalogue would not cure, such as a missing
        // privilege or a lock, so that failure is passed on.
        if ((error.Number() & 0xFFFF) != kInvalidSupplierPart) utility::raiseFailureOf(*this);
        // Uses the same Item, whose part ids the blank part number has just cleared, and asks its
        // privileges from the start, now with "res". Whatever stops this second attempt, the
        // caller is given 11248.
        if (!AddItemOffCatalog(p_Session, p_ReqName))
            utility::refuse(p_Session,
                            {11248, "Unable to add the item to the Requisition.", location("AddItemSpecialRequest")});
        return true;
    });
}

bool Requisition::IsValidPartBaseID(const std::shared_ptr<IKxSession>& p_Session,
                                    const std::shared_ptr<IReqItem>& p_ReqItem, std::int32_t p_PartBaseID,
                                    const Variant&) {
    return run("IsValidPartBaseID", [&] {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        // An id of 0 or below cannot name a part, so the answer is False without a search.
        if (p_PartBaseID <= 0) return false;
        auto& s = utility::required(p_Session);
        const auto rows =
            search->ListParts(p_Session, "", false, kPartNumTypeBaseId, std::to_string(p_PartBaseID), "", "", 0, "", 0,
                              false, s.BorgCurrencyCode(), "", s.BorgCurrencyCode(), s.LanguageCode(), "",
                              kStaticCursor, kClientCursor, 0, kSearchTypeValidation, 0);
        if (!search->Success()) utility::raiseFailureOf(*search);
        if (ado::holdsNoRow(rows)) {
            // Finding nothing is an answer and not a failure, so Error is left blank and the
            // caller sees a False with no number behind it.
            ClearError();
            return false;
        }
        // If the search returns several rows, the first one supplies the line's data.
        rows->MoveFirst();
        copyPart(utility::required(p_ReqItem), *rows);
        return true;
    });
}

// Looks for the part that the line names and, when it is found, writes the catalogue's data over
// the line. So this is more than a test: price, currency, description and supplier may differ
// after a True. False without a failure means that the part number was blank; a number the
// catalogue does not hold is raised as 11266.
bool Requisition::IsValidReqItemPart(const std::shared_ptr<IKxSession>& p_Session,
                                     const std::shared_ptr<IReqItem>& p_ReqItem, const Variant&) {
    return run("IsValidReqItemPart", [&] {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        auto& item = utility::required(p_ReqItem);
        const std::string partNum = vb::Trim(vb::NullToString(item.Property("SupplierPartNum")));
        // The extension, part id and buyer's number are cleared along with a blank part number, so
        // that a line does not keep ids from a part named earlier. The supplier and the
        // description stay.
        if (partNum.empty()) {
            item.LetProperty("SupplierPartNumExt", Variant(std::string()));
            item.LetProperty("PartID", Variant(std::int32_t{0}));
            item.LetProperty("BuyerPartNum", Variant(std::string()));
            return false;
        }
        const std::string currency = vb::NullToString(item.Property("CurrencyCode"));
        const auto rows = search->ListParts(
            p_Session, "", false, kPartNumTypeSupplier, vb::NullToString(item.Property("SupplierPartNum")),
            vb::NullToString(item.Property("SupplierPartNumExt")), vb::NullToString(item.Property("SupplierName")),
            vb::CLng(item.Property("SupplierID")), "", 0, false, currency, "", currency,
            utility::required(p_Session).LanguageCode(), "", kStaticCursor, kClientCursor, 0, kSearchTypeValidation, 0);
        if (!search->Success()) utility::raiseFailureOf(*search);
        // The search answers no recordset when it found nothing: a part number the catalogue does
        // not hold, refused as such (not taken for a blank one, which would add it off-catalogue).
        // The search matches part numbers by their beginning; only the part the user named counts,
        // so "12" never adds part "123". The extension then picks among that part's rows.
        const std::string wanted = vb::LCase(partNum);
        const std::string ext = folded(item.Property("SupplierPartNumExt"));
        // Positions are kept instead of rows, because the walk moves the cursor on. Take the rows
        // 123, then 12 with extension A, then 12 with extension B, in that order. Asking for 12
        // with "b" sets first to 1 and chosen to 2. Asking for 12 with "c" finds no extension, so
        // chosen falls back to 1. Asking for "1" matches none of them and ends in 11266.
        std::optional<std::int32_t> first, chosen;
        std::int32_t position = 0;
        if (!ado::holdsNoRow(rows)) {
            // The loop stops once an extension matches, so of several equal rows the earliest
            // wins. The position counts from 0, in step with MoveNext, and also counts the rows
            // that are skipped.
            for (rows->MoveFirst(); !rows->Eof() && !chosen; rows->MoveNext(), ++position) {
                if (folded(rows->Collect(Variant("SupplierPartNum"))) != wanted) continue;
                if (!first) first = position;
                if (folded(rows->Collect(Variant("SupplierPartNumExt"))) == ext) chosen = position;
            }
        }
        // An extension the catalogue does not list, or a blank one where no row has a blank, falls
        // back to the first row of the right part number.
        if (!chosen) chosen = first;
        if (!chosen) {
            ClearError();
            utility::refuse(p_Session, {11266, "Unable to read the information for the supplier part.",
                                        location("IsValidReqItemPart")});
        }
        // The walk has left the cursor beyond the chosen row or at the end. Move counts from the
        // current row, so the cursor has to be set back to the first one before chosen can be used
        // as an offset; an offset of 0 stays there.
        rows->MoveFirst();
        rows->Move(*chosen);
        copyPart(item, *rows);
        return true;
    });
}

// The supplier decides which component works out the tax: its program id is looked up from the
// line's SupplierID. The component also receives Header, so Header has to hold the requisition the
// line belongs to, as ReqCalcTax arranges. The result is in the line object and still has to be
// stored by the caller.
void Requisition::calcLineTax(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IReqItem>& line) {
    ReqAccess data;
    std::string progId;
    if (!data.GetTaxProgID(session, vb::CLng(utility::required(line).Property("SupplierID")), progId))
        utility::raiseFailureOf(data, utility::FailureSource::Empty);
    // A component per line, released before the next: a supplier's component may keep state.
    const auto tax = create<ITax>(vb::Trim(progId));
    if (!tax->CalcTax(session, header_, line)) utility::raiseFailureOf(*tax);
}

// Works out taxes in memory from the stored requisition and writes nothing back; the rewrite
// members below do that. It loads Header and either Item or Items on the way, so unsaved changes
// held in them are replaced by the stored values. A p_LineNum of 0 means the whole requisition.
bool Requisition::ReqCalcTax(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t p_LineNum) {
    return run<Outcome::FailureOnly>("ReqCalcTax", [&] {
        // The header with the lock test: a requisition another session edits is not recomputed.
        if (!GetHeader(p_Session, p_ReqID, true)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        if (p_LineNum != 0) {
            if (!GetItem(p_Session, p_ReqID, p_LineNum)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
            calcLineTax(p_Session, item_);
            return true;
        }
        // GetItems keeps a line whose key Items already holds; the lines to recompute are the stored
        // ones, never those a caller read before a write (or those of another requisition).
        auto& items = utility::required(items_);
        for (std::int32_t i = items.Count(); i > 0; --i) items.Remove(Variant(i));
        // Remove records a refusal and returns normally, so the remaining count is what shows that
        // the list could not be emptied.
        if (items.Count() > 0) utility::raiseFailureOf(items);
        if (!GetItems(p_Session, p_ReqID, 0)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        // Positions in a Collection start at 1 and run up to and including Count.
        for (std::int32_t i = 1; i <= items.Count(); ++i) calcLineTax(p_Session, items.Item(Variant(i)));
        return true;
    });
}

// Call it once the line is stored: ReqID and LineNum are taken from Item and used to read the line
// back, so both must name a stored line by then. For a line that has opened a new requisition,
// that means Item no longer carries the ReqID of 0 it started with.
void Requisition::rewriteLineTax(const std::shared_ptr<IKxSession>& session, bool& taxOverride) {
    auto& item = utility::required(item_);
    if (!ReqCalcTax(session, vb::CLng(item.Property("ReqID")), vb::CLng(item.Property("LineNum"))))
        utility::raiseFailureOf(*this, utility::FailureSource::Empty);
    ReqAccess data;
    // The empty braces are a set of cascades with every flag off, so the recomputed line is
    // written without carrying its values to other lines.
    if (!data.UpdateItem(session, item_, {}, taxOverride)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
}

// Reads the requisition afresh into Header and Items, computes the tax of each line and stores the
// list in a single call. Afterwards Items holds the lines of reqId, whatever the caller had in it
// before.
void Requisition::rewriteAllTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool& taxOverride) {
    if (!ReqCalcTax(session, reqId, 0)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
    ReqAccess data;
    if (!data.UpdateItems(session, items_, taxOverride)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
}

// The recomputation is that of rewriteAllTaxes; the difference is the store, which goes through
// UpdateApprovedTaxes instead of UpdateItems.
void Requisition::rewriteApprovedTaxes(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    if (!ReqCalcTax(session, reqId, 0)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
    ReqAccess data;
    if (!data.UpdateApprovedTaxes(session, items_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
}

bool Requisition::UpdateItem(const std::shared_ptr<IKxSession>& p_Session, bool p_BillToCascade, bool p_ShipToCascade,
                             bool p_DeliverByDateCascade, bool p_ShipMethodCascade, bool p_TaxableCascade,
                             bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade,
                             bool p_ShipInstructionsCascade, bool p_AssetCascade, const Variant&) {
    return run("UpdateItem", [&] {
        const std::int32_t reqId = vb::CLng(utility::required(item_).Property("ReqID"));
        requireLineWrite(p_Session, reqId, {"ree", "rec"}, {11280, kNoEditOrCreatePrivilege, ""});
        // Filled by position, so the order here has to follow the order of the members of
        // Cascades. The values are all bools, and two of them exchanged would compile without
        // complaint and carry the wrong field to other lines.
        const ReqAccess::Cascades cascades{
            p_BillToCascade,  p_ShipToCascade,        p_DeliverByDateCascade,       p_ShipMethodCascade,
            p_TaxableCascade, p_PaymentMethodCascade, p_SpecialInstructionsCascade, p_ShipInstructionsCascade,
            p_AssetCascade};
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItem(p_Session, item_, cascades, taxOverride))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // The data layer decides through taxOverride whether the taxes have to be worked out
        // again; when it leaves the flag False, the line stays as it was just written.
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
            // One question for each requisition and not for each line: lines of requisitions 7, 7
            // and 9 are asked about twice, once for 7 and once for 9. The checks are complete
            // before the first write, so a refusal for 9 leaves the lines of 7 unwritten as well.
            if (std::find(asked.begin(), asked.end(), reqId) != asked.end()) continue;
            asked.push_back(reqId);
            requireLineWrite(p_Session, reqId, {"ree", "rec"},
                             {11281, kNoEditOrCreatePrivilege, location("UpdateItems")});
        }
        // With no lines there is no requisition to ask about. The plain privilege is still asked
        // first, so a user without it gets 11281 and not the message about an empty list.
        if (asked.empty()) {
            utility::requireHeld(p_Session, {"ree", "rec"}, {11281, kNoEditOrCreatePrivilege, location("UpdateItems")});
            utility::refuse(p_Session, {11282, "No items to save.", ""});
        }
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItems(p_Session, items_, taxOverride))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        if (taxOverride) {
            const auto last = items.Item(Variant(items.Count()));
            rewriteAllTaxes(p_Session, vb::CLng(last->Property("ReqID")), taxOverride);
        }
        return true;
    });
}

bool Requisition::UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("UpdateItemSpecialRequest", [&] {
        // The line and its requisition are taken from Item. The catalogue check further down can
        // overwrite Item's part data, so a special request whose part the catalogue does hold is
        // stored with the catalogue's values.
        auto& item = utility::required(item_);
        const auto owner =
            utility::ownerOrOwn(p_Session, utility::documents::kRequisition, vb::CLng(item.Property("ReqID")));
        utility::requireOwner(p_Session, {"ree", "rec"}, owner, {11283, kNoEditOrCreatePrivilege, ""});
        // Both rights are needed, to change the requisition and to make special requests. The
        // owner read above serves the two questions, so the requisition is not looked up twice.
        utility::requireOwner(
            p_Session, {"res"}, owner,
            {11284, "User does not have Requisition Special Request privilege.", location("UpdateItemSpecialRequest")});
        requireEditLock(p_Session, vb::CLng(item.Property("ReqID")));
        // A part the catalogue holds is no special request, whatever the caller marked; a failed
        // check leaves the line one.
        item.LetProperty("AdHocFlag", Variant(!IsValidReqItemPart(p_Session, item_)));
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItemSpecialRequest(p_Session, item_, taxOverride))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        if (taxOverride) rewriteLineTax(p_Session, taxOverride);
        return true;
    });
}

bool Requisition::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                  const Variant& p_LineNumbers, const Variant& p_OrderQtys,
                                  const std::string& p_Delimiter, const Variant&) {
    return run("UpdateItemsQtys", [&] {
        requireLineWrite(p_Session, p_ReqID, {"ree", "rec"},
                         {11285, kNoEditOrCreatePrivilege, location("UpdateItemsQtys")});
        // Empty means that the argument was not given a value. The test comes after the privilege
        // and the lock, so their refusals take precedence over this one.
        if (p_LineNumbers.isEmpty() || p_OrderQtys.isEmpty())
            utility::refuse(p_Session, {11286, "No items to save.", ""});
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItemsQtys(p_Session, p_ReqID, p_LineNumbers, p_OrderQtys, p_Delimiter, taxOverride))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // The whole requisition is recomputed, since the quantities may concern several lines.
        // This reads the lines into Items, replacing what the caller had there.
        if (taxOverride) rewriteAllTaxes(p_Session, p_ReqID, taxOverride);
        return true;
    });
}

bool Requisition::UpdateItemsPrices(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                    const Variant& p_LineNumbers, const Variant& p_Prices, const Variant&) {
    return run("UpdateItemsPrices", [&] {
        requireLineWrite(p_Session, p_ReqID, {"ree", "rec"},
                         {11285, kNoEditOrCreatePrivilege, location("UpdateItemsPrices")});
        // Both arguments have to be arrays; a single line number or price on its own is a type
        // mismatch. This has to come before array() is called on them.
        if (!p_LineNumbers.isArray() || !p_Prices.isArray()) raiseVbError(vbErrTypeMismatch);
        const SafeArray& lines = p_LineNumbers.array();
        const SafeArray& prices = p_Prices.array();
        // Line numbers and prices belong together by index, so equal length is not enough. Bounds
        // 0 to 2 on both sides pass, while 0 to 2 against 1 to 3 is refused although each has
        // three elements.
        if (lines.lbound() != prices.lbound() || lines.ubound() != prices.ubound())
            raiseVbError(vbErrSubscriptOutOfRange);
        ReqAccess data;
        bool taxOverride = false;
        if (!data.UpdateItemsPrices(p_Session, p_ReqID, lines, prices, taxOverride))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        if (taxOverride) rewriteAllTaxes(p_Session, p_ReqID, taxOverride);
        return true;
    });
}

namespace {

constexpr std::int16_t kChainNotComplete = 11315;
constexpr std::int16_t kErpRefused = 11316;
constexpr std::int16_t kNoErpPrivilege = 11321;
constexpr std::int16_t kStatusOfItsRoad = 11322;
constexpr std::int16_t kOrdersOnlyWhenApproved = 11323;
// The ERP bridge's refusal of a status letter, as its callers have always reported it.
constexpr std::int32_t kErpStatusRefused = 120012;

// A configuration row of "Ordavia", trimmed and in lower case; a row that cannot be read fails with
// the configuration object's error.
std::string setting(const std::shared_ptr<IKxSession>& session, IAppIni& config, const std::string& section,
                    const std::string& name) {
    // GetData takes the name before the section, the reverse of this function's own order. Value
    // then gives the row last read, so it has to be taken before the same object reads another
    // setting. Lower case here means that callers compare with lower-case words, such as "true" or
    // "y".
    if (!config.GetData(session, name, section, "Ordavia")) utility::raiseFailureOf(config);
    return vb::LCase(vb::Trim(config.Value()));
}

// The same, where a missing row only leaves the setting off.
std::string settingOrEmpty(const std::shared_ptr<IKxSession>& session, IAppIni& config, const std::string& section,
                           const std::string& name) {
    // Value is read only after a successful GetData; otherwise it could still show an earlier
    // setting.
    return config.GetData(session, name, section, "Ordavia") ? vb::LCase(vb::Trim(config.Value())) : std::string();
}

// What submission asks after its first settings read, named ahead of it in that order (ado::ReadAhead.h):
// the requisition's status and the session's "ret" question (asked unless the requisition is approved).
struct SubmissionReadsAhead {
    SubmissionReadsAhead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId)
        : status("Req_Sel_StatusCode", {Variant(reqId)}), privilege(session, {"ret"}) {}
    // Declared before privilege and so named before it, which matches the order in which SubmitReq
    // asks: status first, then the session's right.
    ado::ReadAhead status;
    utility::PrivilegeAhead privilege;
};

// Whether the requisitioner holds "ret" in the requisition's organization. The service ends with the
// question, so its connection is back in the pool for the reads after it: a read named ahead of the
// question is held by that connection's session (ado::ReadAhead.h).
bool requisitionerMaySubmit(const std::shared_ptr<IKxSession>& session, const utility::DocumentOwner& owner) {
    utility::PrivilegeQuestion question;
    question.database(utility::required(session).ConnectionString());
    // The question concerns the owner and not the session's user. When one person submits for
    // another, SubmitReq therefore needs a yes for both of them.
    question.about(owner);
    return question.holds("ret");
}

// An approved requisition submitted by the approval engine at the end of its chain.
bool handedOverByEngine(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t status) {
    // The status is tested first, so for a requisition that is not approved the hand-over is not
    // looked up, and it has no effect there.
    return status == db::kReqApproved &&
           utility::EngineHandOver::held(utility::required(session), utility::documents::kRequisition, reqId);
}

// A bridge class of the ERP, made straight from the class registry, given the session first.
template <class I>
std::shared_ptr<I> bridge(const std::string& progId, const std::shared_ptr<IKxSession>& session) {
    // The object is given the session once, which is why later calls on it pass little more than a
    // requisition id.
    const auto object = queryInterface<I>(createObject(progId));
    object->setSession(session);
    return object;
}

[[noreturn]] void raiseErpStatusRefused() {
    raiseError(kErpStatusRefused, "ModRequistion:UpdateERPReqStatus", "Failed to cancel the Req in ERP");
}

}  // namespace

bool Requisition::GetTotals(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                            Currency& p_SubTotal, Currency& p_TotalSalesTaxAmt, std::int32_t& p_ReqItemCount,
                            const std::string& p_DisplayCurrencyCode, const Variant&) {
    return run("GetTotals", [&] {
        // Names the read that follows the owner read in this call. Its procedure and values have
        // to agree with what ReqAccess::GetTotals asks for first, or the two would be separate
        // reads.
        const DoorReadsAhead ahead(p_Session, {"req"}, "Req_Sel_PriceQty", {Variant(p_ReqID)});
        requireRequisition(p_Session, p_ReqID, {"req"}, {11264, kNoRequisitionPrivilege, location("GetTotals")});
        ReqAccess data;
        if (!data.GetTotals(p_Session, p_ReqID, p_TotalAmtDue, p_SubTotal, p_TotalSalesTaxAmt, p_ReqItemCount,
                            p_DisplayCurrencyCode))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                   Currency& p_TotalAmtDue, Currency& p_SpendingLimit, std::string& p_CurrencyCode,
                                   const Variant&) {
    return run("GetSpendingLimit", [&] {
        const auto borg = create<IBorg>("KxCom03.Borg");
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11263, kNoRequisitionPrivilege, location("GetSpendingLimit")});
        // The limit is read first because it brings the currency with it. The total is then asked
        // for in that same currency, which is what makes the two amounts comparable: a limit in
        // USD calls for a total in USD, whatever the currency of the lines.
        if (!borg->GetSpendingLimit(p_Session, p_SpendingLimit, p_CurrencyCode))
            utility::raiseFailureOf(*borg, utility::FailureSource::Empty);
        // GetTotals fills these as well, but they are not passed on to the caller.
        Currency subTotal{}, tax{};
        std::int32_t lines = 0;
        if (!GetTotals(p_Session, p_ReqID, p_TotalAmtDue, subTotal, tax, lines, p_CurrencyCode))
            utility::raiseFailureOf(*this);
        return true;
    });
}

bool Requisition::GetReqStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                               std::int32_t& p_ReqStatusID, std::int32_t& p_NumberOfItems,
                               std::int32_t& p_RequisitionerID, std::int32_t& p_BorgID, const Variant&) {
    return run("GetReqStatus", [&] {
        // The status read is the owner read ("Req_Sel_StatusCode" answers both), so it is made once, with
        // the "req" question named ahead of it as the document check names it; the outputs are written
        // only once the question is answered. No requisition (organization 0) is asked with the session's
        // own user, as the document check asks it.
        const utility::PrivilegeAhead ahead(p_Session, {"req"});
        ReqAccess data;
        std::int32_t status = 0, lines = 0;
        utility::DocumentOwner owner;
        if (!data.GetReqStatus(p_Session, p_ReqID, status, lines, owner.userId, owner.borgId))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // An organization of 0 means that no requisition was found. The question then concerns the
        // session's own user, and once it is answered the caller receives the zeros as they were
        // read.
        utility::requireOwner(p_Session, {"req"}, owner.borgId == 0 ? utility::ownOf(p_Session) : owner,
                              {11262, kNoRequisitionPrivilege, location("GetReqStatus")});
        p_ReqStatusID = status;
        p_NumberOfItems = lines;
        p_RequisitionerID = owner.userId;
        p_BorgID = owner.borgId;
        return true;
    });
}

bool Requisition::UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                               std::int32_t p_ReqStatusID, const Variant&) {
    return run("UpdateStatus", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"ree", "rec", "bac"},
                                 {11288,
                                  "User does not have Requisition Edit or Requisition Create or Approve Requisition "
                                  "privilege.",
                                  location("UpdateStatus")});
        // Awaiting approval, submitted and ordered are what submission and the order maker write, on
        // the road that gives them (a chain built, orders made); written here they would stand for that
        // road without it.
        if (p_ReqStatusID == db::kReqAwaitingApproval || p_ReqStatusID == db::kReqSubmitted ||
            p_ReqStatusID == db::kReqOrdered)
            utility::refuse(p_Session, {kStatusOfItsRoad,
                                        "Only the Requisition's submission sets it awaiting approval, submitted "
                                        "or ordered.",
                                        location("UpdateStatus")});
        ReqAccess data;
        // Approved is what lets a requisition become orders without a further check: only a complete
        // approval chain (at least one step, every step approved) of a requisition awaiting approval may
        // give it.
        if (p_ReqStatusID == db::kReqApproved) {
            // Two separate answers: a False result is a failure of the call, while a True result
            // with approved still False means the call ran and the chain did not allow the
            // approval. The second one becomes 11315.
            bool approved = false;
            if (!data.UpdateStatusApproved(p_Session, p_ReqID, approved))
                utility::raiseFailureOf(data, utility::FailureSource::Empty);
            if (!approved)
                utility::refuse(p_Session,
                                {kChainNotComplete,
                                 "The Requisition cannot be marked approved before its approval chain is complete.",
                                 location("UpdateStatus")});
            return true;
        }
        if (!data.UpdateStatus(p_Session, p_ReqID, p_ReqStatusID))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Either returns True or records why the requisition cannot become orders. Submission with
// workflow calls it before building a chain, so its privilege question ("req" or "bac") applies
// there too.
bool Requisition::IsValidReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("IsValidReqToPO", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req", "bac"},
                                 {11267, "User does not have Requisition privilege or Requisition approval privilege.",
                                  location("IsValidReqToPO")});
        ReqAccess data;
        if (!data.IsValidReqToPO(p_Session, p_ReqID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::ReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                          std::int32_t& p_NumberofPOs, const Variant&) {
    return run("ReqToPO", [&] {
        // The status read is the owner read, as in GetReqStatus.
        const utility::PrivilegeAhead ahead(p_Session, {"poc"});
        ReqAccess data;
        std::int32_t status = 0, lines = 0;
        utility::DocumentOwner owner;
        if (!data.GetReqStatus(p_Session, p_ReqID, status, lines, owner.userId, owner.borgId))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        utility::requireOwner(p_Session, {"poc"}, owner.borgId == 0 ? utility::ownOf(p_Session) : owner,
                              {11269, "User does not have Purchase Order Create privilege.", location("ReqToPO")});
        // Submitted (7) is submission's own step on its way to the orders it makes in the same
        // transaction; a requisition found there got it some other way and is no approval.
        if (status == db::kReqSubmitted)
            utility::refuse(p_Session, {kOrdersOnlyWhenApproved,
                                        "Only an approved Requisition becomes purchase orders outside its submission.",
                                        location("ReqToPO")});
        if (!data.ReqToPO(p_Session, p_ReqID, p_NumberofPOs))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Each of the three texts is given as a message number with a default wording, and messageText
// settles the text stored. The shared Log object is used for the entry, so what a caller had put
// there is overwritten.
void Requisition::logEntry(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int16_t source,
                           const char* sourceText, std::int16_t category, const char* categoryText,
                           std::int16_t comment, const char* commentText) {
    auto& entry = utility::required(log_);
    entry.LetProperty("Source", Variant(messageText(session, source, sourceText)));
    entry.LetProperty("Category", Variant(messageText(session, category, categoryText)));
    entry.LetProperty("Comment", Variant(messageText(session, comment, commentText)));
    ReqAccess data;
    // The result is not looked at: an entry that cannot be written does not stop the submission it
    // reports on.
    data.AddReqLog(session, reqId, log_);
}

void Requisition::raiseErpRefusal(const std::shared_ptr<IKxSession>& session) {
    auto& error = utility::required(Error());
    // An ERP step can answer False without raising. Since erpStep blanks Error beforehand, a
    // number of 0 shows that case, and the caller is given 11316; a recorded number is the step's
    // own failure and is passed on.
    if (error.Number() == 0)
        utility::refuse(session,
                        {kErpRefused, "The ERP system did not accept the Requisition.", location("SubmitReq")});
    utility::raiseFailureOf(*this);
}

// Takes a requisition from one of its open statuses, or from approved, to its next station: an
// approval chain, the ERP, purchase orders or a combination of these. The checks come first and
// write nothing; the taxes follow, then the road chosen by the status, p_WorkFlowFlag and the ERP
// settings. The steps are separate calls, so a late failure does not take back what earlier ones
// stored. p_NumberofPOs is written on success alone and is 0 when no orders were made.
bool Requisition::SubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_WorkFlowFlag,
                            std::int32_t& p_NumberofPOs, const Variant&) {
    return run("SubmitReq", [&] {
        const std::string source = location("SubmitReq");
        const auto config = create<IAppIni>("KxUtility03.AppIni");
        // Created before the first settings read, so that the status read and the "ret" question
        // can travel with it. It has to live on until both have been asked.
        const SubmissionReadsAhead ahead(p_Session, p_ReqID);
        // A settings row that cannot be read ends the submission with the configuration object's
        // error. The public sector row is read only when the integration is on, so an installation
        // without the integration can do without it.
        const bool erp = setting(p_Session, *config, "StartUp", "ERP Req Integration") == "true";
        const bool publicSector = erp && setting(p_Session, *config, "StartUp", "ERP Public Sector") == "y";

        ReqAccess data;
        std::int32_t status = 0, lines = 0;
        utility::DocumentOwner owner;
        if (!data.GetReqStatus(p_Session, p_ReqID, status, lines, owner.userId, owner.borgId))
            utility::raiseFailureOf(data);
        // Whoever submits needs the right to submit over the requisition, also at status 5. The engine
        // hands an approved requisition over with the last decider's session, whose decision the chain
        // checked: it holds the hand-over while it calls here, which no caller's argument can stand for.
        const utility::Refusal noSubmit{11270, "User does not have Requisition Submit privilege.", source};
        // The engine's hand-over replaces this question alone; the requisitioner's own right,
        // asked next, is required on that road too.
        if (!handedOverByEngine(p_Session, p_ReqID, status)) utility::requireOwner(p_Session, {"ret"}, owner, noSubmit);
        // The right to submit is also the requisitioner's, in the requisition's organization. The tax
        // setting read after this question travels with it.
        const ado::ReadAhead taxSetting("AppIni_Sel",
                                        {Variant("Ordavia"), Variant("Taxware"), Variant("TaxwareIntegration")});
        if (!requisitionerMaySubmit(p_Session, owner)) utility::refuse(p_Session, noSubmit);
        // Comes before the status is judged, so an empty template is answered with 11271 and not
        // with 11274.
        if (lines == 0) utility::refuse(p_Session, {11271, "No items found in the requisition.", source});

        // refuse raises, so the refusing cases need no break and do not run into one another. Five
        // statuses go on: incomplete, not submitted, returned, rejected and approved. A status not
        // listed ends in 11277, so a new one has to be added here before it can be submitted.
        switch (status) {
            case db::kReqPersonalTemplate:
            case db::kReqGlobalTemplate:
                utility::refuse(p_Session, {11274, "Cannot process a Global or Personal Template.", source});
            case db::kReqNoStatus:
                utility::refuse(p_Session,
                                {11276, "Cannot process a Requisition as it is in a unknown state.", source});
            case db::kReqAwaitingApproval:
                utility::refuse(
                    p_Session,
                    {11272,
                     "Unable to perform operation.  Requisition is awaiting approval, has already been submitted, or "
                     "is undefined.",
                     source});
            case db::kReqOrdered:
            case db::kReqSubmitted:
                utility::refuse(p_Session, {11273, "Requisition has already been submitted.", source});
            case db::kReqIncomplete:
            case db::kReqNotSubmitted:
            case db::kReqReturned:
            case db::kReqRejected:
            case db::kReqApproved: break;
            default: utility::refuse(p_Session, {11277, "Current status of requisition is undefined.", source});
        }
        // A line stored with a figure below zero (before the rule held) holds the requisition back before anything
        // is written or handed on: no tax step, log entry, chain, ERP hand-over or order.
        if (!data.IsValidLines(p_Session, p_ReqID)) utility::raiseFailureOf(data);

        // The setting's text goes through CBool, which in VB reads "true", "false" and numbers and
        // refuses other text with a type mismatch. A row with some other word therefore ends the
        // submission instead of counting as off.
        if (vb::CBool(Variant(setting(p_Session, *config, "Taxware", "TaxwareIntegration")))) {
            // An approved requisition is past the users' line writes: its taxes alone are written.
            bool taxOverride = true;
            // Both calls read the lines afresh, so from here on Header and Items hold the
            // requisition being submitted.
            if (status == db::kReqApproved) rewriteApprovedTaxes(p_Session, p_ReqID);
            else rewriteAllTaxes(p_Session, p_ReqID, taxOverride);
        }

        // An ERP step that answers False ends the submission; each starts with a clean Error so a
        // refusal without an error of its own is told apart.
        const auto erpStep = [&](auto&& step) {
            ClearError();
            if (!step()) raiseErpRefusal(p_Session);
        };
        // The count of line writes the roads below decide at (the chain, the spending limit), read after
        // submission's own tax writes: the move out of the editable statuses is refused (11328) when a
        // line was written after it. An approved requisition's lines are past writing.
        std::int32_t linesRead = 0;
        // The count has to be read after the tax writes above, because those are line writes as
        // well; read earlier, it would make submission's own writes look like someone else's. For
        // an approved requisition it stays 0.
        if (status != db::kReqApproved && !data.LinesVersion(p_Session, p_ReqID, linesRead))
            utility::raiseFailureOf(data);
        // Passes on the status and line count as they were read, so the move to orders can tell
        // whether the requisition has changed in the meantime.
        const auto toOrders = [&](bool checkLimit, std::int32_t& orders) {
            if (!SubmitReqToPO(p_Session, p_ReqID, checkLimit, orders, status, linesRead))
                utility::raiseFailureOf(*this);
        };
        // The approval chain and the spending limit stand in for each other: with workflow the
        // approvers decide, without it the limit does.
        const bool checkLimit = !p_WorkFlowFlag;
        std::int32_t orders = 0;

        // An approved requisition needs no new chain, so this road ends here. The ERP is told
        // first, and a refusal from it raises before orders are made.
        if (status == db::kReqApproved) {
            if (erp && publicSector) {
                const auto modify = bridge<IHvModRequisition>("HvKxJReq.ModRequisition", p_Session);
                if (!modify->UpdateERPReqStatus(p_ReqID, "A")) raiseErpStatusRefused();
            } else if (erp) {
                erpStep([&] { return erpSubmit(p_Session, p_ReqID, p_WorkFlowFlag, HandOverFrom::Approved); });
            }
            toOrders(checkLimit, orders);
            p_NumberofPOs = orders;
            return true;
        }

        if (status == db::kReqReturned)
            logEntry(p_Session, p_ReqID, 11289, "Submit", 11290, "Problem", 11291, "Requisition re-submitted.");
        std::int16_t approvals = 0;
        // Without workflow the call is skipped and approvals stays 0. With it, the call builds the
        // chain and, when there is at least one step, also moves the requisition to awaiting
        // approval.
        if (p_WorkFlowFlag && !SubmitReqToWorkFlow(p_Session, p_ReqID, approvals, status, linesRead))
            utility::raiseFailureOf(*this);
        // True when nobody has to approve: without workflow, or with workflow and a chain of 0
        // steps. With workflow and 2 steps it is False, and then no orders are made.
        const bool handOver = !p_WorkFlowFlag || approvals == 0;
        // Four roads, of which one is taken. The public sector is tested first because its ERP
        // receives the requisition even while it waits for approval; the others stop at waiting,
        // or go on to orders without or with the ERP.
        if (erp && publicSector) {
            // The ERP takes the requisition from here; orders come only after its approval.
            const bool waiting = approvals != 0;
            const HandOverFrom from = waiting ? HandOverFrom::IntoApproval : HandOverFrom::Editable;
            erpStep([&] {
                // A requisition not submitted before goes to the ERP as new. From the other open
                // statuses it may already be there, so erpReSubmit looks first and changes it or
                // sends it.
                return status == db::kReqNotSubmitted ? erpSubmit(p_Session, p_ReqID, waiting, from)
                                                      : erpReSubmit(p_Session, p_ReqID, waiting, from);
            });
        } else if (!handOver) {
            // Waiting for approval: no orders yet.
        } else if (!erp) {
            toOrders(checkLimit, orders);
        } else {
            // The order matters: the ERP receives the requisition, then the orders are made, and
            // only then are there purchase order numbers to pass on. A failure in the last step
            // leaves the orders made, though the submission answers False.
            erpStep([&] { return erpSubmit(p_Session, p_ReqID, p_WorkFlowFlag, HandOverFrom::Editable); });
            toOrders(checkLimit, orders);
            erpStep([&] { return erpUpdatePONum(p_Session, p_ReqID); });
        }
        p_NumberofPOs = orders;
        return true;
    });
}

// Checks the lines, builds the approval chain and, if somebody has to approve, moves the
// requisition to awaiting approval. With approvalsCount at 0 the status is left alone, and
// SubmitReq carries on towards the orders.
bool Requisition::SubmitReqToWorkFlow(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                      std::int16_t& approvalsCount, std::int32_t statusRead, std::int32_t linesRead) {
    return run("SubmitReqToWorkFlow", [&] {
        if (!IsValidReqToPO(session, reqId)) utility::raiseFailureOf(*this);
        const auto workflow = create<IWorkflow>("KxWF03.Workflow");
        if (!workflow->BuildApprovalProcess(session, reqId, false, approvalsCount)) utility::raiseFailureOf(*workflow);
        if (approvalsCount > 0) {
            ReqAccess data;
            bool changed = false;
            // The move is made from statusRead and not from whatever the status is now. If two
            // submissions both read "not submitted" and the first moves the requisition, the
            // second gets changed False and is refused with 11272. The line count guards in the
            // same way against lines written after it was read.
            if (!data.UpdateStatusFrom(session, reqId, statusRead, db::kReqAwaitingApproval, changed, linesRead))
                utility::raiseFailureOf(data, utility::FailureSource::Empty);
            if (!changed)
                utility::refuse(
                    session,
                    {11272,
                     "Unable to perform operation.  Requisition is awaiting approval, has already been submitted, "
                     "or is undefined.",
                     location("SubmitReqToWorkFlow")});
        }
        return true;
    });
}

bool Requisition::SubmitReqToPO(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, bool checkLimit,
                                std::int32_t& numberOfPOs, std::int32_t statusRead, std::int32_t linesRead) {
    return run("SubmitReqToPO", [&] {
        if (checkLimit) {
            Currency total{}, limit{};
            std::string currency;
            if (!GetSpendingLimit(session, reqId, total, limit, currency)) utility::raiseFailureOf(*this);
            // Both amounts are in the limit's currency, so their scaled whole numbers compare
            // directly. A total equal to the limit passes: 500.00 against 500.00 goes on, 500.01
            // is refused.
            if (total.scaled > limit.scaled) {
                logEntry(session, reqId, 11304, "Submit", 11305, "Problem", 11306,
                         "Requisition exceeds the User's spending limit.");
                ReqAccess data;
                bool changed = false;
                // Sends the requisition back as returned, provided it still has the status read.
                // Neither the result nor changed is looked at, since the refusal below is raised
                // in either case.
                data.UpdateStatusFrom(session, reqId, statusRead, db::kReqReturned, changed);
                utility::refuse(session,
                                {11278, "Requisition exceeds the User's spending limit.", location("SubmitReqToPO")});
            }
        }
        ReqAccess data;
        bool changed = false;
        // Status and line count go along, so that orders are made from the requisition that the
        // checks saw. A False in changed means that it had moved on meanwhile, which is refused
        // and not taken as success with 0 orders.
        if (!data.SubmitToPO(session, reqId, statusRead, linesRead, numberOfPOs, changed))
            utility::raiseFailureOf(data);
        if (!changed)
            utility::refuse(session,
                            {11272,
                             "Unable to perform operation.  Requisition is awaiting approval, has already been "
                             "submitted, or is undefined.",
                             location("SubmitReqToPO")});
        return true;
    });
}

bool Requisition::mayDriveErp(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::string_view member) {
    // Runs under the public member's name, so a refusal is recorded as that member's. The last
    // argument is the value returned on failure, which stops the && chain in the caller.
    return run<Outcome::Untouched>(
        member,
        [&] {
            utility::requireDocument(
                session, utility::documents::kRequisition, reqId, {"ree"},
                {kNoErpPrivilege, "User does not have Requisition Edit privilege.", location(member)});
            return true;
        },
        false);
}

// The state check for hand-overs asked for from outside: the status has to allow one and the lines
// have to be valid. SubmitReq does not come through here, as it has made its own checks by the
// time it calls erpSubmit.
bool Requisition::mayHandOver(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::string_view member) {
    return run<Outcome::Untouched>(
        member,
        [&] {
            ReqAccess data;
            std::int32_t status = 0, lines = 0, requisitioner = 0, borg = 0;
            if (!data.GetReqStatus(session, reqId, status, lines, requisitioner, borg))
                utility::raiseFailureOf(data, utility::FailureSource::Empty);
            if (!db::isHandOverStatus(status, false))
                utility::refuse(session, {db::kReqNotHandedOver, db::kReqNotHandedOverText, location(member)});
            // A line stored below zero (before the rule held) keeps it from the ERP as from submission (11360).
            if (!data.IsValidLines(session, reqId)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
            return true;
        },
        false);
}

// The two doors stand outside erpSubmit on purpose: erpSubmit marks the requisition as returned
// when it fails, and a caller who was merely refused must not change its status. The && keeps the
// order of right, state and hand-over, and the first False ends the call with its reason in Error.
bool Requisition::ERPSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                               bool p_WorkFlowFlag) {
    return mayDriveErp(p_Session, p_RequisitionID, "ERPSubmitReq") &&
           mayHandOver(p_Session, p_RequisitionID, "ERPSubmitReq") &&
           erpSubmit(p_Session, p_RequisitionID, p_WorkFlowFlag, HandOverFrom::Editable);
}

bool Requisition::ERPReSubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                                 bool p_WorkFlowFlag) {
    return mayDriveErp(p_Session, p_RequisitionID, "ERPReSubmitReq") &&
           mayHandOver(p_Session, p_RequisitionID, "ERPReSubmitReq") &&
           erpReSubmit(p_Session, p_RequisitionID, p_WorkFlowFlag, HandOverFrom::Editable);
}

// Asks for the right but not for a hand-over status: this step belongs after the orders have been
// made, when the requisition has left the open statuses.
bool Requisition::ERPUpdatePONum(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) {
    return mayDriveErp(p_Session, p_RequisitionID, "ERPUpdatePONum") && erpUpdatePONum(p_Session, p_RequisitionID);
}

// The status an ERP hand-over leaves the requisition at keeps its approval chain (ReqAccess::
// UpdateHandOverStatus): with the public sector it waits there for its approvers, refused or not. An approved
// requisition keeps its status: set back to 1 or 3 it would leave its approval, and its submission (the last
// approval's, or its requisitioner's again) hands it over anew.
void Requisition::writeHandOverStatus(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                      std::int32_t status, HandOverFrom from) {
    if (from == HandOverFrom::Approved) return;
    ReqAccess data;
    // The last argument is True for a requisition that SubmitReq has just put into its approval
    // chain, and False for one coming from an open status.
    if (!data.UpdateHandOverStatus(session, reqId, status, from == HandOverFrom::IntoApproval))
        utility::raiseFailureOf(data, utility::FailureSource::Empty);
}

// Hands the requisition over to the ERP and writes the status that results. A bridge that answers
// False leaves it as not submitted, while one that raises, or cannot load the requisition, leaves
// it as returned. For an approved requisition neither is written. Callers must have asked the
// privilege question already, since none is asked here.
bool Requisition::erpSubmit(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                            bool p_WorkFlowFlag, HandOverFrom from) {
    const auto writeStatus = [&](std::int32_t status) {
        writeHandOverStatus(p_Session, p_RequisitionID, status, from);
    };
    // Every failure, and a requisition the bridge cannot load, leaves the requisition with a problem.
    const auto problem = [&] { utility::ignoringErrors([&] { writeStatus(db::kReqReturned); }); };
    return run<Outcome::Untouched>(
        "ERPSubmitReq",
        [&] {
            const auto config = create<IAppIni>("KxUtility03.AppIni");
            // Read leniently, so a missing row counts as not being the public sector and does not
            // fail the hand-over.
            const bool publicSector = settingOrEmpty(p_Session, *config, "StartUp", "ERP Public Sector") == "y";
            const auto requisition = bridge<IHvRequisition>("HvKxJReq.Requisition", p_Session);
            if (!requisition->Load(std::to_string(p_RequisitionID))) {
                problem();
                return false;
            }
            // The starting values serve the public sector, where the counts are not asked for: one
            // requisition to send and no orders to transfer.
            std::int16_t reqTransfers = 1, poTransfers = 0;
            std::shared_ptr<IHvPurchaseOrder> orders;
            if (!publicSector) {
                orders = bridge<IHvPurchaseOrder>("HvKxJReq.PurchaseOrder", p_Session);
                reqTransfers = orders->ReqTransferCount(p_RequisitionID);
                poTransfers = orders->POTransferCount(p_RequisitionID);
            }
            bool result = false;
            // The counts say what is still to be handed over. With 0 for the requisition and 2 for
            // orders, the sending is skipped and the answer is that of Transfer. With 0 for both,
            // nothing is done, the result stays False and the requisition is written as not
            // submitted.
            if (reqTransfers > 0 || publicSector) {
                requisition->setPublicSector(Variant(publicSector));
                requisition->setWorkFlowFlag(Variant(p_WorkFlowFlag));
                Variant id(p_RequisitionID);
                result = requisition->Send(id);
                // Confirmed only when the sending succeeded; both have to answer True.
                if (result) result = requisition->Confirm(id);
            }
            // orders is set whenever this is reached, because poTransfers can rise above 0 only in
            // the block that creates it.
            if (poTransfers > 0 && !publicSector) result = orders->Transfer(p_RequisitionID);
            if (!result) {
                writeStatus(db::kReqNotSubmitted);
                return false;
            }
            if (publicSector) writeStatus(db::kReqReturned);
            return true;
        },
        false, problem);
}

bool Requisition::erpReSubmit(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID,
                              bool p_WorkFlowFlag, HandOverFrom from) {
    const auto problem = [&] { writeHandOverStatus(p_Session, p_RequisitionID, db::kReqReturned, from); };
    return run<Outcome::Untouched>(
        "ERPReSubmitReq",
        [&] {
            const auto modify = bridge<IHvModRequisition>("HvKxJReq.ModRequisition", p_Session);
            std::int32_t id = p_RequisitionID;
            // If the ERP already knows the requisition it is changed there; otherwise it is sent
            // as new through erpSubmit, with the same origin, so that the status rules stay the
            // same.
            const bool result = modify->Exists(p_RequisitionID)
                                    ? modify->Modify(id)
                                    : erpSubmit(p_Session, p_RequisitionID, p_WorkFlowFlag, from);
            // Covers a False from erpSubmit too: that call has already written its own status, and
            // returned is written after it. An approved requisition is again left alone, as
            // writeHandOverStatus returns at once for it.
            if (!result) problem();
            return result;
        },
        false, problem);
}

bool Requisition::erpUpdatePONum(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) {
    // Asks no question of its own. The public member asks for "ree" first, and submission has
    // asked for its own rights before it gets here.
    return run<Outcome::Untouched>("ERPUpdatePONum", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        if (!data->SqlExecSp("KxHv_PO_Upd_PONum", {{Variant(p_RequisitionID)}})) utility::raiseFailureOf(*data);
        return true;
    });
}

// Tells the ERP that a requisition is cancelled, and nothing more: the requisition's own status is
// not changed here, which is the task of Cancel. Without the integration or outside the public
// sector there is nothing to tell, and the answer is True.
bool Requisition::ERPCancelReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_RequisitionID) {
    return run<Outcome::Untouched>("ERPCancelReq", [&] {
        utility::requireDocument(
            p_Session, utility::documents::kRequisition, p_RequisitionID, {"ree"},
            {kNoErpPrivilege, "User does not have Requisition Edit privilege.", location("ERPCancelReq")});
        const auto config = create<IAppIni>("KxUtility03.AppIni");
        const bool halvory = setting(p_Session, *config, "StartUp", "ERP Type") == "halvory";
        // The second setting is read only when the ERP type matches, so for other types its row
        // may be missing. The type and the public sector rows are read in every case and must
        // exist.
        const bool integration = halvory && setting(p_Session, *config, "Startup", "ERP Req Integration") == "true";
        const bool publicSector = setting(p_Session, *config, "StartUp", "ERP Public Sector") == "y";
        if (integration && publicSector) {
            const auto modify = bridge<IHvModRequisition>("HvKxJReq.ModRequisition", p_Session);
            if (!modify->UpdateERPReqStatus(p_RequisitionID, "X")) raiseErpStatusRefused();
        }
        return true;
    });
}

bool Requisition::Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                       std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems, std::int32_t& p_NumberofItemsCopied,
                       bool p_TaxOverride, const Variant&) {
    return run("Copy", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"rey"},
                                 {11251, "User does not have Requisition Copy privilege.", location("Copy")});
        // Special-request lines are copied only for a user who may make them; lacking "res" refuses nothing.
        const bool specialRequests = utility::holdsPrivilege(p_Session, {"res"});
        ReqAccess data;
        // Collected in locals first, so the caller's outputs stay untouched when the copy fails. A
        // failure in the tax step comes later: the copy is then stored and the outputs already
        // name it, though the call answers False.
        std::int32_t newId = 0, items = 0, copied = 0;
        if (!data.Copy(p_Session, p_ReqID, p_ReqName, specialRequests, newId, items, copied))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        p_NewReqID = newId;
        p_NumberOfItems = items;
        p_NumberofItemsCopied = copied;
        if (!p_TaxOverride) return true;
        // The copy's lines, with their taxes worked out afresh, written back in one transaction.
        bool taxOverride = true;
        // Reads the new requisition into Header and Items, so afterwards this object holds the
        // copy and not the original.
        rewriteAllTaxes(p_Session, newId, taxOverride);
        return true;
    });
}

bool Requisition::Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("Cancel", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"rel"},
                                 {11250, "User does not have Requisition Cancel privilege.", location("Cancel")});
        ReqAccess data;
        if (!data.Cancel(p_Session, p_ReqID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("Delete", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"red"},
                                 {11252, "User does not have Requisition Delete privilege.", location("Delete")});
        ReqAccess data;
        if (!data.Delete(p_Session, p_ReqID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool Requisition::DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              const Variant& p_LineNumbers, const Variant&) {
    return run("DeleteItems", [&] {
        // Built once, since both ways of asking, about a requisition and about the plain
        // privilege, refuse with the same number and text.
        const utility::Refusal refusal{11253, "User does not have Requisition Delete privilege.",
                                       location("DeleteItems")};
        // No requisition named: the plain question, then the data layer's 11206 before any database call.
        if (p_ReqID > 0) requireLineWrite(p_Session, p_ReqID, {"red"}, refusal);
        else utility::requireHeld(p_Session, {"red"}, refusal);
        ReqAccess data;
        if (!data.DeleteItems(p_Session, p_ReqID, p_LineNumbers))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                     const std::string& p_UserName, const std::string& p_BorgName,
                                                     const std::string& p_SortBy, const std::string& p_StatusList,
                                                     const Variant&) {
    return run("GetList", [&] {
        // A list covers many requisitions, so instead of a question about each one the privilege
        // is turned into a filter: a user id and the organizations whose requisitions may be
        // shown. No filter at all means that "req" is not held, and the call is refused.
        const auto filter = utility::listFilter(p_Session, "req");
        if (!filter) utility::refuse(p_Session, {11259, kNoRequisitionPrivilege, location("GetList")});
        ReqAccess data;
        auto rows =
            data.GetList(p_Session, filter->userId, p_UserName, p_BorgName, p_SortBy, p_StatusList, filter->borgIds);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetReqLog(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, const std::string& p_Category,
                                                       const Variant&) {
    return run("GetReqLog", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11260, kNoRequisitionPrivilege, location("GetReqLog")});
        ReqAccess data;
        auto rows = data.GetReqLog(p_Session, p_ReqID, p_Category);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

bool Requisition::AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant&) {
    return run("AddReqLog", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"ree", "rec"},
                                 {11249, kNoEditOrCreatePrivilege, ""});
        ReqAccess data;
        // Sends the Log object as the caller filled it. Here a failed write is raised, unlike in
        // logEntry, because the entry is the whole purpose of the call.
        if (!data.AddReqLog(p_Session, p_ReqID, log_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

std::shared_ptr<ado::Recordset> Requisition::GetReqPOs(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, const Variant&) {
    return run("GetReqPOs", [&] {
        utility::requireDocument(p_Session, utility::documents::kRequisition, p_ReqID, {"req"},
                                 {11261, kNoRequisitionPrivilege, location("GetReqPOs")});
        ReqAccess data;
        auto rows = data.GetReqPOs(p_Session, p_ReqID);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

bool Requisition::IsAttachment(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_AttachmentFile,
                               bool p_InReq, bool p_InReqItem, bool p_InDoc, bool p_InDocItem, const Variant&) {
    // False can mean that the file was not found or that the question could not be asked; a caller
    // has to look at Error to tell them apart.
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
    // The missing value given with most methods is the default for their last argument, so callers
    // by name may leave it out; the four ERP members have no such argument. Names are bound to
    // members here, so one that is left out, such as ReqCalcTax or SetReqItem, cannot be reached
    // by name through this table.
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
            .method("UpdateItemsPrices", &Requisition::UpdateItemsPrices, {Variant::missing()})
            .method("GetTotals", &Requisition::GetTotals, {Variant::missing()})
            .method("GetSpendingLimit", &Requisition::GetSpendingLimit, {Variant::missing()})
            .method("GetReqStatus", &Requisition::GetReqStatus, {Variant::missing()})
            .method("UpdateStatus", &Requisition::UpdateStatus, {Variant::missing()})
            .method("IsValidReqToPO", &Requisition::IsValidReqToPO, {Variant::missing()})
            .method("ReqToPO", &Requisition::ReqToPO, {Variant::missing()})
            .method("SubmitReq", &Requisition::SubmitReq, {Variant::missing()})
            .method("ERPSubmitReq", &Requisition::ERPSubmitReq)
            .method("ERPReSubmitReq", &Requisition::ERPReSubmitReq)
            .method("ERPUpdatePONum", &Requisition::ERPUpdatePONum)
            .method("ERPCancelReq", &Requisition::ERPCancelReq)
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
