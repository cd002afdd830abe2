// DfltERPGIC: the requisition and order gateway of an installation without an ERP: it accepts every
// call without doing anything. It keeps no password: nothing would read it.
#pragma once
#include <cstdint>
#include <string>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::baseerpimpl {

class DfltERPGIC : public IERPGIC {
public:
    bool ValidateRequisition(ObjectPtr&) override { return true; }
    bool GetRequisition(ObjectPtr&) override { return false; }
    bool GetRequisitionStatus(ObjectPtr&) override { return true; }
    bool PutRequisition(ObjectPtr&) override { return false; }
    bool GetPO(ObjectPtr&) override { return true; }
    bool GetPOStatus(ObjectPtr&) override { return true; }
    bool PutPO(ObjectPtr&) override { return true; }
    bool PutRequest(ObjectPtr&, std::string&, Variant&) override { return true; }
    std::string Userid() const override { return userId_; }
    void setUserid(const std::string& p_sUserid) override { userId_ = p_sUserid; }
    bool LoginRequired() const override { return false; }
    void setPassword(const std::string&) override {}
    bool Login() override { return true; }
    bool Logoff() override { return true; }
    std::int32_t Provider() const override { return 0; }
    // ERPGICError is never raised.
    void setEvents(Events) override {}

    const DispatchTable& dispatchTable() const override;

private:
    std::string userId_;
};

}  // namespace kx::baseerpimpl
