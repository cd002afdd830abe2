// Approvers' delegations: one per organization and approver, in force while switched on and within
// its dates.
#include "Database/procedures/Delegations.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

constexpr char kDelegationView[] =
    "SELECT d.BorgID, d.SysUserID, COALESCE(d.DelegateeID, 0) AS DelegateeID, d.DelegateStartDate, "
    "d.DelegateEndDate, d.Enabled, u.Name AS DelegateeName, u.LoginID AS DelegateeLoginID, "
    "u.Email AS DelegateeEmail, CASE WHEN d.Enabled = TRUE AND d.DelegateeID IS NOT NULL "
    "AND d.DelegateStartDate <= ? AND d.DelegateEndDate >= ? THEN TRUE ELSE FALSE END AS IsEffective, "
    "o.Name AS SysUserName "
    "FROM BorgDelegation d LEFT JOIN SysUser u ON u.SysUserID = d.DelegateeID "
    "LEFT JOIN SysUser o ON o.SysUserID = d.SysUserID ";

const std::vector<ado::ColumnType> kViewTypes = {{"DelegateeID", ado::adInteger}, {"IsEffective", ado::adBoolean}};

// "BorgDelegation_Sel": @BorgID organization, @SysUserID approver. The delegation with its delegate's names and
// whether it is in force now.
void delegationSel(ado::ProcedureCall& call) {
    const Variant now(call.now());
    call.returnRows(std::string(kDelegationView) + "WHERE d.BorgID = ? AND d.SysUserID = ?",
                    {now, now, call.arg(0), call.arg(1)}, kViewTypes);
}

// "BorgDelegation_Lst": @SysUserID an approver (0: any), @BorgIdList organization ids ("5, 8, 9"). The delegations of
// those organizations (and of that approver), by organization and approver.
void delegationLst(ado::ProcedureCall& call) {
    const Variant now(call.now());
    const auto borgs = call.idList(1);
    VariantList values{now, now};
    for (const Variant& v : ado::IdList::values(borgs)) values.push_back(v);
    std::string where = "WHERE d.BorgID IN " + ado::IdList::markers(borgs.size()) + " ";
    if (vb::CLng(call.arg(0)) != 0) {
        where += "AND d.SysUserID = ? ";
        values.push_back(call.arg(0));
    }
    call.returnRows(std::string(kDelegationView) + where + "ORDER BY d.BorgID, d.SysUserID", values, kViewTypes);
}

// "BorgDelegation_Ins": @BorgID organization, @SysUserID approver, @DelegateeID delegate (0: none), @DelegateStartDate
// start, @DelegateEndDate end, @Enabled switched on, @WrittenByID the user who saves it (0: not known).
void delegationIns(ado::ProcedureCall& call) {
    call.execute(
        "INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, Enabled, "
        "WrittenByID) VALUES (?, ?, NULLIF(CAST(? AS INTEGER), 0), ?, ?, ?, NULLIF(CAST(? AS INTEGER), 0))",
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5), call.arg(6)});
}

// "BorgDelegation_Del": @BorgID organization, @SysUserID approver.
void delegationDel(ado::ProcedureCall& call) {
    call.execute("DELETE FROM BorgDelegation WHERE BorgID = ? AND SysUserID = ?", {call.arg(0), call.arg(1)});
}

// "BorgDelegation_Sel_ActsFor": @BorgID organization, @SysUserID approver, @ActingUserID user, @RequisitionerID the
// requisitioner of the step's requisition (0: none), @ActsFor out: 1 when the user is the approver or acts for the
// approver through delegations in force now, none of which that requisitioner saved.
void delegationActsFor(ado::ProcedureCall& call) {
    const bool acts =
        actsFor(call, vb::CLng(call.arg(0)), vb::CLng(call.arg(1)), vb::CLng(call.arg(2)), vb::CLng(call.arg(3)));
    call.setOutput(4, Variant(acts ? 1 : 0));
}

const ado::ProcedureParameter kBorg{"@BorgID", ado::adInteger};
const ado::ProcedureParameter kUser{"@SysUserID", ado::adInteger};

}  // namespace

KX_REGISTER_PROCEDURES({
    {"BorgDelegation_Sel", delegationSel, {kBorg, kUser}, "An approver's delegation", ado::ProcedureAccess::Reads},
    {"BorgDelegation_Lst",
     delegationLst,
     {kUser, {"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000}},
     "The delegations of organizations",
     ado::ProcedureAccess::Reads},
    {"BorgDelegation_Ins",
     delegationIns,
     {kBorg,
      kUser,
      {"@DelegateeID", ado::adInteger},
      {"@DelegateStartDate", ado::adDBTimeStamp},
      {"@DelegateEndDate", ado::adDBTimeStamp},
      {"@Enabled", ado::adBoolean},
      {"@WrittenByID", ado::adInteger}},
     "Stores an approver's delegation"},
    {"BorgDelegation_Del", delegationDel, {kBorg, kUser}, "Deletes an approver's delegation"},
    {"BorgDelegation_Sel_ActsFor",
     delegationActsFor,
     {kBorg,
      kUser,
      {"@ActingUserID", ado::adInteger},
      {"@RequisitionerID", ado::adInteger},
      {"@ActsFor", ado::adInteger, ado::adParamInputOutput}},
     "Whether a user acts for an approver",
     ado::ProcedureAccess::Reads},
});

}  // namespace kx::db
