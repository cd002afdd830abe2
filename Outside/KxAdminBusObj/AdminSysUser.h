// "KxAdminBusObj03.AdminSysUser": a user's time zone and locale, read by the home page and stored by
// the profile page. A user changes only his own: the one changing (130) must be the one changed (104).
// Dispatch ids of the automation interface beside each member.
#pragma once
#include "Outside/KxAdminBusObj/AdminRecord.h"

namespace kx::adminbusobj {

class AdminSysUser : public AdminRecord {
public:
    void assignEBOID(std::int32_t EBOID) { setTenant(EBOID); }                  // 121
    void LoadSysUser(std::int32_t SysUserID);                                   // 109
    void assignSysUserID(std::int32_t SysUserID) { changed_ = SysUserID; }      // 104
    void assignChangedBy(std::int32_t SysUserID) { changedBy_ = SysUserID; }    // 130
    void assignTimeZoneID(std::int32_t TimeZoneID) { timeZone_ = TimeZoneID; }  // 106
    std::int32_t timeZoneId() const { return number("TimeZoneID"); }            // 119
    void assignLocaleID(std::int32_t LocaleID) { locale_ = LocaleID; }          // 155
    // Stores the time zone and locale set.
    void Save();  // 170

    const DispatchTable& dispatchTable() const override;

private:
    std::int32_t changed_ = 0;
    std::int32_t changedBy_ = 0;
    std::int32_t timeZone_ = 0;
    std::int32_t locale_ = 0;
};

}  // namespace kx::adminbusobj
