// Feeds arbitrary bytes as supplier order responses to the reader, with the intake replaced by a
// recorder that reads back every value it is handed (as the processing does, by member name) and a
// trace that writes nothing. Any crash, leak, hang or sanitizer report is a fault; each one found
// becomes a row of the reader's tests.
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

namespace {
using namespace kx;

class QuietTrace : public IKxPOTrace {
public:
    std::int32_t ResetEventSource(const std::string&) override { return 1; }
    std::int32_t ReportEvent(std::int16_t, std::int16_t, std::int32_t, Variant&, const std::string&) override {
        return 1;
    }
    std::int32_t LogEvent(std::int16_t, std::int16_t, std::int32_t, const std::string&, const std::string&) override {
        return 1;
    }
    std::int32_t LogErrorCode(std::int16_t, const std::string&, std::int32_t) override { return 1; }
    std::int32_t LogErrorDescription(std::int16_t, const std::string&, std::int32_t, const std::string&) override {
        return 1;
    }
    std::int32_t StartPOTrace(std::int16_t, const std::string&) override { return 1; }
    std::int32_t POReachAt(std::int16_t, const std::string&, const std::string&) override { return 1; }
    std::int32_t POSendSuccess(std::int16_t, const std::string&) override { return 1; }
    std::int32_t POSendFail(std::int16_t, const std::string&, const std::string&) override { return 1; }
    std::int32_t TraceMessage(std::int16_t, std::int16_t, const std::string&) override { return 1; }
    void SetTraceLevel(std::int16_t) override {}
};

// Reads what the processing reads of a response: the header's values, every line's values.
class RecordingCollector : public virtual Object {
public:
    std::shared_ptr<IKxError> error = createThroughFactory<IKxError>("KxUtility03.KxError");

    bool SavePOResData(const std::string&, const ObjectPtr& header, const ObjectPtr& lines) {
        for (const char* name : {"Status", "SupplierNote", "SupplierReferenceNumber", "CurrencyCode", "OrderError"})
            (void)getProperty(header, name);
        const std::int32_t count = vb::CLng(getProperty(lines, "Count"));
        for (std::int32_t i = 1; i <= count; ++i) {
            const ObjectPtr line = getProperty(lines, "Item", {Variant(i)}).rawObject();
            for (const char* name : {"LineItemNum", "OrderQty", "VarianceQty", "UOMCode", "SupplierUnitPrice",
                                     "PriceError", "AvailabilityError", "SuppplierNote"})
                (void)getProperty(line, name);
        }
        return true;
    }
    std::shared_ptr<IKxError> Error() const { return error; }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<RecordingCollector>()
                                               .method("SavePOResData", &RecordingCollector::SavePOResData)
                                               .get("Error", &RecordingCollector::Error)
                                               .build();
        return table;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto reader = [] {
        ClassRegistry::instance().add("KxTraceLog.KxPOTrace",
                                      [] { return std::static_pointer_cast<Object>(std::make_shared<QuietTrace>()); });
        ClassRegistry::instance().add("KxPOResAck03.POResCollector", [] {
            return std::static_pointer_cast<Object>(std::make_shared<RecordingCollector>());
        });
        return queryInterface<IPOResDeserializer>(createObject("KxPOResDeserializer03.POResDeserializer"));
    }();
    // The document itself, as the receiving service hands it: a leading "<" keeps the reader off paths.
    reader->Deserialize("<" + std::string(reinterpret_cast<const char*>(data), size), "REF", "", "");
    return 0;
}
