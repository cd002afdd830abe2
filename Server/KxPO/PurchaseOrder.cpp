/*
 * Holds one order's header, lines and log entry, and carries out the operations on orders. An
 * operation first asks whether the session's privilege covers the order, the requisition or the
 * owner concerned, then passes the work to a new POAccess and turns its failure into an error of
 * its own. GetHeader and GetItems fill the held objects, and UpdateHeader and UpdateItems write
 * from them, so a save needs a read or objects set by the caller beforehand. The methods that
 * return a Recordset leave the held objects alone.
 */
#include "Server/KxPO/PurchaseOrder.h"

#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxPO/POAccess.h"
#include "Server/KxPO/POFields.h"
#include "Server/KxPO/POTitle.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/RecordFrame.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxCom03.h"

namespace kx::po {
namespace {

// Shared by the reads that ask "pop"; the error number and the source tell which method refused.
// IsValidLock has a wording of its own.
const std::string kNoPrivilege = "User does not have Purchase Order privilege.";
const std::string kNoEditPrivilege = "User does not have Purchase Order Edit privilege.";

// An optional filter as text: an omitted one (or Empty, or Null) is empty.
std::string filterText(const Variant& value) { return value.isMissing() ? std::string() : vb::NullToString(value); }

}  // namespace

// The three parts are created by their registered names. An error is kept in Error instead of
// leaving the constructor, so the object exists even when a part is absent: if the lines cannot be
// created, header_ is set while items_ and log_ stay null. That is why later methods test these
// pointers or pass them through required.
PurchaseOrder::PurchaseOrder() : ClassFrame({"PurchaseOrder", std::string(kPOTitle)}) {
    try {
        header_ = create<IPOHeader>("KxPO03.POHeader");
        items_ = create<IPOItems>("KxPO03.POItems");
        log_ = create<IPOLog>("KxPO03.POLog");
    } catch (...) {
        // Has to be called inside the handler, where the exception is still the current one.
        const ComError e = utility::currentError();
        SetError("PurchaseOrder:Class_Initialize", e.number(), e.description(), e.source());
    }
}

// Writes the lines of the collection passed in, not those held in Items, and does not add them
// there. pCostCenterID is handed on by reference, so the data call can change the caller's
// variable.
bool PurchaseOrder::AddItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& pobjPOItems,
                             std::int32_t plngPOID, std::int32_t& pCostCenterID, const Variant&) {
    // The work sits in a lambda so that whatever is raised in it, a refusal or a failure of the
    // data call, ends in one place: run keeps it in this object's Error and the method returns
    // false. GetDetails builds on this when it calls other methods of the class.
    return run("AddItems", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, plngPOID, {"poe"},
                                 {10632, kNoEditPrivilege, location("AddItems")});
        POAccess data;
        // The data object has its own Error, which would vanish with it at the end of the block;
        // raising it here carries it over to this object.
        if (!data.AddItems(p_Session, pobjPOItems, plngPOID, pCostCenterID))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// The create privilege "poc" is asked over the order being copied. The last three references are
// filled by the data call, so they mean something only when the result is true.
bool PurchaseOrder::Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                         const std::string& p_ReqName, std::int32_t& p_NewReqID, std::int32_t& p_TotalItems,
                         std::int32_t& p_ItemsCopied, const Variant&) {
    return run("Copy", [&] {
        auto question = utility::PrivilegeQuestion::ofSession(p_Session);
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poc"},
                                 {10633, "User does not have Purchase Order Create privilege.", location("Copy")});
        // The special-request privilege refuses nothing: it decides whether special-request lines go along.
        const bool specialRequests = question.holds("res");
        POAccess data;
        if (data.Copy(p_Session, p_POID, p_ReqName, specialRequests, p_NewReqID, p_TotalItems, p_ItemsCopied))
            return true;
        // A false has two meanings. If the data call failed, its own error is passed on; if it ran
        // well but had nothing to copy, the caller gets 10611. No return follows because refuse
        // does not come back.
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        utility::refuse(p_Session, {10611, "Unable to retrieve Purchase Order.", ""});
    });
}

