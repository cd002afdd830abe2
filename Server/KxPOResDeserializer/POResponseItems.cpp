/*
 * Keeps the lines in a Collection that does the counting, lookup and removal, and makes each line
 * itself, so a caller fills the record that Add returns after it is already in the list.
 */
#include "Server/KxPOResDeserializer/POResponseItems.h"

#include "Platform/com/SafeArray.h"

namespace kx::poresdeserializer {

std::shared_ptr<POResponseItem> POResponseItems::Add(const std::string& sKey) {
    auto line = std::make_shared<POResponseItem>();
    // An empty key goes on as a missing argument, so lines added without one do not collide with
    // each other over the key "".
    lines_->Add(Variant(line), sKey.empty() ? Variant::missing() : Variant(sKey));
    return line;
}

Variant POResponseItems::NewEnum() const { return Variant(SafeArray::ofVariants(lines_->enumerate())); }

const DispatchTable& POResponseItems::dispatchTable() const {
    static const DispatchTable table = Dispatch<POResponseItems>()
                                           .method("Add", &POResponseItems::Add, {Variant(std::string())})
                                           .get("Item", &POResponseItems::Item)
                                           .get("Count", &POResponseItems::Count)
                                           .method("Remove", &POResponseItems::Remove)
                                           .get("NewEnum", &POResponseItems::NewEnum)
                                           .defaultMember("Item")
                                           .build();
    return table;
}

}  // namespace kx::poresdeserializer
