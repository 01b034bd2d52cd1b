// A small XML reader over expat, a conforming XML 1.0 parser: what the game needs of a document and nothing
// more. Remote files are hostile: no external entity is ever loaded, and entity expansion is capped.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct XmlTree;

class XmlElement {
public:
    XmlElement() = default;
    bool valid() const { return tree_ != nullptr; }
    std::string name() const;       // as written, prefix included
    std::string localName() const;  // without a prefix
    std::string namespaceUri() const;
    std::vector<XmlElement> children(std::string_view name) const;  // direct children named exactly so
    std::vector<XmlElement> allChildren() const;
    // Walking the children one by one, without a list of them: invalid past the last.
    XmlElement firstChild() const;
    XmlElement nextSibling() const;
    std::optional<std::string> attribute(std::string_view name) const;  // normalised as XML says
    std::string text() const;  // the element's own text content, CDATA included, entities expanded

private:
    friend class XmlDocument;
    XmlElement(const XmlTree* tree, std::size_t index) : tree_(tree), index_(index) {}
    const XmlTree* tree_ = nullptr;
    std::size_t index_ = 0;
};

class XmlDocument {
public:
    // Entity expansion past this many bytes of text and attribute values rejects the document.
    static constexpr std::size_t kMostExpandedBytes = 4 << 20;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    // A document, or nothing for markup that is not well-formed XML 1.0 (a body with only a comment or a
    // declaration among it: it has no element). A body without markup, an empty one too, gives an empty
    // document.
    static std::optional<XmlDocument> parse(std::string_view body);
    XmlElement documentElement() const;  // invalid when the document is empty

private:
    std::unique_ptr<XmlTree> tree_;
};

}  // namespace morvane
