// "KxSupplier03.ConnectorRecord": the questions the connector stand-in was asked in this process, in
// order ("QueryPriceAvailability 1 5 2 Acme Ltd USD 1", "LineRequest 1 DESK-160 OAK Velmora EA 2" ...),
// so tests and scripts can read what a supplier was asked.
#pragma once
#include <string>
#include <vector>

#include "Platform/com/Object.h"

namespace kx::supplier {

// Adds an entry to the process's record.
void record(std::string entry);

class ConnectorRecord : public Object {
public:
    void Clear();
    std::vector<std::string> entries() const;
    // The record as an array of texts, for scripts.
    Variant Entries() const;

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::supplier
