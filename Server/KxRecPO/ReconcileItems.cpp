/*
 * Holds reconciliation lines in a shared Collection, storing each as a Variant and asking the
 * stored object for IReconcileItem on the way out. ReconcileOrder::readItems adds lines under
 * their line number as text, while its UpdateItems walks them by position.
 */
#include "Server/KxRecPO/ReconcileItems.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxRecPO/RecPOTitle.h"

namespace kx::recpo {

// The error object is made with the collection: a collection that could not report is not made.
ReconcileItems::ReconcileItems()
    : ClassFrame({"ReconcileItems", std::string(kRecPOTitle), ConstructionFailure::Raise}),
      items_(std::make_shared<Collection>()) {}

Variant ReconcileItems::Add(const std::shared_ptr<IReconcileItem>& p_oReconcileItem, const std::string& sKey,
                            const Variant&) {
    // An empty sKey is passed on as a missing argument, so the line goes in without a key and is
    // reached by position.
    items_->Add(Variant(p_oReconcileItem), sKey.empty() ? Variant::missing() : Variant(sKey));
    return Variant();
}

// A number is a position and a text is a key: Item(3) is the third line added, Item("3") the line
// stored under "3".
std::shared_ptr<IReconcileItem> ReconcileItems::Item(const Variant& vntIndexKey, const Variant&) const {
    return queryInterface<IReconcileItem>(items_->Item(vntIndexKey).rawObject());
}

Variant ReconcileItems::NewEnum() const { return Variant(SafeArray::ofVariants(items_->enumerate())); }

const DispatchTable& ReconcileItems::dispatchTable() const {
    // The missing Variant stands in for p_CustomData when a late-bound caller leaves it out.
    static const DispatchTable table = Dispatch<ReconcileItems>()
                                           .get("Count", &ReconcileItems::Count)
                                           .get("DLLName", &ReconcileItems::DLLName)
                                           .objectProp("Error", &ReconcileItems::Error, &ReconcileItems::setError)
                                           .method("Add", &ReconcileItems::Add, {Variant::missing()})
                                           .get("Item", &ReconcileItems::Item, {Variant::missing()})
                                           .get("NewEnum", &ReconcileItems::NewEnum)
                                           .defaultMember("Item")
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxRecPO03.ReconcileItems", ReconcileItems);

}  // namespace kx::recpo
