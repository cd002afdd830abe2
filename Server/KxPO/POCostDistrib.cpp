/*
 * Holds one cost distribution as named field values and moves it to and from the database through
 * stored procedures that take their values by position. AddNew, Delete and GetData take the order
 * id from the fields, and the last two also the line and distribution numbers, so a caller sets
 * those first; GetList takes its ids as arguments instead. Each of the four asks for a privilege
 * on the order before its procedure runs: "poe" to change, "pop" to read.
 */
#include "Server/KxPO/POCostDistrib.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxPO/POFields.h"
#include "Server/KxPO/POTitle.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::po {
namespace {

const std::string kNoPrivilege = "User does not have PO privilege.";

}  // namespace

POCostDistrib::POCostDistrib() : RecordFrame({"POCostDistrib", std::string(kPOTitle)}, costDistribFields()) {}

// The values follow the order of costDistribFields(), so moving an entry in that list changes
// which procedure parameter a value reaches. POCostDistribs::Save builds its inserts here too.
ParamArray insertValues(IRecord& distribution) {
    ParamArray values;
    for (const auto& spec : costDistribFields()) values.items.push_back(distribution.Property(spec.name));
    return values;
}

void POCostDistrib::require(const std::shared_ptr<IKxSession>& session, const std::string& code, std::int32_t poId,
                            std::int16_t message, const std::string& text, std::string_view member) {
    utility::requireDocument(session, utility::documents::kOrder, poId, {code}, {message, text, location(member)});
}

// Read from the fields at the moment of the call, in the order both the select and the delete
// procedure receive them.
ParamArray POCostDistrib::key() const { return {{field("POID"), field("LineNum"), field("DistribNum")}}; }

bool POCostDistrib::AddNew(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::FailureOnly>(
        "AddNew",
        [&] {
            require(p_Session, "poe", vb::CLng(field("POID")), 10615,
                    "User does not have Purchase Order Edit privilege.", "AddNew");
            // IsValid can end the method with a plain False and no error, so Success has to be
            // down before it is asked; it goes up again only once the insert has succeeded.
            setSuccess(false);
            if (!IsValid(p_Session)) return false;
            const auto data = dataFor(p_Session);
            // The executor answers False on failure; raising it here is what hands the error to
            // run.
            if (!data->SqlExecSp("POCostDistrib_Ins", insertValues(*this))) utility::raiseFailureOf(*data);
            setSuccess(true);
            return true;
        },
        false);
}

bool POCostDistrib::Clear(const Variant&) {
    return run<Outcome::Untouched>("Clear", [&] {
        clearFields();
        return true;
    });
}

// Removing a distribution changes the order's cost split, so it asks the edit privilege, as the
// saves that replace a line's distributions do; the refusal keeps its own message.
bool POCostDistrib::Delete(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return run<Outcome::FailureOnly>(
        "Delete",
        [&] {
            require(p_Session, "poe", vb::CLng(field("POID")), 10616,
                    "User does not have Purchase Order Delete privilege.", "Delete");
            setSuccess(false);
            const auto data = dataFor(p_Session);
            // Has to come before the call it applies to; AddNew leaves this setting as dataFor
            // gives it.
            data->setEnableTransAction(true);
            if (!data->SqlExecSp("POCostDistrib_Del", key())) utility::raiseFailureOf(*data);
            setSuccess(true);
            return true;
        },
        false);
}

bool POCostDistrib::GetData(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    // The privilege check has a run of its own and load follows outside it; a refusal makes the
    // result False and load is not called.
    const bool allowed = run<Outcome::FailureOnly>("GetData", [&] {
        require(p_Session, "pop", vb::CLng(field("POID")), 10617, kNoPrivilege, "GetData");
        return true;
    });
    return allowed && load("GetData", p_Session, "POCostDistrib_Sel", key());
}

std::shared_ptr<ado::Recordset> POCostDistrib::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, std::int32_t p_LineNum, const Variant&) {
    const bool allowed = run<Outcome::FailureOnly>("GetList", [&] {
        require(p_Session, "pop", p_POID, 10618, kNoPrivilege, "GetList");
        return true;
    });
    // A refused caller gets a null pointer, not an empty recordset.
    if (!allowed) return nullptr;
    return list("GetList", p_Session, "POCostDistrib_Lst", {{Variant(p_POID), Variant(p_LineNum)}});
}

bool POCostDistrib::IsValid(const std::shared_ptr<IKxSession>&, const Variant&) { return true; }

// Built once, on the first call. The entries of costDistribFields() come in through recordMembers,
// so only the methods are listed here.
const DispatchTable& POCostDistrib::dispatchTable() const {
    static const DispatchTable table = Dispatch<POCostDistrib>()
                                           .extends(recordMembers(costDistribFields()))
                                           .method("AddNew", &POCostDistrib::AddNew, {Variant::missing()})
                                           .method("Clear", &POCostDistrib::Clear, {Variant::missing()})
                                           .method("Delete", &POCostDistrib::Delete, {Variant::missing()})
                                           .method("GetData", &POCostDistrib::GetData, {Variant::missing()})
                                           .method("GetList", &POCostDistrib::GetList, {Variant::missing()})
                                           .method("IsValid", &POCostDistrib::IsValid, {Variant::missing()})
                                           .build();
    return table;
}

// POCostDistribs::GetList creates its members by this exact name, so the two strings must change
// together.
KX_REGISTER_CLASS("KxPO03.POCostDistrib", POCostDistrib);

}  // namespace kx::po
