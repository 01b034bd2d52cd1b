#include "platform/xml.hpp"

#include <climits>

// The expansion caps are declared only with DTD support, which the library is built with.
#define XML_DTD 1
#include <expat.h>

namespace morvane {

struct XmlTree {
    static constexpr std::size_t kNone = std::size_t(-1);
    struct Node {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
        std::size_t parent = kNone, firstChild = kNone, lastChild = kNone, next = kNone;
    };
    std::vector<Node> nodes;  // nodes[0] is the document element; flat, so no depth needs a deep stack
};

namespace {

const XmlTree::Node& nodeOf(const XmlTree* t, std::size_t i) { return t->nodes[i]; }

// Builds the tree as expat reports it; anything the game could not read as written stops the parse.
struct Builder {
    XML_Parser parser;
    XmlTree tree;
    std::size_t open = XmlTree::kNone;  // the element whose content is being read
    std::size_t expanded = 0;           // bytes of text and attribute values so far
    bool stopped = false;               // expat may still report a little after a stop: it is ignored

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
        XmlTree::Node n;
        n.name = name;
        for (const XML_Char** a = attrs; a[0]; a += 2) {
            n.attributes.emplace_back(a[0], a[1]);
            if (!b.grow(n.attributes.back().second.size())) return;
        }
        n.parent = b.open;
        std::size_t at = b.tree.nodes.size();
        b.tree.nodes.push_back(std::move(n));
        if (b.open != XmlTree::kNone) {
            XmlTree::Node& p = b.tree.nodes[b.open];
            if (p.lastChild == XmlTree::kNone)
                p.firstChild = at;
            else
                b.tree.nodes[p.lastChild].next = at;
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
        b.tree.nodes[b.open].text.append(s, std::size_t(len));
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

std::string XmlElement::name() const { return valid() ? nodeOf(tree_, index_).name : ""; }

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
    for (std::size_t i = index_; i != XmlTree::kNone; i = nodeOf(tree_, i).parent)
        for (const auto& [k, v] : nodeOf(tree_, i).attributes)
            if (k == attr) return v;
    return {};
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (std::size_t c = nodeOf(tree_, index_).firstChild; c != XmlTree::kNone; c = nodeOf(tree_, c).next)
        if (nodeOf(tree_, c).name == name) out.push_back(XmlElement(tree_, c));
    return out;
}

std::vector<XmlElement> XmlElement::allChildren() const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (std::size_t c = nodeOf(tree_, index_).firstChild; c != XmlTree::kNone; c = nodeOf(tree_, c).next)
        out.push_back(XmlElement(tree_, c));
    return out;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    for (const auto& [k, v] : nodeOf(tree_, index_).attributes)
        if (k == name) return v;
    return std::nullopt;
}

std::string XmlElement::text() const { return valid() ? nodeOf(tree_, index_).text : ""; }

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
