// SuppERPDataFields: the field list of one table of the ERP's table list: one SuppERPDataField per
// column in the table's order, key flags from the table's primary key (read once per list through
// "Kx_Select_PK_Fields"). Refresh reads the columns afresh into new field objects.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::erpassist {

class SuppERPDataField;

class SuppERPDataFields : public IERPDataFields {
public:
    std::string msERPDataObject() const override { return table_; }
    void setMsERPDataObject(const std::string& p_sERPDataObject) override { table_ = p_sERPDataObject; }
    std::int16_t Count() const override { return static_cast<std::int16_t>(fields_.size()); }
    std::shared_ptr<IERPDataField> Item(const Variant& p_vIndex) const override;
    // True when the columns were read; raises 50102 (the failure's number, the table) otherwise, keeping
    // the fields read before the failure.
    bool Refresh() override;

    const DispatchTable& dispatchTable() const override;
    // For Each over the fields.
    VariantList enumerate() override;

    // The fields in the table's order.
    const std::vector<std::shared_ptr<SuppERPDataField>>& fields() const { return fields_; }
    // Whether the table has a primary key (known after the first Refresh).
    bool hasKey() const { return keyNames_ && !keyNames_->empty(); }

private:
    void refreshIndexFields();

    std::string table_;
    std::vector<std::shared_ptr<SuppERPDataField>> fields_;
    std::optional<std::vector<std::string>> keyNames_;  // none until the first Refresh
};

}  // namespace kx::erpassist
