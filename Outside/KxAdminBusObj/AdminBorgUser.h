// "KxAdminBusObj03.AdminBorgUser": a user in an organization: his bill-to, ship-to and cost-centre
// defaults and his spending and approval limits. Dispatch ids of the automation interface beside each
// member.
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class AdminBorgUser : public AdminRecord {
public:
    void assignEBOID(std::int32_t EBOID) { setTenant(EBOID); }            // 111
    void LoadBorgUser(std::int32_t BorgID, std::int32_t SysUserID);       // 105
    std::int32_t costCenterId() const { return number("CostCenterID"); }  // 131
    std::int32_t billToId() const { return number("BillToID"); }          // 136
    double spendingLimit() const { return amount("SpendingLimit"); }      // 147
    double approvalLimit() const { return amount("ApprovalLimit"); }      // 148
    std::int32_t shipToId() const { return number("ShipToID"); }          // 149

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::adminbusobj
