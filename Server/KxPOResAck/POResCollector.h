// "KxPOResAck03.POResCollector": the intake of supplier order responses. The reader hands it each
// response with the order's dispatch reference; it finds the tenant and the order of that reference in
// the dispatcher's log ("DispatchLog_Sel" in the database that the registry value
// "DispatcherDataSource" names to the data-source locator) and has "KxPOResAck03.PurchaseOrderService"
// apply the response. Its Error is cleared at the start of each response, so it tells of that response
// alone; a dispatcher database that cannot be found fails the intake instead of looking the reference
// up in the default database.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPOResAck03.h"
#include "Server/References/KxTraceLog.h"

namespace kx::poresack {

class POResCollector : public utility::ClassFrame, public IPOResCollector {
public:
    POResCollector();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    std::string GetDsnForDispatcher() override;
    std::string GetDispatchIniDsn() override;
    void getLogData(const std::string& p_RefID, std::int32_t& eboid, std::int32_t& poid) override;
    bool SavePOResData(const std::string& pstrRefID, const ObjectPtr& POHeader, const ObjectPtr& PODetails) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "POResCollector"; }

private:
    void trace(const std::string& message);

    bool found_ = false;  // the last getLogData found the reference
    std::shared_ptr<IKxPOTrace> trace_;
};

}  // namespace kx::poresack
