// An XML document, created by callers as "MSXML2.DOMDocument": loaded from a file or from text,
// with the parse error of its last load, its document element, and the transform of the whole
// document by a style-sheet document. Loads are always synchronous.
//
// Safe for documents from outside: see SafeParser. A load reads files only below the folders named
// with allowLoadsFrom, never a URL; a refused path is a parse error like any other. The size and depth
// limits and whether a DOCTYPE is refused come from the installation's settings (ParseLimits);
// prohibitDTD changes the last for one document.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"
#include "Platform/xml/AllowedFolders.h"
#include "Platform/xml/Node.h"
#include "Platform/xml/NodeRef.h"
#include "Platform/xml/ParseError.h"
#include "Platform/xml/ParseLimits.h"

namespace kx::xml {

inline constexpr const char* kDocumentProgId = "MSXML2.DOMDocument";

struct ParseOutcome;

class Document : public virtual Object {
public:
    Document();
    explicit Document(const ParseLimits& limits) : limits_(limits) {}

    // Accepted for the callers that set it; a load returns when the document is complete either way.
    bool async() const { return async_; }
    void setAsync(bool value) { async_ = value; }
    bool prohibitDTD() const { return limits_.prohibitDtd; }
    void setProhibitDTD(bool value) { limits_.prohibitDtd = value; }
    // Raises vbErrPathNotFound when the folder does not exist.
    void allowLoadsFrom(const std::string& folder) { folders_.add(folder); }

    // True when the document parsed; otherwise parseError tells why and the document is empty.
    bool load(const std::string& path);
    bool loadXML(const std::string& text);
    std::shared_ptr<ParseError> parseError() const { return std::make_shared<ParseError>(error_); }
    // The loaded file's path; empty for a document loaded from text.
    std::string url() const { return error_.url; }
    // Nothing when no document is loaded.
    ObjectPtr documentElement() const;
    // The same for readers in this process, walked without calls by name: empty when nothing is
    // loaded, valid until the next load or the end of this document.
    NodeRef root() const;
    // The result of the style sheet over this document as UTF-8 text, whatever its xsl:output says.
    // Raises xmlErrTransformFailed with the processor's messages when it fails.
    std::string transformNode(const std::shared_ptr<Document>& styleSheet) const;

    const SharedDocument& tree() const { return tree_; }

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "DOMDocument"; }

private:
    bool accept(ParseOutcome outcome);

    ParseLimits limits_;
    AllowedFolders folders_;
    bool async_ = true;
    SharedDocument tree_;
    ParseErrorInfo error_;
};

}  // namespace kx::xml
