// The lines of one order response in the order added, each under an optional key. It reports the
// collection's own refusals to its caller: a key already present (457), a position outside 1 to Count
// (9), a key it does not hold (5).
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Collection.h"
#include "Server/KxPOResDeserializer/POResponseItem.h"

namespace kx::poresdeserializer {

class POResponseItems : public virtual Object {
public:
    // A new line with every property unset, appended under sKey (none when empty).
    std::shared_ptr<POResponseItem> Add(const std::string& sKey = "");
    Variant Item(const Variant& vntIndexKey) const { return lines_->Item(vntIndexKey); }
    std::int32_t Count() const { return lines_->Count(); }
    void Remove(const Variant& vntIndexKey) { lines_->Remove(vntIndexKey); }
    Variant NewEnum() const;

    const DispatchTable& dispatchTable() const override;
    VariantList enumerate() override { return lines_->enumerate(); }
    std::string typeName() const override { return "POResponseItems"; }

private:
    std::shared_ptr<Collection> lines_ = std::make_shared<Collection>();
};

}  // namespace kx::poresdeserializer
