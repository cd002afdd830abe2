// The three attachment classes that are their kind's entry and nothing more.
#include "Platform/com/ClassRegistry.h"
#include "Server/KxAttach/DocumentAttachment.h"
#include "Server/KxAttach/LineAttachment.h"

namespace kx::attach {

using POAttachment = DocumentAttachment<IPOAttachment, kPOAttachment>;
using ReqItemAttachment = LineAttachment<IReqItemAttachment, kReqItemAttachment>;
using POItemAttachment = LineAttachment<IPOItemAttachment, kPOItemAttachment>;

KX_REGISTER_CLASS("KxAttach03.POAttachment", POAttachment);
KX_REGISTER_CLASS("KxAttach03.ReqItemAttachment", ReqItemAttachment);
KX_REGISTER_CLASS("KxAttach03.POItemAttachment", POItemAttachment);

}  // namespace kx::attach
