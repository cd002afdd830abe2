// The interface of the dispatcher assignment ConfigDispatch: which tenants of the host this
// computer's dispatch service serves, its identity in "Dispatch03.ini", and the control of the
// service. Created by ProgID ("ConfigDispatch.ConfigEBODispatch").
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/References/KxUtility03.h"

namespace kx {

class IConfigEBODispatch : public virtual IKxFrame, public virtual IKxOutcome {
public:
    // The tenants no other dispatcher serves; nothing, with Success False, when there is none (error
    // 0x800400A7) or the call fails. Gives the dispatcher its identity on first use.
    virtual std::shared_ptr<ado::Recordset> GetAssigmentEBO() = 0;
    // Assigns or gives up the tenants of a list ("1, 4, 7") in one transaction.
    virtual bool SaveAssigmentEBO(const std::string& lstEBO) = 0;
    virtual bool RemoveAssigmentEBO(const std::string& lstEBO) = 0;
    // A new GUID of 36 characters without braces; empty on failure.
    virtual std::string CreateGUID() = 0;
    // Writes one value of an INI file of the Windows directory; False on failure.
    virtual bool WriteIniFile(const std::string& strIniFile, const std::string& strSection, const std::string& strKey,
                              const std::string& strValue) = 0;
    // A new identity written to "Dispatch03.ini"; empty when it could not be made or written.
    virtual std::string AssignDispatchID() = 0;
    // The host database's connection string; raises when it cannot be had.
    virtual std::string getHostConnString() = 0;
    // Start or stop the dispatch service "KxDISPATCH", whatever name is given; -1 on failure.
    virtual std::int32_t StartDispService(const std::string& svcName) = 0;
    virtual std::int32_t StopDispService(const std::string& svcName) = 0;
};
KX_REGISTER_INTERFACE(IConfigEBODispatch);

}  // namespace kx
