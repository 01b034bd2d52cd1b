/*
 * Wraps pugixml so that callers see only strings, optionals and two small types. XmlDocument owns
 * the parsed tree, and an XmlElement is a bare pointer into it, so elements must not be used after
 * their document is gone. Parsing comes first, documentElement() gives the way in, and queries on
 * an invalid element return empty results.
 */
#include "platform/xml.hpp"

#include <pugixml.hpp>

namespace morvane {
namespace {
// p must come from internal_object(), since the cast is unchecked.
pugi::xml_node nodeOf(const void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p))); }
}  // namespace

std::string XmlElement::name() const { return valid() ? nodeOf(node_).name() : ""; }

std::string XmlElement::localName() const {
    std::string n = name();
    auto colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

std::string XmlElement::namespaceUri() const {
    if (!valid()) return {};
    std::string n = name();
    auto colon = n.find(':');
    std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + n.substr(0, colon);
    // Walks from the element towards the root, so the nearest declaration wins. For "x:item" it
    // looks for "xmlns:x"; an undeclared prefix gives an empty string.
    for (pugi::xml_node e = nodeOf(node_); e; e = e.parent())
        if (pugi::xml_attribute a = e.attribute(attr.c_str())) return a.value();
    return {};
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlElement(c.internal_object()));
    return out;
}

std::vector<XmlElement> XmlElement::allChildren() const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
    return out;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    for (pugi::xml_attribute a : nodeOf(node_).attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

// Joins the direct text and CDATA pieces only: <a>x<b>y</b>z</a> gives "xz" for a.
std::string XmlElement::text() const {
    if (!valid()) return {};
    std::string out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the header only forward-declares pugi::xml_document, and unique_ptr needs
// the complete type to delete it.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view body) {
    XmlDocument d;
    pugi::xml_parse_result r = d.doc_->load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
    // Must precede the general test, which would report this status as broken markup.
    if (r.status == pugi::status_no_document_element) return XmlDocument();  // no markup at all: empty document
    if (!r) return std::nullopt;
    // pugixml accepts several top-level elements, so they are counted here; comments and
    // declarations don't count.
    int roots = 0;
    for (pugi::xml_node c : d.doc_->children())
        if (c.type() == pugi::node_element) ++roots;
    if (roots != 1) return std::nullopt;  // XML has exactly one document element
    return d;
}

XmlElement XmlDocument::documentElement() const {
    pugi::xml_node e = doc_->document_element();
    return e ? XmlElement(e.internal_object()) : XmlElement();
}

}  // namespace morvane
