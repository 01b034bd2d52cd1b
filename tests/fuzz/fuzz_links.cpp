// Outgoing links built from arbitrary texts: every builder's result passes the link rules for its use, and the
// percent-encoding is safe and reversible.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.hpp"
#include "platform/links.hpp"
#include "shell/claim_screen.hpp"
#include "shell/kambariai.hpp"

namespace {

using morvane::LinkUse;

// Up to three fields cut from the input at NUL bytes.
struct Fields {
    std::string a, b, c;
};

struct Built {
    std::string url;
    LinkUse use;
};

// Each builder composes one link from the fields as the game does; a new link builder is one more row here.
using Builder = Built (*)(const Fields&);
const Builder kBuilders[] = {
    [](const Fields&) { return Built{morvane::kambariai_1::shareLink(), LinkUse::Web}; },
    // The claim e-mail with a remote prize name and code and a typed wallet address.
    [](const Fields& f) { return Built{morvane::claimLink(f.a, f.b, f.c), LinkUse::Mail}; },
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void checkEncoding(std::string_view text) {
    std::string enc = morvane::percentEncode(text);
    std::string back;
    for (std::size_t i = 0; i < enc.size(); ++i) {
        char ch = enc[i];
        if (ch == '%') {
            if (i + 2 >= enc.size()) std::abort();
            int hi = hexValue(enc[i + 1]), lo = hexValue(enc[i + 2]);
            if (hi < 0 || lo < 0) std::abort();
            back += char(hi * 16 + lo);
            i += 2;
            continue;
        }
        bool unreserved = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (!unreserved) std::abort();
        back += ch;
    }
    if (back != text) std::abort();
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((s[i] | 0x20) != prefix[i]) return false;
    return true;
}

// What an allowed link may never be, whatever the rules' own code says.
void checkRules(std::string_view url) {
    for (LinkUse use : {LinkUse::Web, LinkUse::Mail}) {
        if (!morvane::linkAllowed(url, use)) continue;
        for (char ch : url)
            if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) std::abort();
        if (use == LinkUse::Web && !startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
            std::abort();
        if (use == LinkUse::Mail && !startsWithNoCase(url, "mailto:")) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    checkEncoding(in);
    checkRules(in);
    Fields f;
    std::string* field[] = {&f.a, &f.b, &f.c};
    std::size_t at = 0;
    for (int k = 0; k < 3 && at <= in.size(); ++k) {
        std::size_t end = in.find('\0', at);
        if (end == std::string_view::npos) end = in.size();
        *field[k] = std::string(in.substr(at, end - at));
        at = end + 1;
    }
    for (Builder b : kBuilders) {
        Built link = b(f);
        checkRules(link.url);
        // What the opener is handed: the composed link, its fixed texts' blanks encoded, must pass its rules.
        auto handed = morvane::handoverLink(link.url, link.use);
        if (!handed || !morvane::linkAllowed(*handed, link.use)) std::abort();
    }
    return 0;
}
