#include "platform/xml.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

// The expansion caps are declared only with DTD support, which the library is built with.
#define XML_DTD 1
#include <expat.h>

namespace morvane {

// Compact, since a hostile body of a megabyte can hold a quarter of a million elements: names and attributes
// live in one pool, and only an element with text has a string of its own.
struct XmlTree {
    using Index = std::uint32_t;
    static constexpr Index kNone = Index(-1);
    struct Span {
        Index at = 0, size = 0;  // in pool
    };
    struct Node {
        Span name;
        Index parent = kNone, firstChild = kNone, lastChild = kNone, next = kNone;
        Index firstAttribute = 0, attributes = 0;  // in attributeSpans, name and value each
        Index text = kNone;                        // in texts
    };
    std::vector<Node> nodes;  // nodes[0] is the document element; flat, so no depth needs a deep stack
    std::vector<Span> attributeSpans;
    std::vector<std::string> texts;
    std::string pool;

    std::string_view view(Span s) const { return std::string_view(pool).substr(s.at, s.size); }
    Span keep(std::string_view s) {
        Span span{Index(pool.size()), Index(s.size())};
        pool.append(s);
        return span;
    }
};

namespace {

const XmlTree::Node& nodeOf(const XmlTree* t, std::size_t i) { return t->nodes[i]; }

// Builds the tree as expat reports it; anything the game could not read as written stops the parse.
struct Builder {
    XML_Parser parser;
    XmlTree tree;
    XmlTree::Index open = XmlTree::kNone;  // the element whose content is being read
    std::size_t expanded = 0;              // bytes of text and attribute values so far
    bool stopped = false;                  // expat may still report a little after a stop: it is ignored

    void stop() {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }
    bool grow(std::size_t n) {
        expanded += n;
        if (expanded <= XmlDocument::kMostExpandedBytes) return true;
        stop();
        return false;
    }

    static void start(void* user, const XML_Char* name, const XML_Char** attrs) {
        auto& b = *static_cast<Builder*>(user);
        if (b.stopped) return;
        XmlTree& t = b.tree;
        XmlTree::Node n;
        n.name = t.keep(name);
        n.firstAttribute = XmlTree::Index(t.attributeSpans.size());
        for (const XML_Char** a = attrs; a[0]; a += 2) {
            std::string_view value = a[1];
            if (!b.grow(value.size())) return;
            t.attributeSpans.push_back(t.keep(a[0]));
            t.attributeSpans.push_back(t.keep(value));
            ++n.attributes;
        }
        n.parent = b.open;
        auto at = XmlTree::Index(t.nodes.size());
        t.nodes.push_back(n);
        if (b.open != XmlTree::kNone) {
            XmlTree::Node& p = t.nodes[b.open];
            if (p.lastChild == XmlTree::kNone)
                p.firstChild = at;
            else
                t.nodes[p.lastChild].next = at;
            p.lastChild = at;
        }
        b.open = at;
    }
    static void end(void* user, const XML_Char*) {
        auto& b = *static_cast<Builder*>(user);
        if (!b.stopped) b.open = b.tree.nodes[b.open].parent;
    }
    static void text(void* user, const XML_Char* s, int len) {
        auto& b = *static_cast<Builder*>(user);
        if (b.stopped || b.open == XmlTree::kNone || !b.grow(std::size_t(len))) return;
        XmlTree::Node& n = b.tree.nodes[b.open];
        if (n.text == XmlTree::kNone) {
            n.text = XmlTree::Index(b.tree.texts.size());
            b.tree.texts.emplace_back();
        }
        b.tree.texts[n.text].append(s, std::size_t(len));
    }
    // An external entity is never loaded, and one that was not read leaves text unknown: the body is refused.
    static int external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
        return XML_STATUS_ERROR;
    }
    static void skipped(void* user, const XML_Char*, int) { static_cast<Builder*>(user)->stop(); }
};

// Markup starts with '<' (tags, comments, declarations) or '&' (references).
bool hasMarkup(std::string_view body) { return body.find_first_of("<&") != std::string_view::npos; }

}  // namespace

std::string XmlElement::name() const { return valid() ? std::string(tree_->view(nodeOf(tree_, index_).name)) : ""; }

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
    for (auto i = XmlTree::Index(index_); i != XmlTree::kNone; i = nodeOf(tree_, i).parent)
        if (auto v = XmlElement(tree_, i).attribute(attr)) return *v;
    return {};
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (auto c = nodeOf(tree_, index_).firstChild; c != XmlTree::kNone; c = nodeOf(tree_, c).next)
        if (tree_->view(nodeOf(tree_, c).name) == name) out.push_back(XmlElement(tree_, c));
    return out;
}

std::vector<XmlElement> XmlElement::allChildren() const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (auto c = nodeOf(tree_, index_).firstChild; c != XmlTree::kNone; c = nodeOf(tree_, c).next)
        out.push_back(XmlElement(tree_, c));
    return out;
}

XmlElement XmlElement::firstChild() const {
    auto c = valid() ? nodeOf(tree_, index_).firstChild : XmlTree::kNone;
    return c == XmlTree::kNone ? XmlElement() : XmlElement(tree_, c);
}

XmlElement XmlElement::nextSibling() const {
    auto c = valid() ? nodeOf(tree_, index_).next : XmlTree::kNone;
    return c == XmlTree::kNone ? XmlElement() : XmlElement(tree_, c);
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    const XmlTree::Node& n = nodeOf(tree_, index_);
    for (XmlTree::Index k = 0; k < n.attributes; ++k) {
        std::size_t at = n.firstAttribute + 2 * std::size_t(k);
        if (tree_->view(tree_->attributeSpans[at]) == name) return std::string(tree_->view(tree_->attributeSpans[at + 1]));
    }
    return std::nullopt;
}

std::string XmlElement::text() const {
    if (!valid()) return {};
    XmlTree::Index t = nodeOf(tree_, index_).text;
    return t == XmlTree::kNone ? std::string() : tree_->texts[t];
}

XmlDocument::XmlDocument() : tree_(std::make_unique<XmlTree>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view body) {
    if (!hasMarkup(body)) return XmlDocument();
    if (body.size() > std::size_t(INT_MAX)) return std::nullopt;
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p) return std::nullopt;
    Builder b{p, {}};
    // Room for the elements the body's own tags can make, reserved once instead of grown by doubling. Nothing
    // relies on it: an entity's markup may add more, and the builder holds no reference across a push.
    b.tree.nodes.reserve(std::min(std::size_t(std::count(body.begin(), body.end(), '<')), body.size() / 4));
    b.tree.pool.reserve(body.size());
    XML_SetUserData(p, &b);
    XML_SetElementHandler(p, &Builder::start, &Builder::end);
    XML_SetCharacterDataHandler(p, &Builder::text);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(p, &Builder::external);
    XML_SetSkippedEntityHandler(p, &Builder::skipped);
    // expat's own guard against nested expansion (the "billion laughs"), stricter than its default.
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, 256 << 10);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, 8.0f);
    bool ok = XML_Parse(p, body.data(), int(body.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(p);
    if (!ok || b.stopped || b.tree.nodes.empty()) return std::nullopt;
    XmlDocument d;
    *d.tree_ = std::move(b.tree);
    return d;
}

XmlElement XmlDocument::documentElement() const {
    return !tree_ || tree_->nodes.empty() ? XmlElement() : XmlElement(tree_.get(), 0);
}

}  // namespace morvane
