#include "Platform/xml/NodeRef.h"

#include <libxml/tree.h>

namespace kx::xml {
namespace {

std::string_view viewOf(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// Compares "prefix:name" with `name` without composing it.
bool hasQualifiedName(const xmlNode* node, std::string_view name) {
    const std::string_view local = viewOf(node->name);
    if (!node->ns || !node->ns->prefix) return local == name;
    const std::string_view prefix = viewOf(node->ns->prefix);
    return name.size() == prefix.size() + 1 + local.size() && name.starts_with(prefix) && name[prefix.size()] == ':' &&
           name.ends_with(local);
}

std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(viewOf(content));
    xmlFree(content);
    return text;
}

// The text and CDATA below an element, in document order, without recursion: depth is bounded by
// the parser, but a walk should not depend on that.
std::string elementText(const xmlNode* element) {
    std::string text;
    const xmlNode* node = element->children;
    while (node) {
        if ((node->type == XML_TEXT_NODE && !isIgnorableBlank(node)) || node->type == XML_CDATA_SECTION_NODE)
            text += viewOf(node->content);
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != element && !node->next) node = node->parent;
        if (node == element) break;
        node = node->next;
    }
    return text;
}

}  // namespace

bool isIgnorableBlank(const _xmlNode* node) {
    if (node->type != XML_TEXT_NODE || !xmlIsBlankNode(const_cast<xmlNode*>(node))) return false;
    return !node->parent || xmlNodeGetSpacePreserve(node->parent) != 1;
}

std::string qualifiedName(const _xmlNode* node) {
    std::string name(viewOf(node->name));
    if (!node->ns || !node->ns->prefix) return name;
    return std::string(viewOf(node->ns->prefix)) + ":" + name;
}

NodeRef NodeRef::child(std::string_view name) const {
    if (!node_) return {};
    for (xmlNode* child = node_->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && hasQualifiedName(child, name)) return NodeRef(child);
    return {};
}

std::vector<_xmlNode*> NodeRef::children() const {
    std::vector<xmlNode*> children;
    if (!node_) return children;
    for (xmlNode* child = node_->children; child; child = child->next)
        if (!isIgnorableBlank(child)) children.push_back(child);
    return children;
}

NodeRef NodeRef::firstChild() const {
    if (!node_) return {};
    for (xmlNode* child = node_->children; child; child = child->next)
        if (!isIgnorableBlank(child)) return NodeRef(child);
    return {};
}

NodeRef NodeRef::firstAttribute() const {
    if (!node_ || node_->type != XML_ELEMENT_NODE) return {};
    return NodeRef(reinterpret_cast<xmlNode*>(node_->properties));
}

std::string NodeRef::text() const {
    if (!node_) return {};
    if (node_->type == XML_ELEMENT_NODE) return elementText(node_);
    return contentOf(node_);
}

}  // namespace kx::xml
