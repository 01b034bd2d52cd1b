// A small XML reader over pugixml: what the game needs of a document and nothing more.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace morvane {

class XmlElement {
public:
    XmlElement() = default;
    bool valid() const { return node_ != nullptr; }
    std::string name() const;       // as written, prefix included
    std::string localName() const;  // without a prefix
    std::string namespaceUri() const;
    std::vector<XmlElement> children(std::string_view name) const;  // direct children named exactly so
    std::vector<XmlElement> allChildren() const;
    std::optional<std::string> attribute(std::string_view name) const;
    std::string text() const;  // the element's own text content

private:
    friend class XmlDocument;
    explicit XmlElement(const void* node) : node_(node) {}
    const void* node_ = nullptr;  // pugi::xml_node_struct*
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    // A document, or nothing for broken markup; a body without markup gives an empty document.
    static std::optional<XmlDocument> parse(std::string_view body);
    XmlElement documentElement() const;  // invalid when the document is empty

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace morvane
