/*
 * Keeps one cost distribution in memory as named properties and moves it to and from its stored
 * row through stored procedures. The list from distribFields() ties the pieces together: it
 * defines the record's properties, the parameter order of a write and part of the dispatch table,
 * and the collection class builds its rows from it too. AddNew and Save share write, while Delete
 * and GetData find the row through key(), so ReqID, LineNum and DistribNum must be set before
 * them. GetList takes its ids as arguments and leaves the held properties alone.
 */
#include "Server/KxReq/ReqCostDistrib.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/PrivilegeQuestion.h"

namespace kx::req {
namespace {

const std::string kNoEditOrCreate = "User does not have Requisition Edit or Requisition Create privilege.";
const std::string kNoRequisition = "User does not have Requisition privilege.";

}  // namespace

// Built once on the first call and then shared by reference, so callers may keep references to the
// entries and their names for the life of the program.
const std::vector<utility::FieldSpec>& distribFields() {
    using utility::FieldType;
    static const std::vector<utility::FieldSpec> fields = [] {
        // Position matters as much as name here. SaveCostCenters in the collection fills these
        // first eight values by hand, in this order, and pads the rest with blanks, so moving,
        // inserting or removing an entry in this group means changing that row as well.
        std::vector<utility::FieldSpec> specs = {
            {"ReqID", FieldType::Long},          {"LineNum", FieldType::Long},      {"DistribNum", FieldType::Long},
            {"CostCenterID", FieldType::Long},   {"DistribType", FieldType::Long},  {"DistribQty", FieldType::Double},
            {"DistribAmt", FieldType::Currency}, {"DistribPct", FieldType::Single},
        };
        for (const char* text :
             {"Location",          "Account",         "Product",         "Project",         "StatCode",
              "GLBusUnit",         "AssetID",         "ActivityID",      "Affiliate",       "EntryEvent",
              "FundCode",          "Program",         "Class",           "BudgetPeriod",    "DeptID",
              "BCMStatus",         "AssetMgtID",      "AssetProfileID",  "CapFlag",         "PCBusUnit",
              "ResType",           "ResCat",          "ResSubCat",       "CurrencyCode",    "CustChartField1",
              "CustChartField2",   "CustChartField3", "CustChartField4", "CustChartField5", "Comments",
              "AccountAssignments"})
            specs.emplace_back(text);
        return specs;
    }();
    return fields;
}

ReqCostDistrib::ReqCostDistrib() : RecordFrame({"ReqCostDistrib", std::string(kReqTitle)}, distribFields()) {}

void ReqCostDistrib::requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                                      utility::PrivilegeCodes codes, std::int16_t message, const std::string& text,
                                      std::string_view member) {
    // A refusal is raised, not returned, so the statements after a call to this method run only
    // once the privilege has been granted.
    utility::requireDocument(session, utility::documents::kRequisition, reqId, codes,
                             {message, text, location(member)});
}

// The order is that of the parameters passed to the delete and select procedures. The values come
// from the held properties, so changing one of the three makes Delete and GetData address another
// row.
ParamArray ReqCostDistrib::key() const { return {{field("ReqID"), field("LineNum"), field("DistribNum")}}; }

// Sends the whole record, not just the changed properties. A caller who wants to alter one value
// of a stored row should load it with GetData first, since properties left unset are passed to the
// procedure as they stand.
bool ReqCostDistrib::write(std::string_view member, const std::shared_ptr<IKxSession>& session, std::int16_t message,
                           const std::string& procedure) {
    return run<Outcome::FailureOnly>(member, [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        // Either code is enough, and the same pair serves both inserting and updating. The
        // requisition asked about is the one in the ReqID property, so that must be set before the
        // call.
        requirePrivilege(session, vb::CLng(field("ReqID")), {"ree", "rec"}, message, kNoEditOrCreate, member);
        // Drops the outcome of an earlier call, so that the early return below cannot leave a
        // stale True in Success.
        setSuccess(false);
        if (!IsValid(session)) return false;
        data->setConnString(utility::required(session).ConnectionString());
        ParamArray values;
        // The parameters are collected by walking the field list, which keeps them in step with
        // it: 39 entries give 39 values.
        for (const auto& f : distribFields()) values.items.push_back(field(f.name));
        if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
        setSuccess(true);
        return true;
    });
}

