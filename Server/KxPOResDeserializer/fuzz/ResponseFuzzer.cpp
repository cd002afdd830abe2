// Feeds arbitrary bytes as supplier order responses to the reader, with the intake replaced by a recorder
// whose records are then read back value by value (as the processing reads them, by member name) and the
// trace by one that keeps its messages for the input only. Any crash, leak, hang or sanitizer report is a
// fault; each one found becomes a row of the reader's tests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Server/References/KxTraceLog.h"
#include "Server/References/KxUtility03.h"
#include "Testing/RecordingCollector.h"
#include "Testing/RecordingTrace.h"

namespace {
using namespace kx;

// Reads what the processing reads of a response: the header's values, every line's values.
void readBack(const ObjectPtr& header, const ObjectPtr& lines) {
    if (!header || !lines) return;
    for (const char* name : {"Status", "SupplierNote", "SupplierReferenceNumber", "CurrencyCode", "OrderError"})
        (void)getProperty(header, name);
    const std::int32_t count = vb::CLng(getProperty(lines, "Count"));
    for (std::int32_t i = 1; i <= count; ++i) {
        const ObjectPtr line = getProperty(lines, "Item", {Variant(i)}).rawObject();
        for (const char* name : {"LineItemNum", "OrderQty", "VarianceQty", "UOMCode", "SupplierUnitPrice", "PriceError",
                                 "AvailabilityError", "SuppplierNote"})
            (void)getProperty(line, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto trace = std::make_shared<test::RecordingTrace>();
    static const auto collector = std::make_shared<test::RecordingCollector>();
    static const auto reader = [] {
        ClassRegistry::instance().add("KxTraceLog.KxPOTrace", [] { return std::static_pointer_cast<Object>(trace); });
        ClassRegistry::instance().add("KxPOResAck03.POResCollector",
                                      [] { return std::static_pointer_cast<Object>(collector); });
        return queryInterface<IPOResDeserializer>(createObject("KxPOResDeserializer03.POResDeserializer"));
    }();
    trace->messages.clear();
    trace->types.clear();
    trace->events.clear();
    collector->header = collector->items = nullptr;
    // The document itself, as the receiving service hands it: a leading "<" keeps the reader off paths.
    reader->Deserialize("<" + std::string(reinterpret_cast<const char*>(data), size), "REF", "", "");
    readBack(collector->header, collector->items);
    return 0;
}
