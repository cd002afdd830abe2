// Feeds arbitrary bytes to the safe parser, walks what parses as the order-response reader does
// (lookups by name, child nodes by position, texts, attributes), and runs one fixed style sheet over
// it. Any crash, leak or sanitizer report is a fault; each one found becomes a row of the tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/com/ComError.h"
#include "Platform/xml/Document.h"
#include "Platform/xml/NodeList.h"

namespace {
using namespace kx::xml;

constexpr const char* kStyleSheet =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='html'/>"
    "<xsl:template match='/'><table><xsl:for-each select='//*'><tr><td><xsl:value-of select='name()'/></td>"
    "<td><xsl:value-of select='.'/></td><td><xsl:value-of select='@*[1]'/></td></tr></xsl:for-each></table>"
    "</xsl:template></xsl:stylesheet>";

ParseLimits fuzzLimits() {
    ParseLimits limits;
    limits.maxBytes = 1 << 20;
    return limits;
}

std::shared_ptr<Node> asNode(const kx::ObjectPtr& object) { return std::dynamic_pointer_cast<Node>(object); }

void walk(const std::shared_ptr<Node>& node, int depth) {
    if (!node || depth > 8) return;
    (void)node->text();
    (void)node->nodeName();
    if (const auto attributes = std::dynamic_pointer_cast<NodeList>(node->attributes()))
        for (std::int32_t i = 0; i < attributes->length(); ++i) (void)asNode(attributes->item(i))->text();
    const auto children = node->childNodes();
    for (std::int32_t i = 0; i < children->length() && i < 64; ++i) walk(asNode(children->item(i)), depth + 1);
    for (const char* name : {"OrderResponseHeader", "ListOfOrderResponseDetail", "BaseItemDetail", "Price"})
        walk(asNode(node->selectSingleNode(name)), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto styleSheet = [] {
        auto doc = std::make_shared<Document>(fuzzLimits());
        doc->loadXML(kStyleSheet);
        return doc;
    }();
    Document doc{fuzzLimits()};
    if (!doc.loadXML(std::string(reinterpret_cast<const char*>(data), size))) {
        (void)doc.parseError()->srcText();
        return 0;
    }
    walk(asNode(doc.documentElement()), 0);
    try {
        (void)doc.transformNode(styleSheet);
    } catch (const kx::ComError&) {}
    return 0;
}
