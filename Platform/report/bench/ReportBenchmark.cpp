// The toy report (two group levels, a parts sub-report per order) over enough orders for about
// 2,000 pages: each case lays it out and exports it, and reports pages per second.
//
//   build-release/bin/kxreport_bench [--regions=40]    (about 50 pages a region)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Platform/report/DataControl.h"
#include "Platform/report/PdfExport.h"
#include "Platform/report/RtfExport.h"
#include "Platform/report/tests/ToyReport.h"

namespace {

using namespace kx::report;
using namespace kx::report::test;

int regions = 40;  // --regions
constexpr int kCustomers = 25;
constexpr int kOrdersPerCustomer = 23;

std::unique_ptr<ToyReport> bigReport() {
    auto report = std::make_unique<ToyReport>();
    report->parts.clear();
    std::vector<Order> orders;
    int id = 0;
    for (int r = 0; r < regions; ++r)
        for (int c = 0; c < kCustomers; ++c)
            for (int o = 0; o < kOrdersPerCustomer; ++o) {
                ++id;
                orders.push_back({"Region " + std::to_string(r), "Customer " + std::to_string(c),
                                  "Item " + std::to_string(id), o + 1, 1.25 * o, id});
                report->parts[id] = {"Part A of " + std::to_string(id), "Part B of " + std::to_string(id)};
            }
    report->dataControl("dcToy").recordset = ordersRecordset(orders);
    return report;
}

void exportReport(benchmark::State& state, ExportFilter& filter) {
    filter.fileName = std::filesystem::temp_directory_path() / ("kxreport_bench_" + std::to_string(::getpid()));
    std::size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto report = bigReport();
        state.ResumeTiming();
        report->Run();
        report->Export(filter);
        pages += report->pageCount();
        state.counters["pages"] = static_cast<double>(report->pageCount());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    std::filesystem::remove(filter.fileName);
}

void BM_Pdf(benchmark::State& state) {
    PdfExport pdf;
    exportReport(state, pdf);
}

void BM_Rtf(benchmark::State& state) {
    RtfExport rtf;
    exportReport(state, rtf);
}

BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Rtf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--regions=", 10) == 0) regions = std::max(1, std::atoi(argv[i] + 10));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
