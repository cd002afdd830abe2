// The order-response reader alone: a supplier response of 32,767 lines (the most a response may have),
// every line changing its price, read into the records and handed to a recorder in place of the intake.
// The first read of a process is reported apart: it pays for the memory the later reads reuse.
//
//   build-release/bin/kxporesdeserializer_bench [--runs=5]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Testing/ProductTesting.h"
#include "Testing/RecordingCollector.h"
#include "Testing/RecordingTrace.h"
#include "Testing/ScopedHome.h"

namespace {

using namespace kx;
using namespace kx::test;

constexpr int kLines = 32767;

std::string response() {
    std::string lines;
    lines.reserve(static_cast<std::size_t>(kLines) * 400);
    for (int i = 1; i <= kLines; ++i)
        lines += "<OrderResponseDetail><BaseItemDetail><LineItemNum>" + std::to_string(i) +
                 "</LineItemNum><SupplierPartNum><PartNum><PartID>SP-" + std::to_string(i) +
                 "</PartID></PartNum></SupplierPartNum><Quantity><Qty>4</Qty><UnitOfMeasure><UOM>EA</UOM>"
                 "</UnitOfMeasure></Quantity></BaseItemDetail><SupplierExpectedUnitPrice><Price>"
                 "<UnitPrice Currency=\"USD\">10.20</UnitPrice></Price></SupplierExpectedUnitPrice><PriceErrorInfo>"
                 "<ErrorInfo><CompletionCode>23</CompletionCode></ErrorInfo></PriceErrorInfo></OrderResponseDetail>";
    return "<OrderResponse><OrderResponseHeader><ActionRequestOrNotification>Changed</ActionRequestOrNotification>"
           "<POIssuedDate>20260315T10:30:00</POIssuedDate><OrderReference/><SupplierNote>Bench</SupplierNote>"
           "</OrderResponseHeader><ListOfOrderResponseDetail>" +
           lines + "</ListOfOrderResponseDetail></OrderResponse>";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::stoi(argv[i] + 7);
    ScopedHome home;
    const auto trace = std::make_shared<RecordingTrace>();  // the reader traces five messages a call
    const ScopedClass traceClass = ScopedClass::instance("KxTraceLog.KxPOTrace", trace);
    const ScopedClass collector = ScopedClass::of<RecordingCollector>("KxPOResAck03.POResCollector");
    const std::string document = response();
    std::printf("%d lines, %zu bytes\n%4s %9s\n", kLines, document.size(), "run", "read (s)");
    for (int run = 1; run <= runs; ++run) {
        const auto started = std::chrono::steady_clock::now();
        const auto reader = queryInterface<IPOResDeserializer>(createObject("KxPOResDeserializer03.POResDeserializer"));
        reader->Deserialize(document, "none", "", "");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!trace->events.empty()) throw std::runtime_error(trace->events.back());
        std::printf("%4d %9.3f\n", run, seconds);
        std::fflush(stdout);
    }
    return 0;
}
