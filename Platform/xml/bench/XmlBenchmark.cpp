// Parse and walk of an order response of 30,000 lines (about 10 MB), as the response reader reads it:
// the header by name, then every line's child elements and texts. Reports bytes per second. Each benchmark
// runs for at least 2 s unless the command line names another --benchmark_min_time.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/xml/Document.h"
#include "Platform/xml/NodeList.h"
#include "Testing/BenchmarkDefaults.h"

namespace {
using namespace kx::xml;

constexpr int kLines = 30000;

std::string orderResponse() {
    std::string xml =
        "<OrderResponse><OrderResponseHeader><POIssuedDate>20260315T10:30:00</POIssuedDate>"
        "<OrderCurrency>EUR</OrderCurrency></OrderResponseHeader><ListOfOrderResponseDetail>\n";
    for (int i = 0; i < kLines; ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "  <OrderResponseDetail>\n    <BaseItemDetail><BuyerLineItemNum>" + n +
               "</BuyerLineItemNum><PartID>SP-" + n +
               "</PartID><TotalQuantity>"
               "<QuantityValue>4</QuantityValue></TotalQuantity></BaseItemDetail>\n"
               "    <BuyerExpectedUnitPrice><Price><UnitPrice Currency='EUR'>129.50</UnitPrice></Price>"
               "</BuyerExpectedUnitPrice>\n  </OrderResponseDetail>\n";
    }
    return xml + "</ListOfOrderResponseDetail></OrderResponse>";
}

std::shared_ptr<Node> node(const kx::ObjectPtr& object) { return std::dynamic_pointer_cast<Node>(object); }

// Every text of every line, as the reader's lookups reach them.
std::size_t walk(const Node& root) {
    std::size_t characters = node(root.selectSingleNode("OrderResponseHeader"))->text().size();
    const auto lines = node(root.selectSingleNode("ListOfOrderResponseDetail"))->childNodes();
    for (std::int32_t i = 0; i < lines->length(); ++i) {
        const auto line = node(lines->item(i));
        const auto base = node(line->selectSingleNode("BaseItemDetail"));
        const auto children = base->childNodes();
        for (std::int32_t j = 0; j < children->length(); ++j) characters += node(children->item(j))->text().size();
        const auto price = node(node(node(line->selectSingleNode("BuyerExpectedUnitPrice"))->selectSingleNode("Price"))
                                    ->selectSingleNode("UnitPrice"));
        characters += price->text().size() +
                      node(std::dynamic_pointer_cast<NodeList>(price->attributes())->item(0))->text().size();
    }
    return characters;
}

void BM_ParseAndWalk(benchmark::State& state) {
    const std::string xml = orderResponse();
    for (auto _ : state) {
        Document doc{ParseLimits{}};
        if (!doc.loadXML(xml)) state.SkipWithError(doc.parseError()->reason().c_str());
        benchmark::DoNotOptimize(walk(*node(doc.documentElement())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(BM_ParseAndWalk)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    const std::string xml = orderResponse();
    for (auto _ : state) {
        Document doc{ParseLimits{}};
        benchmark::DoNotOptimize(doc.loadXML(xml));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_WalkOnly(benchmark::State& state) {
    Document doc{ParseLimits{}};
    doc.loadXML(orderResponse());
    const auto root = node(doc.documentElement());
    for (auto _ : state) benchmark::DoNotOptimize(walk(*root));
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    kx::test::initializeBenchmarks(argc, argv, {"--benchmark_min_time=2"});
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