bool ReqCostDistrib::AddNew(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return write("AddNew", p_Session, 11219, "ReqCostDistrib_Ins");
}

bool ReqCostDistrib::Save(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return write("Save", p_Session, 11222, "ReqCostDistrib_Upd");
}

// Removes the stored row only; the properties keep their values afterwards.
bool ReqCostDistrib::Delete(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run("Delete", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        requirePrivilege(p_Session, vb::CLng(field("ReqID")), {"red"}, 11220,
                         "User does not have Requisition Delete privilege.", "Delete");
        data->setConnString(utility::required(p_Session).ConnectionString());
        data->setEnableTransAction(true);
        if (!data->SqlExecSp("ReqCostDistrib_Del", key())) utility::raiseFailureOf(*data);
        return true;
    });
}

bool ReqCostDistrib::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::FailureOnly>("GetData", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        requirePrivilege(p_Session, vb::CLng(field("ReqID")), {"req"}, 11221, kNoRequisition, "GetData");
        data->setConnString(utility::required(p_Session).ConnectionString());
        const auto rows = data->SqlExecSpRs("ReqCostDistrib_Sel", key());
        if (!data->Success()) utility::raiseFailureOf(*data);
        // Set before the row is looked for: a missing row is a successful call that returns False.
        // Callers tell it from a failure by Success, and the properties keep their previous values
        // in that case.
        setSuccess(true);
        if (ado::holdsNoRow(rows)) return false;
        copyRow(*rows);
        return true;
    });
}

// An empty list is returned as a recordset without rows. The collection's GetListRs runs the same
// procedure but raises a message when nothing is found.
std::shared_ptr<ado::Recordset> ReqCostDistrib::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_ReqID, std::int32_t p_LineNum, const Variant&) {
    return run("GetList", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        requirePrivilege(p_Session, p_ReqID, {"req"}, 11223, kNoRequisition, "GetList");
        data->setConnString(utility::required(p_Session).ConnectionString());
        auto rows = data->SqlExecSpRs("ReqCostDistrib_Lst", {{Variant(p_ReqID), Variant(p_LineNum)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        return rows;
    });
}

// Accepts any record. Because write calls it before the procedure, a rule added here would stop
// both AddNew and Save, which would then return False with Success False and no error raised.
bool ReqCostDistrib::IsValid(const std::shared_ptr<IKxSession>&, const Variant&) { return true; }

// Works on the object alone, without a session, a privilege question or a database call.
bool ReqCostDistrib::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        clearFields();
        return true;
    });
}

const DispatchTable& ReqCostDistrib::dispatchTable() const {
    // The trailing missing value lets late-bound callers leave out the custom-data argument.
    static const DispatchTable table = Dispatch<ReqCostDistrib>()
                                           .extends(recordMembers(distribFields()))
                                           .method("AddNew", &ReqCostDistrib::AddNew, {Variant::missing()})
                                           .method("Clear", &ReqCostDistrib::Clear, {Variant::missing()})
                                           .method("Delete", &ReqCostDistrib::Delete, {Variant::missing()})
                                           .method("GetData", &ReqCostDistrib::GetData, {Variant::missing()})
                                           .method("GetList", &ReqCostDistrib::GetList, {Variant::missing()})
                                           .method("IsValid", &ReqCostDistrib::IsValid, {Variant::missing()})
                                           .method("Save", &ReqCostDistrib::Save, {Variant::missing()})
                                           .build();
    return table;
}

// The collection's GetList creates its records by this name, so a change here has to be made there
// too.
KX_REGISTER_CLASS("KxReq03.ReqCostDistrib", ReqCostDistrib);

}  // namespace kx::req
