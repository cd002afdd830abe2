// The lines of one purchase order in order, each under an optional key, on the shared Collection. Add
// and Remove keep a refusal in Error ("POItems:Add", one colon) and return normally; Item raises the
// collection's own error for a position or key that is not there.
#pragma once
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POItems : public utility::ClassFrame, public IPOItems {
public:
    POItems();

    std::int32_t Count() const override { return items_->Count(); }
    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    void Add(const std::shared_ptr<IPOItem>& pobjPOItem, const std::string& sKey,
             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<IPOItem> Item(const Variant& vntIndexKey,
                                  const Variant& p_CustomData = Variant::missing()) const override;
    void Remove(const Variant& vntIndexKey) override;
    Variant NewEnum() const override;

    VariantList enumerate() override { return items_->enumerate(); }
    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<Collection> items_;
};

}  // namespace kx::po
