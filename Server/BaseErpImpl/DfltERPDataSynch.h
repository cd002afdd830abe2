// DfltERPDataSynch: applies the data operations an ERP gateway passes in (add, delete, update of a data
// object of ErpAssist03) and reports each outcome to its listener: ObjectReceived for a row applied,
// ERPSynchError with the error for anything else, which also makes the call return False.
#pragma once
#include <cstdint>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::baseerpimpl {

class DfltERPDataSynch : public IERPDataSynch {
public:
    bool DataToERP(std::int32_t& p_nFunction, ObjectPtr& p_oObject) override;
    bool RequestERPData() override { return true; }
    bool DataFromERP(std::int32_t& p_nFunction, ObjectPtr& p_oObject) override;
    void setEvents(Events events) override { events_ = std::move(events); }

    const DispatchTable& dispatchTable() const override;

private:
    void synchError(const std::shared_ptr<IERPError>& error) const;

    Events events_;
};

}  // namespace kx::baseerpimpl
