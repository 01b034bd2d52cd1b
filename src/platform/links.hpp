// Outgoing links: which may be opened where, and the percent-encoding of texts put into them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class LinkUse {
    Web,   // remote texts, profile and share links: http or https only
    Mail,  // the claim e-mail the game composes itself: mailto only
};

// An absolute link of the allowed scheme, with no white space or control characters.
bool linkAllowed(std::string_view url, LinkUse use);

// What a backend hands its opener: the link with each plain blank as %20 (the game's own share link and
// claim e-mail keep their texts' blanks, and no opener may split a link at one), when that form is allowed.
std::optional<std::string> handoverLink(std::string_view url, LinkUse use);

// What a backend does with a link it is asked to open. An empty link opens nothing and is no refusal (an ad
// slot's entry missing from its file); any other link its use does not allow is refused, here and only here.
struct Handover {
    enum What { Open, Nothing, Refused } what;
    std::string link;  // the form to hand the opener, when Open
};
Handover handover(std::string_view url, LinkUse use);

// RFC 3986: every byte but the unreserved characters as %XX (UTF-8 bytes one by one).
std::string percentEncode(std::string_view text);

}  // namespace morvane
