// "ConfigDispatch.ConfigEBODispatch": sets up this computer's dispatcher: its identity (a GUID in
// "Dispatch03.ini" of the Windows directory), the host's tenants it serves (rows of the host database,
// whose connection string the security component gives), and the start and stop of the dispatch
// service through the installation utility.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/ConfigDispatch.h"

namespace kx::configdispatch {

class ConfigEBODispatch : public utility::ClassFrame, public IConfigEBODispatch {
public:
    ConfigEBODispatch();

    std::shared_ptr<ado::Recordset> GetAssigmentEBO() override;
    bool SaveAssigmentEBO(const std::string& lstEBO) override;
    bool RemoveAssigmentEBO(const std::string& lstEBO) override;
    std::string CreateGUID() override;
    bool WriteIniFile(const std::string& strIniFile, const std::string& strSection, const std::string& strKey,
                      const std::string& strValue) override;
    std::string AssignDispatchID() override;
    std::string getHostConnString() override;
    std::int32_t StartDispService(const std::string& svcName) override;
    std::int32_t StopDispService(const std::string& svcName) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Runs one assignment procedure with the dispatcher's id and the list, committed only when it succeeds.
    bool changeAssignment(const char* member, const char* procedure, const std::string& lstEBO);
    std::int32_t controlService(const char* member, const char* function);
    std::string ReadDispatchID();
};

}  // namespace kx::configdispatch
