// The interfaces of the logging library KxRegLog: the event log under the source "Kx Component" and the
// product's registry settings below "SOFTWARE\Velmora". Its classes are created by ProgID
// ("KxRegLog.KxEventLog", "KxRegLog.KxRegister"), never through the object factory, and carry no Error or
// Success: they answer with statuses. A failure status (E_FAIL, E_OUTOFMEMORY) is raised as that number;
// the success statuses are returned (the event log's 1 written, 0 refused) or kept in LastStatus (the
// registry's error numbers, which callers see as a successful call with the default as result).
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"

namespace kx {

// The event types, categories and event ids callers write with (the trace library adds its own ids).
enum KxEventTypes : std::int16_t {
    Type_Error = 1,
    Type_Warnning = 2,
    Type_Information = 4,
    Type_Audit_Success = 8,
    Type_Audit_Fail = 16,
};
enum KxEventCategory : std::int16_t {
    Cat_Unknown = 1,
    Cat_LocalPo = 2,
    Cat_MarketPo = 3,
    Cat_CheckPo = 4,
    Cat_PoResponse = 5,
};
enum KxEventIDs : std::int32_t {
    ID_String = 257,
    ID_ErrorCode = 258,
    ID_ErrorDescription = 259,
    ID_StartPo = 513,
    ID_PoDispSuccess = 514,
    ID_PoDispError = 515,
    ID_PoReachAt = 516,
};

// The platform's status numbers the logging classes answer with.
inline constexpr std::int32_t kxStatusFail = static_cast<std::int32_t>(0x80004005);         // E_FAIL
inline constexpr std::int32_t kxStatusOutOfMemory = static_cast<std::int32_t>(0x8007000E);  // E_OUTOFMEMORY

class IKxEventLog : public virtual Object {
public:
    virtual std::int32_t ResetEventSource(const std::string& sSource) = 0;
    virtual std::int32_t ReportEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, Variant& msgs,
                                     const std::string& sData) = 0;
    virtual std::int32_t LogEvent(std::int16_t nType, std::int16_t nCategory, std::int32_t nId, const std::string& sMsg,
                                  const std::string& sData) = 0;
    virtual std::int32_t LogErrorCode(std::int16_t nCategory, const std::string& sClassMethod,
                                      std::int32_t nErrorCode) = 0;
    virtual std::int32_t LogErrorDescription(std::int16_t nCategory, const std::string& sClassMethod,
                                             std::int32_t nErrorCode, const std::string& sDescription) = 0;
};

class IKxRegister : public virtual Object {
public:
    virtual bool InCurrentUser() const = 0;
    virtual void setInCurrentUser(bool value) = 0;
    virtual std::string StringValue(const std::string& key, const std::string& name) = 0;
    virtual void setStringValue(const std::string& key, const std::string& name, const Variant& value) = 0;
    virtual std::int32_t IntegerValue(const std::string& key, const std::string& name) = 0;
    virtual void setIntegerValue(const std::string& key, const std::string& name, std::int32_t value) = 0;
    virtual void ClearKey(const std::string& key) = 0;
    virtual void ClearAllKxKey() = 0;
    virtual Variant GetAllKxKeys() = 0;
    virtual Variant GetKeyValues(const std::string& key) = 0;
    virtual std::string GetStringValue(const std::string& key, const std::string& name,
                                       const std::string& defaultValue) = 0;
    virtual std::int32_t GetIntegerValue(const std::string& key, const std::string& name,
                                         std::int32_t defaultValue) = 0;
    // The status of this object's last call: 0, or the registry's error number (2 missing, 234 too long ...).
    virtual std::int32_t LastStatus() const = 0;
};

}  // namespace kx
