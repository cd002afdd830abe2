// SuppERPError: the error object of the ERP integration. It carries a number, the class and operation
// that reported it, a text loaded by number from the gateway's message localizer, and the values of the
// text's "&1", "&2" ... places. ERP failures raised to a caller are built from one (raise()).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Outside/ERPImpl02/ERPImpl02.h"
#include "Outside/ErpMsg409/ErpMsg409.h"

namespace kx::erpassist {

class SuppERPError : public IERPError {
public:
    // Creates the localizer "ErpMsg409.Localizer"; 50109 when that gives no localizer.
    SuppERPError();

    std::string ObjectName() const override { return objectName_; }
    void setObjectName(const std::string& value) override { objectName_ = value; }
    std::string ObjectMethod() const override { return objectMethod_; }
    void setObjectMethod(const std::string& value) override { objectMethod_ = value; }
    std::int32_t ErrorNumber() const override { return number_; }
    void setErrorNumber(std::int32_t p_lErrorNumber) override { number_ = p_lErrorNumber; }
    Variant ErrorDescription() const override { return Variant(buildMessage()); }
    void setErrorDescription(const Variant& p_vErrorDescription) override;
    void SetParms(const Variant& p_vMsgParms) override;
    std::string FormattedMessage() const override;

    const DispatchTable& dispatchTable() const override;

    // Raises error `number` with its localized text, the places filled from `parms`, under `source`.
    [[noreturn]] static void raise(std::int32_t number, const std::string& source, const VariantList& parms);

private:
    std::string buildMessage() const;

    std::string objectName_;
    std::string objectMethod_;
    std::int32_t number_ = 0;
    std::string description_;
    std::optional<std::vector<std::string>> parms_;  // none until SetParms
    std::shared_ptr<IErpLocalizer> localizer_;
};

}  // namespace kx::erpassist
