// "KxAdminBusObj03.AdminBorg": an organization as the administration pages see it; the facade reads
// its news. Dispatch ids of the automation interface beside each member.
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class AdminBorg : public AdminRecord {
public:
    void assignEBOID(std::int32_t EBOID) { setTenant(EBOID); }  // 117
    void LoadBorg(std::int32_t BorgID);                         // 106
    std::string borgNews() const { return text("BorgNews"); }   // 140

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::adminbusobj
