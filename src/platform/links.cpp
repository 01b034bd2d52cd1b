/*
 * Screens an outgoing link before an opener gets it, and escapes text that is put into one. A
 * request enters at handover, goes through handoverLink, which rewrites blanks, and is judged by
 * linkAllowed in its rewritten form. percentEncode stands apart from that path and checks nothing.
 */
#include "platform/links.hpp"

#include <algorithm>
#include <cctype>

namespace morvane {

bool linkAllowed(std::string_view url, LinkUse use) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(colon + 1);
    // A blank or control character never belongs in a link and could confuse the opener's own parsing.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return false;
    if (use == LinkUse::Mail) return scheme == "mailto" && !rest.empty();
    if (scheme != "http" && scheme != "https") return false;
    // An authority with a host: "https://x", never "https:x" or "https:///x".
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

std::optional<std::string> handoverLink(std::string_view url, LinkUse use) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    // Checked after the rewriting because linkAllowed refuses blanks: "mailto:a b" passes as
    // "mailto:a%20b", while a tab is not rewritten and so is refused.
    if (!linkAllowed(out, use)) return std::nullopt;
    return out;
}

Handover handover(std::string_view url, LinkUse use) {
    if (url.empty()) return {Handover::Nothing, {}};
    std::optional<std::string> handed = handoverLink(url, use);
    if (!handed) return {Handover::Refused, {}};
    return {Handover::Open, std::move(*handed)};
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High four bits first: a blank, 0x20, becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace morvane
