#include "Platform/xml/Document.h"

#include <libxml/tree.h>

#include "Platform/com/ClassRegistry.h"
#include "Platform/xml/SafeParser.h"
#include "Platform/xml/StyleSheet.h"
#include "Platform/xml/XmlErrors.h"

namespace kx::xml {

KX_REGISTER_CLASS(kDocumentProgId, Document);

Document::Document() : limits_(ParseLimits::fromSettings()) {}

bool Document::accept(ParseOutcome outcome) {
    tree_.reset(outcome.document.release(), FreeDocument());
    error_ = std::move(outcome.error);
    return error_.errorCode == 0;
}

bool Document::load(const std::string& path) {
    const AllowedFolders::Resolution place = folders_.resolve(path);
    if (place.code != 0) return accept(ParseOutcome{nullptr, ParseErrorInfo{place.code, path, place.reason, 0, 0, {}}});
    return accept(SafeParser(limits_).readOnlyTree().parseFile(place.file));
}

bool Document::loadXML(const std::string& text) { return accept(SafeParser(limits_).readOnlyTree().parseText(text)); }

NodeRef Document::root() const { return tree_ ? NodeRef(xmlDocGetRootElement(tree_.get())) : NodeRef(); }

ObjectPtr Document::documentElement() const {
    const NodeRef element = root();
    if (!element) return nullptr;
    return std::make_shared<Node>(tree_, element.get());
}

std::string Document::transformNode(const std::shared_ptr<Document>& styleSheet) const {
    if (!styleSheet) raiseVbError(vbErrObjectNotSet);
    if (!tree_ || !styleSheet->tree_)
        raiseError(xmlErrTransformFailed, kDocumentProgId, "The document or the style sheet is not loaded.");
    return StyleSheet(styleSheet->tree_.get(), limits_).transform(tree_.get());
}

const DispatchTable& Document::dispatchTable() const {
    static const DispatchTable table = Dispatch<Document>()
                                           .prop("async", &Document::async, &Document::setAsync)
                                           .prop("prohibitDTD", &Document::prohibitDTD, &Document::setProhibitDTD)
                                           .method("allowLoadsFrom", &Document::allowLoadsFrom)
                                           .method("load", &Document::load)
                                           .method("loadXML", &Document::loadXML)
                                           .get("parseError", &Document::parseError)
                                           .get("url", &Document::url)
                                           .get("documentElement", &Document::documentElement)
                                           .method("transformNode", &Document::transformNode)
                                           .build();
    return table;
}

}  // namespace kx::xml
