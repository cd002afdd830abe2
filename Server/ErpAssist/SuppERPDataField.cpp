/*
 * Holds one ERP field and guards the properties that may be set only once. Each guard tests for
 * the unset value, an empty name or -1, before it stores, and raises with the field's name as
 * argument; setting the name first therefore makes later errors readable.
 */
#include "Server/ErpAssist/SuppERPDataField.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::erpassist {

KX_REGISTER_CLASS("ErpAssist03.SuppERPDataField", SuppERPDataField);

namespace {

constexpr std::int32_t kSetAlready = 50101;
constexpr std::int16_t kNotSet = -1;

}  // namespace

void SuppERPDataField::setName(const std::string& p_sName) {
    // The test is on the stored name, so setting an empty name leaves the field unnamed and a real
    // name can still follow.
    if (!name_.empty()) SuppERPError::raise(kSetAlready, "SuppERPDataField!ERPDataField_Name", {Variant(name_)});
    name_ = p_sName;
}

void SuppERPDataField::setDataType(std::int16_t p_nDataType) {
    if (dataType_ != kNotSet)
        SuppERPError::raise(kSetAlready, "SuppERPDataField!ERPDataField_DataType", {Variant(name_)});
    dataType_ = p_nDataType;
}

void SuppERPDataField::setAttributes(std::int16_t p_nAttributes) {
    if (attributes_ != kNotSet)
        SuppERPError::raise(kSetAlready, "SuppERPDataField!ERPDataField_Attributes", {Variant(name_)});
    attributes_ = p_nAttributes;
}

const DispatchTable& SuppERPDataField::dispatchTable() const {
    static const DispatchTable table = [] {
        Dispatch<SuppERPDataField> d;
        // Each property is registered twice, for example as "Name" and as "ERPDataField_Name", so
        // callers can use either form by name.
        for (const std::string prefix : {"", "ERPDataField_"}) {
            d.prop(prefix + "Attributes", &SuppERPDataField::Attributes, &SuppERPDataField::setAttributes)
                .prop(prefix + "Name", &SuppERPDataField::Name, &SuppERPDataField::setName)
                .prop(prefix + "DataType", &SuppERPDataField::DataType, &SuppERPDataField::setDataType)
                .prop(prefix + "Value", &SuppERPDataField::Value, &SuppERPDataField::setValue)
                .prop(prefix + "IsKey", &SuppERPDataField::IsKey, &SuppERPDataField::setIsKey);
        }
        return d.build();
    }();
    return table;
}

}  // namespace kx::erpassist
