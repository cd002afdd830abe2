/*
 * Lists the privileges of users in chosen organizations, with an optional narrowing to one user. A
 * request has two positions, the organization list and the user filter, and both are cut down to
 * the caller's scope before they reach the procedure. With no dates, amounts or computed columns,
 * the class needs neither a window nor a report currency, and it overrides no handOver.
 */
#include "Server/KxReport/AR_PrivByBorg.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Server/KxReport/PrivByBorgLayout.h"

namespace kx::reports {
namespace {

// No Formatted... column: the rows print as they come (the localisation copies them unchanged).
const ReportSpec kSpec{
    "AR_PrivByBorg",
    "Rpt_PrivByBorg",
    "GetPrivByBorgData",
    "GetPrivByBorgData",
    "GeneratePrivByBorgFile",
    {
        {"lblTitle", 11148, "Privileges By Buying Organization/User"},
        {"lblBorg", 11150, "Buying Organization:"},
        {"lblUser", 11151, "User:"},
        {"lblRole", 11152, "Role:"},
        {"lblPrivileges", 11153, "Privileges within scope:"},
        {"lblPrint_Date", 11154, "Print Date:"},
        {"lblPage", 11155, "Page:"},
        {"lblOf", 11156, "of"},
    },
    {},
};

}  // namespace

AR_PrivByBorg::AR_PrivByBorg() : SummaryReport("AR_PrivByBorg", kSpec) {}

std::string AR_PrivByBorg::GeneratePrivByBorgFile(std::string& p_BorgIDList, std::int32_t p_UserID, const Variant&) {
    return generate([&] {
        // Runs before the list is built so that the request holds the completed organization list,
        // which the caller also sees through the reference.
        defaultBorgList(p_BorgIDList);
        return VariantList{Variant(p_BorgIDList), Variant(p_UserID)};
    });
}

std::shared_ptr<ado::Recordset> AR_PrivByBorg::GetPrivByBorgData(std::string& p_BorgIDList, std::int32_t p_UserID,
                                                                 const Variant&) {
    return getData({Variant(p_BorgIDList), Variant(p_UserID)});
}

VariantList AR_PrivByBorg::readableArguments(const VariantList& request, const utility::ListFilter& scope) {
    // Neither value goes on as received: both pass through a helper that takes the scope.
    // Positions stay the same, 0 for organizations and 1 for the user, because nothing is dropped
    // or inserted.
    return {Variant(readableBorgs(vb::CStr(request.at(0)), scope)),
            Variant(readableUser(vb::CLng(request.at(1)), scope))};
}

std::unique_ptr<ReportLayout> AR_PrivByBorg::makeLayout() { return std::make_unique<PrivByBorgLayout>(); }

const DispatchTable& AR_PrivByBorg::dispatchTable() const {
    // Built on the first call and reused. Both methods take the same three defaults, so a caller
    // by name may omit everything.
    static const DispatchTable table = reportMembers<AR_PrivByBorg>()
                                           .method("GeneratePrivByBorgFile", &AR_PrivByBorg::GeneratePrivByBorgFile,
                                                   {Variant(std::string()), Variant(0), Variant::missing()})
                                           .method("GetPrivByBorgData", &AR_PrivByBorg::GetPrivByBorgData,
                                                   {Variant(std::string()), Variant(0), Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReport03.AR_PrivByBorg", AR_PrivByBorg);

}  // namespace kx::reports
