// DfltERPImpl: the root object of the default ERP implementation, which a gateway loads for an
// installation without an ERP of its own ("BaseErpImpl03.DfltERPImpl"). It hands out the table list
// of ErpAssist03, a DfltERPDataSynch whose errors it keeps as the thread's last error, and a DfltERPGIC;
// each is made on first request and kept. No get raises: a failure gives an empty reference, the last
// error and an error entry in the event log.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::baseerpimpl {

class DfltERPImpl : public IERPImpl {
public:
    // Reads the debug setting (DfltERPMain::LoadDebugSetting).
    DfltERPImpl();
    // Drops the table list and clears the thread's last error.
    ~DfltERPImpl() override;

    bool Debug() const override;
    void setDebug(bool p_bDebug) override;
    std::shared_ptr<IERPGIC> GIC() override;
    std::shared_ptr<IERPDataObjects> DataObjects() override;
    std::shared_ptr<IERPDataSynch> DataSynch() override;
    std::shared_ptr<IERPError> LastError() const override;
    void LogMsg(const std::string& p_sMsg) override;
    std::int32_t ImplementationType() const override { return erpDefaultImplementation; }

    const DispatchTable& dispatchTable() const override;

private:
    // Runs a get's body; a failure becomes the last error, logged, and an empty reference.
    template <class T, class Body>
    std::shared_ptr<T> guarded(const char* method, Body&& body);

    std::shared_ptr<IERPDataObjects> dataObjects_;
    std::shared_ptr<IERPDataSynch> dataSynch_;
    std::shared_ptr<IERPGIC> gic_;
};

}  // namespace kx::baseerpimpl
