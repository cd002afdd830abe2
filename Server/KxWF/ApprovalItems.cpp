/*
 * Holds approval lines in memory and moves them to and from the database as a group. A save asks
 * once per requisition who may write its chain, then hands the lines one by one to a single data
 * object, so they share one transaction. A load asks who may read the chain, fetches the step's
 * rows and either turns them into members or returns the recordset as it is. The variants ending
 * in Asked skip the collection's question for callers that have put it already. NoRows and
 * ReturnCode are reset and set along the way, so a caller can tell an empty step from a refusal or
 * a database failure.
 */
#include "Server/KxWF/ApprovalItems.h"

#include <set>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ApprovalItem.h"
#include "Server/KxWF/ChainAccess.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;

// GetList and GetListRs raise the same text for an empty step; the two message numbers tell which
// of them was called. Both set ReturnCode 6.
constexpr std::int16_t kNoLines = 12020;
constexpr std::int16_t kNoLinesRs = 12021;
constexpr std::int32_t kNoLinesCode = 6;

}  // namespace

ApprovalItems::ApprovalItems() : WorkflowCollection("ApprovalItems") {}

// Positions count from 1, as the loops over Count() below rely on.
std::shared_ptr<IApprovalItem> ApprovalItems::Item(const Variant& vntIndexKey, const Variant&) const {
    return objectAs<IApprovalItem>(member(vntIndexKey));
}

Variant ApprovalItems::Add(const std::shared_ptr<IApprovalItem>& pclsApprovalItem, const std::string& sKey,
                           const Variant&) {
    return addMember(Variant(pclsApprovalItem), sKey);
}

// Each requisition the lines belong to is asked about once, before any line is written; a member of
// another class asks its own question.
void ApprovalItems::insertMembers(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data,
                                  bool asked) {
    std::set<std::int32_t> requisitions;
    // The set drops repeats: lines of requisitions 7, 7 and 9 lead to two questions. With asked
    // true the loop ends at once, the set stays empty and no question is put here.
    for (std::int32_t i = 1; !asked && i <= Count(); ++i) requisitions.insert(Item(Variant(i))->ReqID());
    for (const std::int32_t reqId : requisitions) {
        // Declared inside the loop so that each requisition starts with no owner; one kept from
        // the round before would have the next chain judged by the wrong owner.
        std::optional<ChainOwner> owner;
        if (mayWriteChain(session, reqId, owner)) continue;
        // Set before the raise, because raiseMessage does not return. No line has been written at
        // this point, so a refusal for one requisition stops the lines of all of them.
        setReturnCode(kNotInTheChainCode);
        raiseMessage(session, kNotInTheChain.id, kNotInTheChain.text);
    }
    for (std::int32_t i = 1; i <= Count(); ++i) {
        const auto line = Item(Variant(i));
        // The cast tells the library's own lines from a replacement class. Its own lines skip the
        // question just settled; any other goes through its public InsertMulti, even when asked is
        // true.
        auto* own = dynamic_cast<ApprovalItem*>(line.get());
        const bool inserted = own ? own->insertAsked(session, data) : line->InsertMulti(session, data);
        if (!inserted) utility::raiseFailureOf(*line);
    }
}

// The wrapper supplies the data object, and all lines are written through that one. The work
// reports failure by raising, as the lambda returns nothing.
bool ApprovalItems::Insert(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return insertInOwnTransaction<Outcome::Reported>(p_Session,
                                                     [&](const auto& data) { insertMembers(p_Session, data); });
}

bool ApprovalItems::InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                      const std::shared_ptr<IMDataAccess>& p_mda, const Variant&) {
    return run("InsertWithinTrans", [&] {
        // Clears the code of an earlier call, so that a 14 seen afterwards belongs to this one. A
        // collection without members asks nothing, writes nothing and returns true.
        setReturnCode(0);
        insertMembers(p_Session, p_mda);
        return true;
    });
}

// Leaves ReturnCode as it was, since the refusal that would set it is skipped. The caller must
// have asked about every requisition among the members, not just the first.
bool ApprovalItems::insertAsked(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data) {
    return run("InsertWithinTrans", [&] {
        insertMembers(session, data, true);
        return true;
    });
}

bool insertLinesAsked(IApprovalItems& lines, const std::shared_ptr<IKxSession>& session,
                      const std::shared_ptr<IMDataAccess>& data) {
    if (auto* own = dynamic_cast<ApprovalItems*>(&lines)) return own->insertAsked(session, data);
    return lines.InsertWithinTrans(session, data);
}

