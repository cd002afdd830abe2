/*
 * Makes the receiving library's enumeration class creatable as "KxRcv03.RcvEnums": the constructor
 * hands its name and title to the base, and a dispatch table, built once on first use, maps the
 * script names to the getters.
 */
#include "Server/KxRcv/RcvEnums.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxRcv/RcvTitle.h"

namespace kx::rcv {

RcvEnums::RcvEnums() : ClassFrame({"RcvEnums", std::string(kRcvTitle)}) {}

const DispatchTable& RcvEnums::dispatchTable() const {
    static const DispatchTable table = Dispatch<RcvEnums>()
                                           .extends(frameMembers())
                                           .get("vlorPurchaseOrder", &RcvEnums::PurchaseOrder)
                                           .get("vlorReceiptItemStatusID", &RcvEnums::ReceiptItemStatusID)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxRcv03.RcvEnums", RcvEnums);

}  // namespace kx::rcv
