/*
 * Carries out the reconciliation operations a client calls. Each one settles the user's privilege
 * before it makes a ReconcileAccess for the database work, then raises whatever failure that
 * object recorded, all inside runAt. The object keeps state between calls: GetHeader fills
 * header_, GetItems and GetItemsWithinTrans append to items_, and UpdateHeader and UpdateItems
 * write back what those two hold, so they must be filled first. The other operations work from
 * their arguments and leave both members alone.
 */
#include "Server/KxRecPO/ReconcileOrder.h"

#include <set>
#include <typeinfo>

#include "Platform/ado/BlockArena.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxRecPO/RecPOTitle.h"
#include "Server/KxRecPO/ReconcileAccess.h"
#include "Server/KxRecPO/ReconcileHeader.h"
#include "Server/KxRecPO/ReconcileItem.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/RecordFrame.h"
#include "Server/KxUtility/RowCopier.h"
#include "Server/KxUtility/Util.h"

namespace kx::recpo {
namespace {

namespace access = utility;

const std::string kNoPrivilege = "User does not have Purchase Order privilege.";
const std::string kNoEditPrivilege = "User does not have Purchase Order Edit privilege.";

// A list filter as text; an omitted one is empty.
std::string filterText(const Variant& value) { return value.isMissing() ? std::string() : vb::CStr(value); }

// Tells an argument left out, or a Variant never given a value, from a real list; UpdateItemsQtys
// uses it to stop before the data layer is called.
bool isEmpty(const Variant& value) { return value.isMissing() || value.isEmpty(); }

}  // namespace

ReconcileOrder::ReconcileOrder() : ClassFrame({"ReconcileOrder", std::string(kRecPOTitle)}) {
    // A failure does not leave the constructor: it is recorded and the object exists all the same.
    // If the header cannot be made, items_ stays null too, which is why later code reaches both
    // members through utility::required.
    try {
        Error();
        // Both parts come from the factory by their registered names, so the class registered
        // there decides what is made.
        header_ = create<IReconcileHeader>("KxRecPO03.ReconcileHeader");
        items_ = create<IReconcileItems>("KxRecPO03.ReconcileItems");
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("ReconcileOrder::Class_Initialize", e.number(), e.description(), e.source());
    }
}

bool ReconcileOrder::Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    // The lambda raises on failure and returns true only at its end; the text given to runAt names
    // the operation.
    return runAt("ReconcileOrder:Accept", [&] {
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"poe"},
                                {10919, kNoEditPrivilege, "ReconcileOrder:Accept"});
        ReconcileAccess data;
        // The data layer answers False and keeps the reason in its Error, so the reason has to be
        // raised from `data` here, before that object goes out of scope.
        if (!data.Accept(p_Session, p_POID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool ReconcileOrder::AddItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                              std::int32_t p_CostCenterID, const std::shared_ptr<IPOItems>& p_Items, const Variant&) {
    return runAt("ReconcileItems::AddItems", [&] {
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"poe"},
                                {10920, kNoEditPrivilege, "ReconcileItems::AddItems"});
        ReconcileAccess data;
        // The Decimal 1 is the shipped quantity for every order line that still has no
        // reconciliation line, not just for those in p_Items.
        if (!data.AddItems(p_Session, p_POID, p_CostCenterID, p_Items, Variant(Decimal::fromInt64(1))))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

// Works on the database alone: a header or lines read earlier stay in this object after the
// reconciliation is removed.
bool ReconcileOrder::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const Variant&) {
    return runAt("ReconcileOrder:Delete", [&] {
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"poe"},
                                {10921, kNoEditPrivilege, "ReconcileOrder:Delete"});
        ReconcileAccess data;
        if (!data.DeleteReconcileOrder(p_Session, p_POID)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool ReconcileOrder::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                               const std::string& p_LockHolderGUId, const Variant&) {
    return runAt("ReconcileItems:GetHeader", [&] {
        // Reading asks for "pop", while the operations that change something ask for "poe".
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"pop"},
                                {10922, kNoPrivilege, "ReconcileItems:GetHeader"});
        ReconcileAccess data;
        std::shared_ptr<ado::Recordset> rows;
        // No row counts as a failure (10903) and is raised here, so the loop below starts with a
        // recordset that has a row. The values then go into the existing header_ object, which is
        // not replaced.
        if (!data.GetHeader(p_Session, rows, p_POID, p_LockHolderGUId))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // Every row from the current one; with several, the last wins.
        for (; !rows->Eof(); rows->MoveNext())
            utility::copyRowInto(utility::required(header_), *rows, recpo::ReconcileHeader::fields());
        return true;
    });
}

bool ReconcileOrder::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                              std::int32_t p_LineNumber, const Variant&) {
    // No executor and joined false: the read does not take part in a caller's transaction.
    return readItems(p_Session, p_POID, p_LineNumber, nullptr, false);
}

