// "KxAdminBusObj03.BorgUser": the user-preference store the profile page writes a user's bill-to,
// ship-to and cost-centre defaults through, reached by member name. A user changes only his own: the
// one changing (setSysUserID) must be the one changed (setSysUserIDBU).
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class BorgUser : public AdminRecord {
public:
    void assignEboID(std::int32_t value) { setTenant(value); }
    void assignBorgID(std::int32_t value) { borg_ = value; }
    void assignSysUserID(std::int32_t value) { changedBy_ = value; }
    void assignSysUserIDBU(std::int32_t value) { user_ = value; }
    // Loads the stored defaults; 1 when found.
    std::int16_t fetch(std::int32_t BorgID, std::int32_t SysUserID);
    void assignBillToID(std::int32_t value) { billTo_ = value; }
    void assignShipToID(std::int32_t value) { shipTo_ = value; }
    void assignCostCenterID(std::int32_t value) { costCenter_ = value; }
    void update();

    const DispatchTable& dispatchTable() const override;

private:
    std::int32_t borg_ = 0, changedBy_ = 0, user_ = 0, billTo_ = 0, shipTo_ = 0, costCenter_ = 0;
};

}  // namespace kx::adminbusobj