// Every line of every step of the requisition.
bool ApprovalItems::DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                                      const Variant&) {
    // There is no session here, so no access question can be asked: the caller has to settle that
    // first. Members held in memory stay; only stored rows go, and they return if the caller rolls
    // back.
    return run("DeleteWithinTrans", [&] {
        auto& data = utility::required(p_mda);
        if (!data.SqlExecSp("ApprovalItem_Del", {{Variant(p_lngReqID), Variant(short{0}), Variant(short{0})}})) {
            utility::raiseFailureOf(data);
        }
        return true;
    });
}

std::shared_ptr<ado::Recordset> ApprovalItems::readLines(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                                         std::int32_t seqNum, std::int16_t noLinesMessage) {
    // Both are reset before the query, so a database failure leaves NoRows false and ReturnCode 0,
    // whereas a step without lines leaves NoRows true and ReturnCode 6.
    setNoRows(false);
    setReturnCode(0);
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto rows = data->SqlExecSpRs("ApprovalItem_Lst", {{Variant(reqId), Variant(seqNum), Variant(short{0})}});
    // Copied before the check for rows, which is how GetList can raise its message for an empty
    // step and still leave Success True.
    setSuccess(data->Success());
    if (!data->Success()) utility::raiseFailureOf(*data);
    setNoRows(data->NoRows());
    if (data->NoRows()) {
        setReturnCode(kNoLinesCode);
        raiseMessage(session, noLinesMessage, "No ApprovalItem list found.");
    }
    return rows;
}

// Which lines a step covers tells of the requisition: its chain's readers' (12159, ReturnCode 16, the
// same for a requisition that does not exist).
void ApprovalItems::requireChainRead(const std::shared_ptr<IKxSession>& session, std::int32_t reqId) {
    if (mayReadFoundChain(session, reqId)) return;
    setReturnCode(kNotTheDeciderCode);
    raiseMessage(session, kNoChainRead.id, kNoChainRead.text);
}

void ApprovalItems::addLines(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    const auto rows = readLines(session, reqId, seqNum, kNoLines);
    // rows keeps the recordset alive while rs, a mere reference, walks it. An empty step does not
    // get this far, as readLines has raised by then.
    for (auto& rs = utility::required(rows); !rs.Eof(); rs.MoveNext()) {
        auto line = std::make_shared<ApprovalItem>();
        line->setReqID(Util::NullToLong(rs.Collect(Variant("ReqID"))));
        line->setSeqNum(Util::NullToLong(rs.Collect(Variant("SeqNum"))));
        line->setLineNum(Util::NullToLong(rs.Collect(Variant("LineNum"))));
        Add(line, "");
    }
}

// The lines are appended to the members already held. A step without lines leaves Success True.
bool ApprovalItems::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngSeqNum, const Variant&) {
    return run<Outcome::Untouched>("GetList", [&] {
        setReturnCode(0);
        requireChainRead(p_Session, plngReqID);
        addLines(p_Session, plngReqID, plngSeqNum);
        return true;
    });
}

// Needs no reset of its own, as readLines does that first. Errors carry the name GetList, like
// those of the public call.
bool ApprovalItems::listAsked(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, std::int32_t seqNum) {
    return run<Outcome::Untouched>("GetList", [&] {
        addLines(session, reqId, seqNum);
        return true;
    });
}

// A replacement class has no way to skip its question, so it is called through GetList and may
// still refuse a user the caller has let through.
bool readLinesAsked(IApprovalItems& lines, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                    std::int32_t seqNum) {
    if (auto* own = dynamic_cast<ApprovalItems*>(&lines)) return own->listAsked(session, reqId, seqNum);
    return lines.GetList(session, reqId, seqNum);
}

std::shared_ptr<ado::Recordset> ApprovalItems::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t plngReqID, std::int32_t plngSeqNum,
                                                         const Variant&) {
    return run<Outcome::FailureOnly>("GetListRs", [&] {
        // Needed although readLines resets it too: the access question comes first and can end the
        // call before readLines runs.
        setReturnCode(0);
        requireChainRead(p_Session, plngReqID);
        return readLines(p_Session, plngReqID, plngSeqNum, kNoLinesRs);
    });
}

// The Asked variants are missing here on purpose of access: a caller by name gets only the members
// that put their question.
const DispatchTable& ApprovalItems::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<ApprovalItems>()
            .extends(collectionMembers())
            .get("Item", &ApprovalItems::Item, {Variant::missing()})
            .method("Add", &ApprovalItems::Add, {Variant::missing()})
            .method("DeleteWithinTrans", &ApprovalItems::DeleteWithinTrans, {Variant::missing()})
            .method("GetList", &ApprovalItems::GetList, {Variant::missing()})
            .method("GetListRs", &ApprovalItems::GetListRs, {Variant::missing()})
            .method("Insert", &ApprovalItems::Insert, {Variant::missing()})
            .method("InsertWithinTrans", &ApprovalItems::InsertWithinTrans, {Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.ApprovalItems", ApprovalItems);

}  // namespace kx::wf
