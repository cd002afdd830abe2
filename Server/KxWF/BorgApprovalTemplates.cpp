/*
 * Loads the approval templates that apply to a requisition into a collection of member objects,
 * and separately hands out the custom approval types as a plain recordset. GetList reads the rows
 * through a data access on the session's database, creates a template object per row, fills it by
 * property name and passes it to Add. The names come from BorgApprovalTemplate::valueNames, so the
 * procedure's rows must carry those columns.
 */
#include "Server/KxWF/BorgApprovalTemplates.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/BorgApprovalTemplate.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;

// The return code GetList sets after a read that succeeded, with or without rows; NoRows tells the
// two apart.
constexpr std::int32_t kListed = 3;

// A column as the member's property write takes it: numbers and flags through the null-safe
// conversions, texts with their leading blanks removed.
Variant columnValue(const std::string& name, const Variant& value) {
    // The names tested here must follow the template's field list: a text column not named would
    // fall through to the number conversion.
    if (name == "ProgID" || name == "URL") return Variant(vb::LTrim(vb::NullToString(value)));
    if (name == "Enabled" || name == "IsParallel" || name == "IsCustom") return Variant(Util::NullToBoolean(value));
    return Variant(Util::NullToLong(value));
}

}  // namespace

BorgApprovalTemplates::BorgApprovalTemplates() : WorkflowCollection("BorgApprovalTemplates") {}

std::shared_ptr<IBorgApprovalTemplate> BorgApprovalTemplates::Item(const Variant& vntIndexKey, const Variant&) const {
    return objectAs<IBorgApprovalTemplate>(member(vntIndexKey));
}

Variant BorgApprovalTemplates::Add(const std::shared_ptr<IBorgApprovalTemplate>& pclsBAT, const std::string& sKey,
                                   const Variant&) {
    return addMember(Variant(pclsBAT), sKey);
}

// Only the first organization's rows become members; they are appended to those already held and
// are not marked clean.
bool BorgApprovalTemplates::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_iReqID,
                                    const Variant&) {
    return run<Outcome::FailureOnly>("GetList", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        const auto rows = data->SqlExecSpRs("BorgApprovalTemplate_Lst_Parnt", {{Variant(p_iReqID)}});
        setSuccess(data->Success());
        // A failed read leaves here, before NoRows, the return code or the members are set from
        // it.
        if (!data->Success()) utility::raiseFailureOf(*data);
        setNoRows(data->NoRows());
        setReturnCode(kListed);
        std::optional<std::int32_t> borg;
        for (auto* rs = rows.get(); rs && !rs->Eof(); rs->MoveNext()) {
            const auto member = create<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
            // The first row is taken because borg is still empty. Later rows are compared with the
            // member added last, so an organization's rows must arrive together: with BorgID 7, 7,
            // 9, 7 two members are added and the last row is not reached.
            if (borg && Util::NullToLong(rs->Collect(Variant("BorgID"))) != *borg) break;
            for (const std::string& name : BorgApprovalTemplate::valueNames()) {
                member->LetProperty(name, columnValue(name, rs->Collect(Variant(name))));
            }
            Add(member, "");
            borg = vb::CLng(member->Property("BorgID"));
        }
        setSuccess(true);
        return true;
    });
}

// The caller owns the recordset as the procedure gave it.
std::shared_ptr<ado::Recordset> BorgApprovalTemplates::GetListCustomRs(const std::string& p_ConnectionString,
                                                                       const Variant&) {
    return run("GetListCustomRs", [&] {
        setSuccess(false);
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        // The database is the caller's choice, so this query needs no session.
        data->setConnString(p_ConnectionString);
        auto rows = data->SqlExecSpRs("ApprovalType_Lst_Cust", {});
        setSuccess(data->Success());
        if (!data->Success()) utility::raiseFailureOf(*data);
        return rows;
    });
}

// Item is the default member, so a late-bound caller can index the collection without naming it.
const DispatchTable& BorgApprovalTemplates::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<BorgApprovalTemplates>()
            .extends(collectionMembers())
            .get("Item", &BorgApprovalTemplates::Item, {Variant::missing()})
            .method("Add", &BorgApprovalTemplates::Add, {Variant::missing()})
            .method("GetList", &BorgApprovalTemplates::GetList, {Variant::missing()})
            .method("GetListCustomRs", &BorgApprovalTemplates::GetListCustomRs, {Variant::missing()})
            .defaultMember("Item")
            .build();
    return table;
}

KX_REGISTER_CLASS("KxWF03.BorgApprovalTemplates", BorgApprovalTemplates);

}  // namespace kx::wf
