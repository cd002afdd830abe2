// The order-response reader KxPOResDeserializer03, for the service that receives supplier order
// responses: "KxPOResDeserializer03.POResDeserializer" reads one document and hands it to the intake.
// Its records (POResponseHeader, POResponseItem, POResponseItems) are private to it; the intake and the
// processing read them by member name.
#pragma once
#include <string>

#include "Platform/com/InterfaceRegistry.h"
#include "Platform/com/Object.h"

namespace kx {

class IPOResDeserializer : public virtual Object {
public:
    // Responsexml: the document itself when it begins with "<", else the path of a file below the
    // intake folder. strRefId: the dispatch reference of the order it answers. The last two are not read.
    // Failures are written to the purchase-order trace as one event; nothing is returned.
    virtual void Deserialize(const std::string& Responsexml, const std::string& strRefId,
                             const std::string& pErrorNumber, const std::string& pErrorDesc) = 0;
};
KX_REGISTER_INTERFACE(IPOResDeserializer);

}  // namespace kx
