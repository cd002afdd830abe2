/*
 * Describes one cost allocation as a table of fields and deletes the allocations stored for a
 * requisition line. The table ties a property name to a column and a type; the record base and the
 * dispatch table are built from it, and ReqCostAllocations loads and saves through it.
 */
#include "Server/KxReq/ReqCostAllocation.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::req {

const std::vector<utility::FieldSpec>& allocationFields() {
    using utility::FieldType;
    using utility::TextRule;
    // The order is a contract: ReqCostAllocations::Save passes the values to ReqCostAlloc_Upd in
    // this sequence. Property and column names may differ, as ID is read from ReqID and LineNumber
    // from LineNum.
    static const std::vector<utility::FieldSpec> fields = {
        {"ID", "ReqID", FieldType::Long},
        {"LineNumber", "LineNum", FieldType::Long},
        {"CostCenterID", "CostCenterID", FieldType::Long},
        {"ProjectID", "ProjectID", FieldType::Text, TextRule::KeepLeading},
        {"PlantID", "PlantID", FieldType::Text, TextRule::KeepLeading},
        {"InternalOrderID", "InternalOrderID", FieldType::Text, TextRule::KeepLeading},
        {"AccountAssignmentID", "AccountAssignmentID", FieldType::Text, TextRule::KeepLeading},
        {"GLAccountID", "GLAccountID", FieldType::Text, TextRule::KeepLeading},
        {"MaterialGroupID", "MaterialGroupID", FieldType::Text, TextRule::KeepLeading},
        {"PurchasingGroupID", "PurchasingGroupID", FieldType::Text, TextRule::KeepLeading},
    };
    return fields;
}

ReqCostAllocation::ReqCostAllocation()
    : RecordFrame({"ReqCostAllocation", std::string(kReqTitle)}, allocationFields()) {}

// Works from its arguments alone; the record's own ID and LineNumber are not consulted. The
// privilege is required before the executor is created, so a refusal touches no data.
bool ReqCostAllocation::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                               std::int32_t plngLineNum, const Variant&) {
    return run<Outcome::Untouched>("Delete", [&] {
        utility::requireDocument(
            p_Session, utility::documents::kRequisition, plngReqID, {"ree", "rec"},
            {11231, "User does not have Requisition Edit or Requisition Create privilege.", location("Delete")});
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        data->setEnableTransAction(true);
        // The executor reports failure by returning False, so it must be raised here or the method
        // would go on to return True.
        if (!data->SqlExecSp("ReqCostAlloc_Del", {{Variant(plngReqID), Variant(plngLineNum)}}))
            utility::raiseFailureOf(*data);
        return true;
    });
}

const DispatchTable& ReqCostAllocation::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReqCostAllocation>()
                                           .extends(recordMembers(allocationFields()))
                                           .set("Error", &ReqCostAllocation::setError)
                                           .method("Delete", &ReqCostAllocation::Delete, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqCostAllocation", ReqCostAllocation);

}  // namespace kx::req
