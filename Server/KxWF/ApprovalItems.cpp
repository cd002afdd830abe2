#include "Server/KxWF/ApprovalItems.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ApprovalItem.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;

constexpr std::int16_t kNoLines = 12020;
constexpr std::int16_t kNoLinesRs = 12021;
constexpr std::int32_t kNoLinesCode = 6;

}  // namespace

ApprovalItems::ApprovalItems() : WorkflowCollection("ApprovalItems") {}

std::shared_ptr<IApprovalItem> ApprovalItems::Item(const Variant& vntIndexKey, const Variant&) const {
    return objectAs<IApprovalItem>(member(vntIndexKey));
}

Variant ApprovalItems::Add(const std::shared_ptr<IApprovalItem>& pclsApprovalItem, const std::string& sKey,
                           const Variant&) {
    return addMember(Variant(pclsApprovalItem), sKey);
}

void ApprovalItems::insertMembers(const std::shared_ptr<IKxSession>& session,
                                  const std::shared_ptr<IMDataAccess>& data) {
    for (std::int32_t i = 1; i <= Count(); ++i) {
        const auto line = Item(Variant(i));
        if (!line->InsertMulti(session, data)) utility::raiseFailureOf(*line);
    }
}

bool ApprovalItems::Insert(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return insertInOwnTransaction<Outcome::Reported>(p_Session,
                                                     [&](const auto& data) { insertMembers(p_Session, data); });
}

bool ApprovalItems::InsertWithinTrans(const std::shared_ptr<IKxSession>& p_Session,
                                      const std::shared_ptr<IMDataAccess>& p_mda, const Variant&) {
    return run("InsertWithinTrans", [&] {
        insertMembers(p_Session, p_mda);
        return true;
    });
}

// Every line of every step of the requisition.
bool ApprovalItems::DeleteWithinTrans(const std::shared_ptr<IMDataAccess>& p_mda, std::int32_t p_lngReqID,
                                      const Variant&) {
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
    setNoRows(false);
    setReturnCode(0);
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto rows = data->SqlExecSpRs("ApprovalItem_Lst", {{Variant(reqId), Variant(seqNum), Variant(short{0})}});
    setSuccess(data->Success());
    if (!data->Success()) utility::raiseFailureOf(*data);
    setNoRows(data->NoRows());
    if (data->NoRows()) {
        setReturnCode(kNoLinesCode);
        raiseMessage(session, noLinesMessage, "No ApprovalItem list found.");
    }
    return rows;
}

// The lines are appended to the members already held. A step without lines leaves Success True.
bool ApprovalItems::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            std::int32_t plngSeqNum, const Variant&) {
    return run<Outcome::Untouched>("GetList", [&] {
        const auto rows = readLines(p_Session, plngReqID, plngSeqNum, kNoLines);
        for (auto& rs = utility::required(rows); !rs.Eof(); rs.MoveNext()) {
            auto line = std::make_shared<ApprovalItem>();
            line->setReqID(Util::NullToLong(rs.Collect(Variant("ReqID"))));
            line->setSeqNum(Util::NullToLong(rs.Collect(Variant("SeqNum"))));
            line->setLineNum(Util::NullToLong(rs.Collect(Variant("LineNum"))));
            Add(line, "");
        }
        return true;
    });
}

std::shared_ptr<ado::Recordset> ApprovalItems::GetListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t plngReqID, std::int32_t plngSeqNum,
                                                         const Variant&) {
    return run<Outcome::FailureOnly>("GetListRs",
                                     [&] { return readLines(p_Session, plngReqID, plngSeqNum, kNoLinesRs); });
}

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
