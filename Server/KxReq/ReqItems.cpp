/*
 * Keeps the lines of a requisition in a shared Collection and offers them by position, by key or
 * as an array. Changes run inside the frame's error handling, while reads go straight to the
 * collection. The collection is made in the constructor and stays the same object for the life of
 * the list.
 */
#include "Server/KxReq/ReqItems.h"

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxReq/ReqTitle.h"

namespace kx::req {

ReqItems::ReqItems() : ClassFrame({"ReqItems", std::string(kReqTitle)}), items_(std::make_shared<Collection>()) {}

void ReqItems::Add(const std::shared_ptr<IReqItem>& p_ReqItem, const std::string& p_Key) {
    runAt<Outcome::Untouched>("ReqItems:Add", [&] {
        // An empty p_Key is passed as a missing argument, so the line goes in without a key and is
        // reached by position alone.
        const Variant key = p_Key.empty() ? Variant::missing() : Variant(p_Key);
        items_->Add(Variant(p_ReqItem), key);
        return true;
    });
}

std::shared_ptr<IReqItem> ReqItems::Item(const Variant& vntIndexKey) const {
    return queryInterface<IReqItem>(items_->Item(vntIndexKey).rawObject());
}

void ReqItems::Remove(const Variant& vntIndexKey) {
    runAt<Outcome::Untouched>("ReqItems:Remove", [&] {
        items_->Remove(vntIndexKey);
        return true;
    });
}

// The array is built at the time of the call from the lines then held.
Variant ReqItems::NewEnum() const { return Variant(SafeArray::ofVariants(items_->enumerate())); }

const DispatchTable& ReqItems::dispatchTable() const {
    static const DispatchTable table = Dispatch<ReqItems>()
                                           .get("DLLName", &ReqItems::DLLName)
                                           .get("Count", &ReqItems::Count)
                                           .objectProp("Error", &ReqItems::Error, &ReqItems::setError)
                                           .method("Add", &ReqItems::Add)
                                           .get("Item", &ReqItems::Item)
                                           .get("NewEnum", &ReqItems::NewEnum)
                                           .method("Remove", &ReqItems::Remove)
                                           .defaultMember("Item")
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxReq03.ReqItems", ReqItems);

}  // namespace kx::req
