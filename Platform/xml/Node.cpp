#include "Platform/xml/Node.h"

#include <libxml/tree.h>

#include "Platform/com/ComError.h"
#include "Platform/xml/NamedNodeMap.h"
#include "Platform/xml/NodeList.h"
#include "Platform/xml/NodeRef.h"

namespace kx::xml {

std::string Node::nodeName() const {
    switch (node_->type) {
        case XML_TEXT_NODE: return "#text";
        case XML_CDATA_SECTION_NODE: return "#cdata-section";
        case XML_COMMENT_NODE: return "#comment";
        default: return qualifiedName(node_);
    }
}

std::int32_t Node::nodeType() const { return static_cast<std::int32_t>(node_->type); }

std::string Node::text() const { return NodeRef(node_).text(); }

std::shared_ptr<NodeList> Node::childNodes() const {
    return std::make_shared<NodeList>(document_, NodeRef(node_).children());
}

ObjectPtr Node::attributes() const {
    if (node_->type != XML_ELEMENT_NODE) return nullptr;
    std::vector<xmlNode*> attributes;
    for (xmlAttr* attribute = node_->properties; attribute; attribute = attribute->next)
        attributes.push_back(reinterpret_cast<xmlNode*>(attribute));
    return std::make_shared<NamedNodeMap>(document_, std::move(attributes));
}

ObjectPtr Node::selectSingleNode(const std::string& name) const {
    if (xmlValidateQName(BAD_CAST name.c_str(), 0) != 0)
        raiseError(vbErrInvalidCall, "IXMLDOMNode", "selectSingleNode takes the name of a child element only.");
    const NodeRef child = NodeRef(node_).child(name);
    if (!child) return nullptr;
    return std::make_shared<Node>(document_, child.get());
}

const DispatchTable& Node::dispatchTable() const {
    static const DispatchTable table = Dispatch<Node>()
                                           .get("nodeName", &Node::nodeName)
                                           .get("nodeType", &Node::nodeType)
                                           .get("text", &Node::text)
                                           .get("childNodes", &Node::childNodes)
                                           .get("attributes", &Node::attributes)
                                           .method("selectSingleNode", &Node::selectSingleNode)
                                           .build();
    return table;
}

}  // namespace kx::xml