bool PurchaseOrder::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("Delete", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pol"},
                                 {10634, "User does not have Purchase Order Delete privilege.", location("Delete")});
        POAccess data;
        // Passes no FailureSource, so the error's source follows the default of raiseFailureOf,
        // unlike the other methods here, which ask for Empty.
        if (!data.Delete(p_Session, p_POID)) utility::raiseFailureOf(data);
        return true;
    });
}

// Like AddItems, works on the caller's collection; the lines held in Items stay as they are, also
// when they have been deleted from the order.
bool PurchaseOrder::DeleteItems(const std::shared_ptr<IKxSession>& p_Session,
                                const std::shared_ptr<IPOItems>& p_POItems, std::int32_t p_POID, const Variant&) {
    return run("DeleteItems", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10635, kNoEditPrivilege, location("DeleteItems")});
        POAccess data;
        if (!data.DeleteItems(p_Session, p_POItems, p_POID))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Reads the header and then the lines into the held objects. There is no way back between the two:
// if the lines fail, the result is false but the header already shows the new order.
bool PurchaseOrder::GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant& p_Lock,
                               std::int32_t plngLineNumber, const Variant&) {
    return run("GetDetails", [&] {
        // GetHeader and GetItems ask the same privilege again under their own numbers. Asking
        // first makes a refusal here carry 10636 rather than the 10638 of GetHeader.
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10636, kNoPrivilege, location("GetDetails")});
        // GetHeader has already put its error into this same object, so it is raised again from
        // *this; without that the outer run would end as a success. The lines are not read after a
        // failed header.
        if (!GetHeader(p_Session, p_POID, vb::CBool(p_Lock)))
            utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        if (!GetItems(p_Session, p_POID, plngLineNumber)) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        return true;
    });
}

// True means that the read went through, not that an order was found or a lock taken. Without a
// row the header keeps what it held before, and a caller that asked for a lock without holding
// "poe" gets the header unlocked; IsValidLock tells whether a lock stands.
bool PurchaseOrder::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, bool p_Lock,
                              const Variant&) {
    return run("GetHeader", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10638, kNoPrivilege, location("GetHeader")});
        // The edit lock keeps every other session from changing the order, so it is a write: only a caller
        // whose "poe" covers the order takes it; a reader reads the header without it.
        const bool lock = p_Lock && utility::coversDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"});
        POAccess data;
        std::shared_ptr<ado::Recordset> row;
        if (!data.GetHeader(p_Session, row, p_POID, lock)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // A header that was still new then keeps a POID of 0, which UpdateHeader refuses with
        // 10641.
        if (!ado::holdsNoRow(row)) utility::copyRowInto(utility::required(header_), *row, headerFields());
        return true;
    });
}

std::shared_ptr<ado::Recordset> PurchaseOrder::GetItemsRS(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_POID, std::int32_t p_LineNumber,
                                                          const Variant&) {
    // Lowered before the run, since the result is a Recordset and cannot itself say whether the
    // call worked: a caller reads Success.
    setSuccess(false);
    return run("GetItemsRS", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10648, kNoPrivilege, location("GetItemsRS")});
        POAccess data;
        auto rows = data.GetItemsRS(p_Session, p_POID, p_LineNumber);
        // Judged by Success and not by the pointer, so an answer without rows is not taken for a
        // failure.
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

// Adds to the held collection without emptying it. Reading a second order into the same object
// leaves the first one's lines in place, and a line number found in both keeps the first order's
// line; a caller that wants only the new lines sets a new collection in Items first.
bool PurchaseOrder::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                             std::int32_t plngLineNumber, const Variant&) {
    return run("GetItems", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10637, kNoPrivilege, location("GetItems")});
        POAccess data;
        std::shared_ptr<ado::Recordset> rows;
        if (!data.GetItems(p_Session, rows, p_POID, plngLineNumber))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // A line whose key Items already holds is dropped: the collection keeps the one it has.
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            // A new object for each row, because the collection keeps the object itself; one
            // object used again would show the last row under every key.
            const auto line = create<IPOItem>("KxPO03.POItem");
            utility::copyRowInto(*line, *rows, itemFields());
            // Taken from the row, not from the filled line, to become the key: line number 30 is
            // stored under "30", so Item("30") finds it wherever it stands.
            const std::int32_t lineNum = utility::Util::NullToLong(rows->Collect(Variant("LineNum")));
            // Add returns normally even when it refuses a key. The loop therefore goes on with the
            // next row, and the refusal is found in the Error of the collection, not in that of
            // this object.
            utility::required(items_).Add(line, std::to_string(lineNum));
        }
        return true;
    });
}

