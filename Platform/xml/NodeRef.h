// A place in a parsed document for readers inside this process: the answers a Node gives, without a
// call by name or an object per step. It holds no reference to its tree: it is valid only while the
// Document (or a Node) that holds the tree keeps it. An empty NodeRef stands for Nothing, and every
// step from it gives an empty one again.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace kx::xml {

class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(_xmlNode* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    _xmlNode* get() const { return node_; }

    // The first child element whose qualified name is `name` (selectSingleNode of a valid name).
    NodeRef child(std::string_view name) const;
    // The child nodes as childNodes counts them: white space between elements left out.
    std::vector<_xmlNode*> children() const;
    // childNodes.item(0) and attributes.item(0).
    NodeRef firstChild() const;
    NodeRef firstAttribute() const;
    // All text inside the node (Node::text).
    std::string text() const;

private:
    _xmlNode* node_ = nullptr;
};

// True for a text node of white space only outside xml:space="preserve": no node for a reader.
bool isIgnorableBlank(const _xmlNode* node);
// The qualified name of an element or attribute: "prefix:name", or the name without a prefix.
std::string qualifiedName(const _xmlNode* node);

}  // namespace kx::xml
