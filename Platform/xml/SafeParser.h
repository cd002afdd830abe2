// The one way documents are parsed: options chosen per call (never the library's global defaults),
// nothing fetched from outside the text (no DTD, no external or parameter entity, no XInclude, no
// network), entities expanded within libxml2's own limits, and the size and depth of the settings.
// Every refusal is an ordinary parse error, reached in time and memory bounded by the document's size.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/xml/ParseError.h"
#include "Platform/xml/ParseLimits.h"

struct _xmlDoc;

namespace kx::xml {

struct FreeDocument {
    void operator()(_xmlDoc* doc) const;
};
using DocumentHandle = std::unique_ptr<_xmlDoc, FreeDocument>;

struct ParseOutcome {
    DocumentHandle document;  // null when error.errorCode is not 0
    ParseErrorInfo error;
};

class SafeParser {
public:
    explicit SafeParser(const ParseLimits& limits) : limits_(limits) {}

    // For a tree that is only read once parsed, never changed: short texts are kept inside their
    // nodes, which saves an allocation each. (libxslt changes a style sheet's tree as it compiles it.)
    SafeParser& readOnlyTree() {
        readOnlyTree_ = true;
        return *this;
    }

    // A document held as text (UTF-8): an encoding that its declaration names is ignored.
    ParseOutcome parseText(std::string_view text) const;
    // A file already resolved to a place the caller may read; its declaration's encoding holds.
    ParseOutcome parseFile(const std::filesystem::path& file) const;

private:
    ParseOutcome parse(std::string_view bytes, const std::string& url, bool isText) const;

    ParseLimits limits_;
    bool readOnlyTree_ = false;
};

}  // namespace kx::xml