// The name, sort and status arguments may be omitted and become empty text; p_PONum is already a
// text and goes through as it is.
std::shared_ptr<ado::Recordset> PurchaseOrder::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                       const Variant& p_sUserName, const Variant& p_sBorgName,
                                                       const std::string& p_PONum, const Variant& p_sSortBy,
                                                       const Variant& p_sStatusList, const Variant&) {
    return run("GetList", [&] {
        // There is no single order to ask about, so the privilege becomes a restriction on the
        // list: the user ID and organizations that come back go into the query beside the caller's
        // own filters. These filters can thus narrow the list but do not replace the restriction.
        // No filter at all means that "pop" is not held, and the call is refused.
        const auto filter = utility::listFilter(p_Session, "pop");
        if (!filter) utility::refuse(p_Session, {10647, kNoPrivilege, location("GetList")});
        POAccess data;
        auto rows = data.GetList(p_Session, filter->userId, filterText(p_sUserName), filterText(p_sBorgName), p_PONum,
                                 filterText(p_sSortBy), filterText(p_sStatusList), filter->borgIds);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

// An order's log is read under "pop", while writing an entry through POLog.Add takes "poe". The
// category goes to the data call unchanged.
std::shared_ptr<ado::Recordset> PurchaseOrder::GetPOLog(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_POID, const std::string& pstrCategory,
                                                        const Variant&) {
    setSuccess(false);
    return run("GetPOLog", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10645, kNoPrivilege, location("GetPOLog")});
        POAccess data;
        auto rows = data.GetPOLog(p_Session, p_POID, pstrCategory);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> PurchaseOrder::GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_Session,
                                                                   std::int32_t plngReqID, const Variant&) {
    setSuccess(false);
    // The place is spelled out here, with a single colon, instead of being built from the method
    // name by run; the refusal below still takes its source from location.
    return runAt("PurchaseOrder:GetPOsByRequisition", [&] {
        // The question is put over the requisition, the only document known at this point, though
        // the privilege is the one for orders. The orders found are not asked about one by one.
        utility::requireDocument(p_Session, utility::documents::kRequisition, plngReqID, {"pop"},
                                 {10649, kNoPrivilege, location("GetPOsByRequisition")});
        POAccess data;
        auto rows = data.GetPOsByRequisition(p_Session, plngReqID);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

// Returns the status as rows and leaves the held header untouched, so its POStatusID can differ
// from what comes back here.
std::shared_ptr<ado::Recordset> PurchaseOrder::GetStatus(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t p_POID, const Variant&) {
    setSuccess(false);
    return run("GetStatus", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10646, kNoPrivilege, location("GetStatus")});
        POAccess data;
        auto rows = data.GetStatus(p_Session, p_POID);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

// A lock that no longer stands is reported as an error, 10650, with a false result; callers tell
// it from a real failure by that number.
bool PurchaseOrder::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("IsValidLock", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"pop"},
                                 {10651, "User does not have PO privilege.", ""});
        POAccess data;
        if (data.IsValidLock(p_Session, p_POID)) return true;
        // Separates the two kinds of false. A number other than 0 means that the check itself
        // failed and is passed on; 0 means that it ran and found no valid lock.
        if (utility::required(data.Error()).Number() != 0) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        utility::refuse(p_Session, {10650, "The Purchase Order lock is no longer valid.", ""});
    });
}

// Takes no order, so the edit privilege is asked over what ownOf gives for the session instead of
// over a document.
bool PurchaseOrder::Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Reset", [&] {
        utility::requireOwner(p_Session, {"poe"}, utility::ownOf(p_Session),
                              {10639, kNoEditPrivilege, location("Reset")});
        POAccess data;
        if (!data.Reset(p_Session)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool PurchaseOrder::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("UpdateHeader", [&] {
        // The first of two questions with the same number, 10640. This one covers the order as it
        // is stored; the one further down covers the purchaser and organization named in the
        // header. If a caller sets PurchaserID from 12 to 30, "poe" has to reach both the order as
        // it stands and purchaser 30.
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10640, kNoEditPrivilege, location("UpdateHeader")});
        // A header never read (nor given an order) holds nothing of an order to write.
        if (!header_ || vb::CLng(header_->Property("POID")) == 0)
            utility::refuse(p_Session, {10641, "No Purchase Order data to update.", ""});
        // The header names the order's purchaser and organization as well: the order goes where they say only
        // when the same privilege covers it there, so no save moves an order out of the caller's reach.
        utility::requireOwner(p_Session, {"poe"},
                              {vb::CLng(header_->Property("PurchaserID")), vb::CLng(header_->Property("BorgID"))},
                              {10640, kNoEditPrivilege, location("UpdateHeader")});
        POAccess data;
        // The order written is the one given by p_POID, the same that was asked about above; the
        // header's own POID only shows that it holds data.
        if (!data.UpdateHeader(p_Session, header_, p_POID))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool PurchaseOrder::MarkDispatched(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("MarkDispatched", [&] {
        // The same caller as the Sent status's, the dispatcher, asked the same way. The mark only keeps the order
        // from deletion; it may still be cancelled.
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10642, kNoEditPrivilege, location("MarkDispatched")});
        // Goes through its own data call and passes no status, unlike UpdatePOStatus.
        POAccess data;
        if (!data.MarkDispatched(p_Session, p_POID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Shares the number 10642 with MarkDispatched and UpdatePOStatusUnless, so only the source tells
// the three refusals apart.
bool PurchaseOrder::UpdatePOStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                   std::int32_t p_Status, const Variant&) {
    return run("UpdatePOStatus", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10642, kNoEditPrivilege, "PurchaseOrder::UpdatePOstatus"});
        // A caller sends an order out (Sent) or cancels it; every other status is its workflow's to write, which
        // "PO_Upd_Status" refuses before it writes, naming the order's status.
        POAccess data;
        // No status is tested on this side: p_Status goes down as given, and a refusal by the
        // procedure comes back as a failure of the data call.
        if (!data.UpdatePOStatus(p_Session, p_POID, p_Status))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Two conditions have to hold: "poe" over the order, and a hand-over of the supplier status check
// held by the session for this same order. Without the hand-over the call is refused whatever
// p_Status is, even for a status that UpdatePOStatus would accept.
bool PurchaseOrder::UpdatePOStatusUnless(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                         std::int32_t p_Status, std::int32_t p_KeptStatus, const Variant&) {
    return run("UpdatePOStatusUnless", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10642, kNoEditPrivilege, location("UpdatePOStatusUnless")});
        // The supplier order-status check's own writer: the statuses it writes are the supplier's answers.
        if (!utility::EngineHandOver::held(utility::required(p_Session), utility::documents::kSupplierStatusCheck,
                                           p_POID))
            refuseWorkflowStatus(p_Session, p_POID, p_Status);
        // Reached only with the hand-over, because refuseWorkflowStatus ends by raising.
        POAccess data;
        if (!data.UpdatePOStatusUnless(p_Session, p_POID, p_Status, p_KeptStatus))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool PurchaseOrder::UpdateItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return run("UpdateItems", [&] {
        utility::requireDocument(p_Session, utility::documents::kOrder, p_POID, {"poe"},
                                 {10643, kNoEditPrivilege, location("UpdateItems")});
        // Stops only when there is no collection at all, as after a failed construction or when
        // the caller set none. An empty collection passes and is left to the data call.
        if (!items_) utility::refuse(p_Session, {10644, "No Purchase Order item data to update.", ""});
        POAccess data;
        if (!data.UpdateItems(p_Session, items_, p_POID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Ends by raising and changes nothing in the database; the status is read only to name it in the
// message, so the caller sees both what the order has and what was asked for.
void PurchaseOrder::refuseWorkflowStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                         std::int32_t p_Status) {
    POAccess data;
    // Success is not looked at here. The refusal has to go out even if the status cannot be read,
    // and the text then says "none".
    const auto row = data.GetStatus(p_Session, p_POID);
    std::string found = "none";
    if (!ado::holdsNoRow(row))
        found = vb::NullToString(row->Collect(Variant("StatusDesc"))) + " (" +
                std::to_string(utility::Util::NullToLong(row->Collect(Variant("POStatusID")))) + ")";
    // With a row of StatusDesc "Open" and POStatusID 2, and 5 asked for, the two values put into
    // the message are "status Open (2)" and "status 5".
    raiseMessage(p_Session, db::kPOStatusOfWorkflow, db::kPOStatusOfWorkflowText,
                 {{Variant("status " + found), Variant("status " + std::to_string(p_Status))}});
}

// The list after a method gives the defaults of its last parameters for late-bound callers.
// GetList has six, so the session alone is enough; its third is an empty text because p_PONum is a
// string and not a Variant. GetDetails has one, so the lock and the line number must be passed. A
// parameter added to a method needs its default added here as well. POLog has no setter, unlike
// Header and Items.
const DispatchTable& PurchaseOrder::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<PurchaseOrder>()
            .get("DLLName", &PurchaseOrder::DLLName)
            .objectProp("Error", &PurchaseOrder::Error, &PurchaseOrder::setError)
            .objectProp("Header", &PurchaseOrder::Header, &PurchaseOrder::setHeader)
            .objectProp("Items", &PurchaseOrder::Items, &PurchaseOrder::setItems)
            .get("POLog", &PurchaseOrder::POLog)
            .get("Success", &PurchaseOrder::Success)
            .method("AddItems", &PurchaseOrder::AddItems, {Variant::missing()})
            .method("Copy", &PurchaseOrder::Copy, {Variant::missing()})
            .method("Delete", &PurchaseOrder::Delete, {Variant::missing()})
            .method("DeleteItems", &PurchaseOrder::DeleteItems, {Variant::missing()})
            .method("GetDetails", &PurchaseOrder::GetDetails, {Variant::missing()})
            .method("GetHeader", &PurchaseOrder::GetHeader, {Variant::missing()})
            .method("GetItemsRS", &PurchaseOrder::GetItemsRS, {Variant::missing()})
            .method("GetItems", &PurchaseOrder::GetItems, {Variant::missing()})
            .method("GetList", &PurchaseOrder::GetList,
                    {Variant::missing(), Variant::missing(), Variant(std::string()), Variant::missing(),
                     Variant::missing(), Variant::missing()})
            .method("GetPOLog", &PurchaseOrder::GetPOLog, {Variant(std::string()), Variant::missing()})
            .method("GetPOsByRequisition", &PurchaseOrder::GetPOsByRequisition, {Variant::missing()})
            .method("GetStatus", &PurchaseOrder::GetStatus, {Variant::missing()})
            .method("IsValidLock", &PurchaseOrder::IsValidLock, {Variant::missing()})
            .method("MarkDispatched", &PurchaseOrder::MarkDispatched, {Variant::missing()})
            .method("Reset", &PurchaseOrder::Reset, {Variant::missing()})
            .method("UpdateHeader", &PurchaseOrder::UpdateHeader, {Variant::missing()})
            .method("UpdatePOStatus", &PurchaseOrder::UpdatePOStatus, {Variant::missing()})
            .method("UpdatePOStatusUnless", &PurchaseOrder::UpdatePOStatusUnless, {Variant::missing()})
            .method("UpdateItems", &PurchaseOrder::UpdateItems, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.PurchaseOrder", PurchaseOrder);

}  // namespace kx::po