bool ReconcileOrder::GetItemsWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                         const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_POID,
                                         std::int32_t p_LineNumber, const Variant&) {
    // joined is true even when p_mda is null. That lets readItems tell a forgotten transaction
    // from a plain read and refuse it, where the null alone would have led to a read outside the
    // transaction.
    return readItems(p_Session, p_POID, p_LineNumber, p_mda, true);
}

bool ReconcileOrder::readItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                               std::int32_t p_LineNumber, const std::shared_ptr<IKxExecutor>& within, bool joined) {
    return runAt("ReconcileItems::GetItems", [&] {
        if (joined) utility::required(within);  // a transaction to read in was asked for: none is error 91
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"pop"},
                                {10923, kNoPrivilege, "ReconcileItems::GetItems"});
        ReconcileAccess data;
        const auto rows = data.GetItems(p_Session, p_POID, p_LineNumber, within);
        // A failed read returns no recordset, so Success must be tested before rows is used.
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        // Appended under the line number; a line already held refuses its key and ends the read. The
        // factory makes the first line; when it answers with this library's own class, the others (up
        // to 32,767) are made directly, together in one arena of huge pages (a line is some 1.6 KB: a
        // long read's fresh memory faulted in page by page cost more than the read).
        utility::RowCopier copier(recpo::ReconcileItem::fields());
        // Stays false until the factory's first line has been examined. With three rows of this
        // library's class, row 1 comes from the factory and rows 2 and 3 from the arena; with
        // another class registered, all three come from the factory.
        bool ownClass = false;
        std::shared_ptr<ado::BlockArena> arena;
        for (; !rows->Eof(); rows->MoveNext()) {
            std::shared_ptr<IReconcileItem> line;
            if (ownClass) {
                // Made at the second row at the earliest, so a read of a single line sets up no
                // arena.
                if (!arena) arena = std::make_shared<ado::BlockArena>();
                // The arena is given twice: through the allocator for the object and its reference
                // count, and as the raw pointer for the property values the line holds.
                line = std::allocate_shared<ReconcileItem>(ado::ArenaAllocator<ReconcileItem>(arena), arena.get());
            } else {
                line = create<IReconcileItem>("KxRecPO03.ReconcileItem");
                const IReconcileItem& made = *line;
                // typeid on a reference to a polymorphic object gives its actual class, and the
                // match is exact: a class derived from ReconcileItem compares unequal and keeps
                // going through the factory.
                ownClass = typeid(made) == typeid(ReconcileItem);
            }
            // Copied before it is added, so a row that fails to copy leaves no half-filled line in
            // items_.
            copier.copy(*rows, *line);
            const std::int32_t number = utility::Util::NullToLong(rows->Collect(Variant("LineNum")));
            utility::required(items_).Add(line, vb::CStr(Variant(number)));
        }
        return true;
    });
}

// Hands the rows to the caller as they are; items_ is not touched, so repeated calls cannot meet a
// repeated key. A p_LineNumber of 0 reads every line.
std::shared_ptr<ado::Recordset> ReconcileOrder::GetItemsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_POID, std::int32_t p_LineNumber,
                                                           const Variant&) {
    return runAt("ReconcileOrder::GetItemsRs", [&] {
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"pop"},
                                {10924, kNoPrivilege, "ReconcileOrder::GetItemsRs"});
        ReconcileAccess data;
        auto rows = data.GetItems(p_Session, p_POID, p_LineNumber);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

std::shared_ptr<ado::Recordset> ReconcileOrder::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                        const Variant& p_UserName, const Variant& p_BorgName,
                                                        const Variant& p_SortBy, const Variant& p_StatusList,
                                                        const Variant&) {
    // Set before runAt, so that Success does not still show the result of an earlier call while
    // this one runs.
    setSuccess(false);
    return runAt("ReconcileOrder::GetList", [&] {
        // The privilege's filter whole: its organizations, and at scope 0 its user's own orders only.
        const auto filter = access::listFilter(p_Session, "pop");
        // No filter means the privilege is not held. The filter is dereferenced below, so this
        // call must not return.
        if (!filter) access::refuse(p_Session, {10907, kNoPrivilege, "ReconcileOrder::GetList"});
        ReconcileAccess data;
        // The texts go as the client gave them, because the data layer doubles the apostrophes in
        // the names: a'b becomes a''b there, and doubling here as well would make it a''''b. A
        // userId of 0 leaves the purchasers unrestricted.
        auto rows = data.GetList(p_Session, filterText(p_UserName), filterText(p_BorgName), filterText(p_SortBy),
                                 filterText(p_StatusList), filter->borgIds, filter->userId);
        if (!data.Success()) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return rows;
    });
}

