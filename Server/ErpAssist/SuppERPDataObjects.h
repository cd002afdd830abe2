// SuppERPDataObjects: the ERP's table list, one SuppERPDataObject per listed table in the order of the
// schema listing, found by position or by name in any case.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::erpassist {

class SuppERPDataObjects : public IERPDataObjects {
public:
    std::shared_ptr<IERPDataObject> Item(const Variant& p_vIndex) const override;
    std::int16_t Count() const override { return static_cast<std::int16_t>(objects_.size()); }
    // True when the tables were listed; raises 50103 (the failure's number) otherwise, keeping the tables
    // listed before the failure.
    bool Refresh() override;

    const DispatchTable& dispatchTable() const override;
    VariantList enumerate() override;

private:
    void addDataObject(const std::string& table);

    std::vector<std::shared_ptr<IERPDataObject>> objects_;
    std::int16_t commandTimeout_ = 30;
};

}  // namespace kx::erpassist
