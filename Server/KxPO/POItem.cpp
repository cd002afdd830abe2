/*
 * Makes an order line a record from itemFields, used for its stored properties and its late-bound
 * members alike, and registers it for creation by name.
 */
#include "Server/KxPO/POItem.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxPO/POFields.h"
#include "Server/KxPO/POTitle.h"

namespace kx::po {

POItem::POItem() : RecordFrame({"POItem", std::string(kPOTitle)}, itemFields()) {}

const DispatchTable& POItem::dispatchTable() const {
    static const DispatchTable table = Dispatch<POItem>().extends(recordMembers(itemFields())).build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.POItem", POItem);

}  // namespace kx::po