bool ReconcileOrder::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return runAt("ReconcileItems::UpdateHeader", [&] {
        // The order id is taken from the header that will be written, so the order asked about and
        // the order updated are the same.
        const std::int32_t poId = vb::CLng(utility::required(header_).Property("POID"));
        access::requireDocument(p_Session, access::documents::kOrder, poId, {"poe"},
                                {10909, kNoEditPrivilege, "ReconcileOrder::AddItems"});
        ReconcileAccess data;
        if (!data.UpdateHeader(p_Session, header_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool ReconcileOrder::UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return runAt("ReconcileItems::UpdateItems", [&] {
        // Every order the lines name is asked, before anything is written.
        IReconcileItems& items = utility::required(items_);
        // A set asks once for each order, however many lines name it: lines with POID 7, 7 and 9
        // lead to two questions. If order 9 is refused, the lines of order 7 are not written
        // either.
        std::set<std::int32_t> orders;
        // Positions in the collection run from 1 to Count, both included.
        for (std::int32_t i = 1; i <= items.Count(); ++i)
            orders.insert(vb::CLng(utility::required(items.Item(Variant(i))).Property("POID")));
        const access::Refusal refused{10908, kNoEditPrivilege, "ReconcileOrder::AddItems"};
        // No line, no order: the user must still hold the privilege.
        if (orders.empty()) access::requireOwner(p_Session, {"poe"}, access::ownOf(p_Session), refused);
        for (std::int32_t poId : orders)
            access::requireDocument(p_Session, access::documents::kOrder, poId, {"poe"}, refused);
        ReconcileAccess data;
        // Goes to the data layer in one call, which stores all the lines or none.
        if (!data.UpdateItems(p_Session, items_)) utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

bool ReconcileOrder::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                     const Variant& p_LineNumbers, const Variant& p_ShippedQtys,
                                     const Variant& p_BackOrderQtys, const Variant&) {
    return runAt("ReconcileOrder::UpdateItemsQtys", [&] {
        // Both privilege checks below share this refusal, so the user gets the same message
        // whichever of them fails.
        const access::Refusal refused{10910, kNoEditPrivilege, "ReconcileOrder::UpdateItemsQtys"};
        // The security component's own question first, in its order of calls; then the order's scope.
        if (!utility::holdsPrivilege(p_Session, {"poe"})) access::refuse(p_Session, refused);
        access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"poe"}, refused);
        // Tested after the privilege, so a user without it gets 10910 even when the lists are
        // empty. The back-order list is not tested here; whether the three lists pair is decided
        // in the data layer (10925).
        if (isEmpty(p_LineNumbers) || isEmpty(p_ShippedQtys)) raiseMessage(p_Session, 10911, "No items to save.");
        ReconcileAccess data;
        if (!data.UpdateItemsQtys(p_Session, p_POID, p_LineNumbers, p_ShippedQtys, p_BackOrderQtys, ","))
            utility::raiseFailureOf(data, utility::FailureSource::Empty);
        return true;
    });
}

const DispatchTable& ReconcileOrder::dispatchTable() const {
    // The values in braces stand for trailing arguments a late-bound caller omits, so they must
    // follow the method's signature. For GetItems the 0 means every line; GetList has five, which
    // leaves only the session required.
    static const DispatchTable table =
        Dispatch<ReconcileOrder>()
            .get("DLLName", &ReconcileOrder::DLLName)
            .objectProp("Error", &ReconcileOrder::Error, &ReconcileOrder::setError)
            .get("ReconcileHeader", &ReconcileOrder::ReconcileHeader)
            .get("ReconcileItems", &ReconcileOrder::ReconcileItems)
            .get("Success", &ReconcileOrder::Success)
            .method("Accept", &ReconcileOrder::Accept, {Variant::missing()})
            .method("AddItems", &ReconcileOrder::AddItems, {Variant::missing()})
            .method("Delete", &ReconcileOrder::Delete, {Variant::missing()})
            .method("GetHeader", &ReconcileOrder::GetHeader, {Variant::missing()})
            .method("GetItems", &ReconcileOrder::GetItems, {Variant(0), Variant::missing()})
            .method("GetItemsRs", &ReconcileOrder::GetItemsRs, {Variant(0), Variant::missing()})
            .method("GetItemsWithinTrans", &ReconcileOrder::GetItemsWithinTrans, {Variant(0), Variant::missing()})
            .method(
                "GetList", &ReconcileOrder::GetList,
                {Variant::missing(), Variant::missing(), Variant::missing(), Variant::missing(), Variant::missing()})
            .method("UpdateHeader", &ReconcileOrder::UpdateHeader, {Variant::missing()})
            .method("UpdateItems", &ReconcileOrder::UpdateItems, {Variant::missing()})
            .method("UpdateItemsQtys", &ReconcileOrder::UpdateItemsQtys, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxRecPO03.ReconcileOrder", ReconcileOrder);

}  // namespace kx::recpo
