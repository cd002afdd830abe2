// "KxAdminBusObj03.AdminEbo": a tenant's own settings: its news and its default language and country.
// Dispatch ids of the automation interface beside each member.
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class AdminEbo : public AdminRecord {
public:
    void LoadEbo(std::int32_t EBOID);                                        // 104
    std::string defaultLanguage() const { return text("DefaultLanguage"); }  // 109
    std::string defaultCountry() const { return text("DefaultCountry"); }    // 111
    std::string eboNews() const { return text("EboNews"); }                  // 124

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::adminbusobj
