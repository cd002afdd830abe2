// A node of a parsed document, as the readers of order documents walk it: its name and kind, its
// text, its child nodes, its attributes and the first child element of a name. A node keeps its
// document's tree alive, so it stays valid after its document loads another.
//
// What counts as a child: white space between elements is no node (unless xml:space="preserve" holds
// there); a comment, a processing instruction, a CDATA section or text does count. A namespace
// declaration is not an attribute.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/Object.h"

struct _xmlDoc;
struct _xmlNode;

namespace kx::xml {

using SharedDocument = std::shared_ptr<_xmlDoc>;

class NodeList;

// The DOM's node kinds, as nodeType reports them.
inline constexpr std::int32_t kElementNode = 1;
inline constexpr std::int32_t kAttributeNode = 2;
inline constexpr std::int32_t kTextNode = 3;
inline constexpr std::int32_t kCDataSectionNode = 4;
inline constexpr std::int32_t kProcessingInstructionNode = 7;
inline constexpr std::int32_t kCommentNode = 8;

class Node : public virtual Object {
public:
    Node(SharedDocument document, _xmlNode* node) : document_(std::move(document)), node_(node) {}

    // The qualified name of an element or attribute; "#text", "#cdata-section", "#comment", or the
    // target of a processing instruction.
    std::string nodeName() const;
    std::int32_t nodeType() const;
    // All text inside the node: for an element, its text and CDATA descendants in document order
    // (the white space that is no node left out); for any other node, its value.
    std::string text() const;
    std::shared_ptr<NodeList> childNodes() const;
    // The attributes of an element; Nothing for any other node.
    ObjectPtr attributes() const;
    // The first child element whose qualified name is `name`, or Nothing. Only a name is understood,
    // not a path or any other expression (error 5).
    ObjectPtr selectSingleNode(const std::string& name) const;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "IXMLDOMNode"; }

private:
    SharedDocument document_;
    _xmlNode* node_;
};

}  // namespace kx::xml
