// How much a document may ask of the parser: its size, its element depth, the attributes of one element,
// and whether it may carry a DOCTYPE at all. The defaults suit order documents; an installation may
// change them in KxINFO03.INI, section [XML]: MaxDocumentBytes, MaxElementDepth,
// MaxElementAttributes, ProhibitDTD (0 or 1).
#pragma once
#include <cstdint>

namespace kx::xml {

struct ParseLimits {
    static constexpr std::int64_t kDefaultMaxBytes = 32 * 1024 * 1024;
    static constexpr int kDefaultMaxDepth = 128;
    // libxml2 stops at this depth itself unless told to allow huge documents, which we never do.
    static constexpr int kParserMaxDepth = 256;
    // libxml2 compares each attribute of an element with every one before it, so one element's
    // attributes cost the square of their number (80,000 of them take seconds).
    static constexpr int kDefaultMaxAttributes = 1024;

    std::int64_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;
    int maxAttributes = kDefaultMaxAttributes;  // per element, namespace declarations included
    bool prohibitDtd = false;

    // The installation's settings; a missing or unreadable value keeps its default, and the depth is
    // kept within 1 .. kParserMaxDepth.
    static ParseLimits fromSettings();
};

}  // namespace kx::xml
