// A reconciliation's lines in the order added, each under an optional key, on the shared Collection.
// Nothing is caught here: a repeated key (457), a position outside 1 to Count (9) and a key no line has
// (5) raise to the caller, whose own failure path reports them. Lines are never removed.
#pragma once
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxRecPO03.h"

namespace kx::recpo {

class ReconcileItems : public utility::ClassFrame, public IReconcileItems {
public:
    ReconcileItems();

    std::int32_t Count() const override { return items_->Count(); }
    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    Variant Add(const std::shared_ptr<IReconcileItem>& p_oReconcileItem, const std::string& sKey,
                const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<IReconcileItem> Item(const Variant& vntIndexKey,
                                         const Variant& p_CustomData = Variant::missing()) const override;
    Variant NewEnum() const override;

    VariantList enumerate() override { return items_->enumerate(); }
    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<Collection> items_;
};

}  // namespace kx::recpo
