/*
 * Makes the order header a record whose properties and late-bound members both come from
 * headerFields, so the two lists always hold the same names.
 */
#include "Server/KxPO/POHeader.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxPO/POFields.h"
#include "Server/KxPO/POTitle.h"

namespace kx::po {

POHeader::POHeader() : RecordFrame({"POHeader", std::string(kPOTitle)}, headerFields()) {}

const DispatchTable& POHeader::dispatchTable() const {
    static const DispatchTable table = Dispatch<POHeader>().extends(recordMembers(headerFields())).build();
    return table;
}

KX_REGISTER_CLASS("KxPO03.POHeader", POHeader);

}  // namespace kx::po
