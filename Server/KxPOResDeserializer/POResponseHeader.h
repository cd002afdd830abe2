// One order response's header values, from the reader to the intake and the processing (by name).
#pragma once
#include "Server/KxPOResDeserializer/ResponseRecord.h"

namespace kx::poresdeserializer {

class POResponseHeader : public ResponseRecord {
public:
    POResponseHeader();
    static const std::vector<ResponseProperty>& properties();
    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "POResponseHeader"; }
};

}  // namespace kx::poresdeserializer
