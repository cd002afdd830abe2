// One line of an order response, from the reader to the intake and the processing (by name).
#pragma once
#include "Server/KxPOResDeserializer/ResponseRecord.h"

namespace kx::poresdeserializer {

class POResponseItem : public ResponseRecord {
public:
    POResponseItem();
    static const std::vector<ResponseProperty>& properties();
    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "POResponseItem"; }
};

}  // namespace kx::poresdeserializer
