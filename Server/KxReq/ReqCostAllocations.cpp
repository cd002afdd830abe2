/*
 * Keeps allocations in an ordered collection, fills it from the database and writes it back.
 * GetList turns each row into a record and appends it; Save deletes the stored rows of the named
 * line, then writes the members one by one. Both require the privilege before any data access, and
 * both go through allocationFields, which keeps columns, properties and procedure values in step.
 */
#include "Server/KxReq/ReqCostAllocations.h"

#include <set>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/ReqCostAllocation.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {
namespace {

const std::string kNoEditOrCreate = "User does not have Requisition Edit or Requisition Create privilege.";

}  // namespace

ReqCostAllocations::ReqCostAllocations()
    : ClassFrame({"ReqCostAllocations", std::string(kReqTitle), ConstructionFailure::Raise}),
      members_(std::make_shared<Collection>()) {}

void ReqCostAllocations::Add(const std::shared_ptr<IReqCostAllocation>& Items, const Variant&) {
    members_->Add(Variant(Items));
}

// Members are added without a key, so only a position can find one. A text is refused with a type
// mismatch even when it looks like a number: 2 passes, "2" does not.
Variant ReqCostAllocations::position(const Variant& vntIndexKey) {
    if (vntIndexKey.valueType() == vtString) raiseVbError(vbErrTypeMismatch);
    return vntIndexKey;
}

std::shared_ptr<IReqCostAllocation> ReqCostAllocations::Item(const Variant& vntIndexKey, const Variant&) const {
    return queryInterface<IReqCostAllocation>(members_->Item(position(vntIndexKey)).rawObject());
}

void ReqCostAllocations::Remove(const Variant& vntIndexKey) { members_->Remove(position(vntIndexKey)); }

void ReqCostAllocations::requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                          utility::PrivilegeCodes codes, std::int16_t message, const std::string& text,
                                          std::string_view member) {
    utility::requireDocument(session, utility::documents::kRequisition, reqId, codes,
                             {message, text, location(member)});
}

bool ReqCostAllocations::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                 std::int32_t plngLineNum, const Variant&) {
    return run<Outcome::Untouched>("GetList", [&] {
        requirePrivilege(p_Session, plngReqID, {"req"}, 11225, "User does not have Requisition privilege.", "GetList");
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        const auto rows = data->SqlExecSpRs("ReqCostAlloc_Sel", {{Variant(plngReqID), Variant(plngLineNum)}});
        // Checked before NoRows so that a failed read is not taken for a line without allocations.
        if (!data->Success()) utility::raiseFailureOf(*data);
        // A line without allocations is a success, and the collection stays as it was.
        if (data->NoRows()) return true;
        // Rows join the members already held: loading a line with 2 rows into a collection of 1
        // leaves 3. If a later row fails to convert, the earlier ones stay added.
        for (; !rows->Eof(); rows->MoveNext()) {
            const auto allocation = create<IReqCostAllocation>("KxReq03.ReqCostAllocation");
            for (const auto& f : allocationFields()) {
                const Variant value = rows->Collect(Variant(f.column));
                // A Null text fails the conversion, as reading it as text does.
                allocation->LetProperty(f.name, f.type == utility::FieldType::Long
                                                    ? Variant(utility::Util::NullToLong(value))
                                                    : Variant(vb::CStr(value)));
            }
            members_->Add(Variant(allocation));
        }
        return true;
    });
}

bool ReqCostAllocations::Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                              std::int32_t plngLineNum, const Variant&) {
    return run<Outcome::Untouched>("Save", [&] {
        // Each allocation is stored under its own requisition: the privilege must cover every one.
        std::set<std::int32_t> requisitions{plngReqID};
        // The set starts with plngReqID because the delete acts on it even when there are no
        // members. With plngReqID 5 and members under 5, 5 and 8, the privilege is asked once for
        // 5 and once for 8. An ID that is no number fails here, before anything is written.
        for (std::int32_t i = 1; i <= Count(); ++i) requisitions.insert(vb::CLng(Item(Variant(i))->Property("ID")));
        for (const std::int32_t reqId : requisitions)
            requirePrivilege(p_Session, reqId, {"ree", "rec"}, 11231, kNoEditOrCreate, "Save");
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        utility::openConnection(*data, utility::required(p_Session).ConnectionString());
        // The delete and the writes share one connection and one transaction, so a failing write
        // also undoes the delete and the line keeps its old allocations.
        utility::inTransaction(*data, [&] {
            // Clears only the line named by the arguments; with no members, Save therefore just
            // empties that line. A member is written under its own ID and LineNumber, whose stored
            // rows are not deleted first if they name another line.
            if (!data->SqlExecSp("ReqCostAlloc_Del", {{Variant(plngReqID), Variant(plngLineNum)}}))
                utility::raiseFailureOf(*data);
            // Drops the delete's two parameters before the same executor is used for the update.
            if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            for (std::int32_t i = 1; i <= Count(); ++i) {
                const auto allocation = Item(Variant(i));
                ParamArray values;
                // Values go by position, so they follow the field table: requisition, line, cost
                // center, then the seven texts.
                for (const auto& f : allocationFields()) values.items.push_back(allocation->Property(f.name));
                if (!data->SqlExecSp("ReqCostAlloc_Upd", values)) utility::raiseFailureOf(*data);
            }
        });
        return true;
    });
}

const DispatchTable& ReqCostAllocations::dispatchTable() const {
    // ID and LineNumber are offered to callers, but GetList and Save work from their arguments and
    // read neither. Item as default member lets a late-bound caller index the collection directly.
    static const DispatchTable table =
        Dispatch<ReqCostAllocations>()
            .get("Count", &ReqCostAllocations::Count)
            .get("DLLName", &ReqCostAllocations::DLLName)
            .objectProp("Error", &ReqCostAllocations::Error, &ReqCostAllocations::setError)
            .prop("ID", &ReqCostAllocations::ID, &ReqCostAllocations::setID)
            .prop("LineNumber", &ReqCostAllocations::LineNumber, &ReqCostAllocations::setLineNumber)
            .method("Add", &ReqCostAllocations::Add, {Variant::missing()})
            .method("GetList", &ReqCostAllocations::GetList, {Variant::missing()})
            .get("Item", &ReqCostAllocations::Item, {Variant::missing()})
            .method("Remove", &ReqCostAllocations::Remove)
            .method("Save", &ReqCostAllocations::Save, {Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqCostAllocations", ReqCostAllocations);

}  // namespace kx::req
