// "KxAdminBusObj03.AdminHost": the host the installation runs, with its news, kept in the
// installation's own database. Dispatch ids of the automation interface beside each member.
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class AdminHost : public AdminRecord {
public:
    // The installation is one host.
    std::int32_t hostId() const { return 1; }                  // 106
    void LoadHost(std::int32_t HostID);                        // 102
    std::string hostNews() const { return text("HostNews"); }  // 112

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::adminbusobj
