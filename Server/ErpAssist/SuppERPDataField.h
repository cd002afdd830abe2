// SuppERPDataField: one column of a table in an ERP field list, with the value the gateway sets or a
// read loads. Name, data type and attribute bits are set once; a second value raises 50101.
#pragma once
#include <cstdint>
#include <string>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::erpassist {

class SuppERPDataField : public IERPDataField {
public:
    std::int16_t Attributes() const override { return attributes_; }
    void setAttributes(std::int16_t p_nAttributes) override;
    std::string Name() const override { return name_; }
    void setName(const std::string& p_sName) override;
    std::int16_t DataType() const override { return dataType_; }
    void setDataType(std::int16_t p_nDataType) override;
    Variant Value() const override { return value_; }
    void setValue(const Variant& p_vValue) override { value_ = p_vValue.deref(); }
    bool IsKey() const override { return isKey_; }
    void setIsKey(bool p_bIsKey) override { isKey_ = p_bIsKey; }

    const DispatchTable& dispatchTable() const override;

private:
    std::string name_;
    std::int16_t dataType_ = -1;    // -1: not set
    std::int16_t attributes_ = -1;  // -1: not set
    bool isKey_ = false;
    Variant value_;
};

}  // namespace kx::erpassist
