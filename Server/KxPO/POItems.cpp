/*
 * Wraps a Collection of order lines for typed and late-bound callers. Add and Remove work inside
 * runAt, which holds back their errors, while Item and NewEnum go straight to the collection.
 */
#include "Server/KxPO/POItems.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxPO/POTitle.h"

namespace kx::po {

POItems::POItems() : ClassFrame({"POItems", std::string(kPOTitle)}), items_(std::make_shared<Collection>()) {}

void POItems::Add(const std::shared_ptr<IPOItem>& pobjPOItem, const std::string& sKey, const Variant&) {
    runAt<Outcome::Untouched>("POItems:Add", [&] {
        // An empty key is passed as an omitted one, so that several lines without a key can stand
        // side by side instead of colliding under the same text.
        const Variant key = sKey.empty() ? Variant::missing() : Variant(sKey);
        items_->Add(Variant(pobjPOItem), key);
        return true;
    });
}

// A text is looked up as a key and a number as a position, so with lines keyed "10" and "20", "20"
// and 2 find the same line.
std::shared_ptr<IPOItem> POItems::Item(const Variant& vntIndexKey, const Variant&) const {
    return queryInterface<IPOItem>(items_->Item(vntIndexKey).rawObject());
}

void POItems::Remove(const Variant& vntIndexKey) {
    runAt<Outcome::Untouched>("POItems:Remove", [&] {
        items_->Remove(vntIndexKey);
        return true;
    });
}

Variant POItems::NewEnum() const { return Variant(SafeArray::ofVariants(items_->enumerate())); }

// Item is the default member, so a late-bound call that names no member reaches it.
const DispatchTable& POItems::dispatchTable() const {
    static const DispatchTable table = Dispatch<POItems>()
                                           .get("Count", &POItems::Count)
                                           .get("DLLName", &POItems::DLLName)
                                           .objectProp("Error", &POItems::Error, &POItems::setError)
                                           .method("Add", &POItems::Add, {Variant::missing()})
                                           .get("Item", &POItems::Item, {Variant::missing()})
                                           .get("NewEnum", &POItems::NewEnum)
                                           .method("Remove", &POItems::Remove)
                                           .defaultMember("Item")
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.POItems", POItems);

}  // namespace kx::po
