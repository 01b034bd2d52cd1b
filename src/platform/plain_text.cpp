/*
 * Reads text one code point at a time and rewrites it for logs, drawn lines or the clipboard. The
 * three rewriting functions and utf8Length all step through the text with decodeUtf8, which moves
 * on by at least one byte even on bad input, so their loops end. The predicates below sort the
 * decoded code points, and each function decides what to do with a class: escape it, blank it or
 * drop it.
 */
#include "platform/plain_text.hpp"

namespace morvane {
namespace {

bool c0(std::uint32_t cp) { return cp < 0x20 || cp == 0x7F; }
// Tested on code points, not bytes: 0x85 as a continuation byte inside a longer character is no
// control.
bool c1(std::uint32_t cp) { return cp >= 0x80 && cp < 0xA0; }
// The embeddings, overrides and isolates: they reorder what follows them on screen and in a terminal.
bool bidi(std::uint32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }
// U+0085 (next line) is a C1 control as well; U+2028 and U+2029 separate lines and paragraphs.
bool lineBreak(std::uint32_t cp) { return cp == '\n' || cp == '\r' || cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

}  // namespace

// Needs i < s.size(), since the first byte is read unchecked. E2 82 AC gives 0x02, then 0x82, then
// 0x20AC, with len 3.
std::uint32_t decodeUtf8(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    len = 1;
    if (c < 0x80) return c;
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // Covers a byte that cannot start a character (a lone continuation byte, C0, C1, F5 and up)
    // and a sequence cut off by the end of the text. len is still 1, so the caller tries again at
    // the next byte.
    if (n == 0 || i + n > s.size()) return 0xFFFD;
    std::uint32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    len = n;
    return cp;
}

// The reverse of decodeUtf8, without its checks: a surrogate or a value past U+10FFFF would be
// written as it comes. Callers here pass decoded code points or a blank.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        std::size_t len = 1;
        decodeUtf8(text, i, len);
        i += len;
    }
    return n;
}

std::string escapeControls(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    static const char* lowerHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        std::uint32_t cp = decodeUtf8(text, i, len);
        // A stray byte is written as one too: on a terminal that reads 8-bit controls, 0x9B alone is a CSI.
        if (c0(cp) || (cp == 0xFFFD && len == 1)) {
            // The raw byte is fetched again because a bad one was decoded to U+FFFD. A real U+FFFD
            // in the text has len 3 and is copied unchanged.
            cp = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += lowerHex[cp >> 4];
            out += lowerHex[cp & 15];
        } else if (c1(cp) || bidi(cp)) {
            out += "\\u{";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 15];
            out += '}';
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string plainLine(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        std::size_t len = 1;
        std::uint32_t cp = decodeUtf8(text, i, len);
        i += len;
        // Skipped before the count, so a dropped character uses up none of maxChars.
        if (bidi(cp)) continue;
        appendUtf8(out, c0(cp) || c1(cp) || lineBreak(cp) ? ' ' : cp);
        ++chars;
    }
    return out;
}

std::string clipboardLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        std::uint32_t cp = decodeUtf8(text, i, len);
        i += len;
        if (cp == '\r' && i < text.size() && text[i] == '\n') continue;  // the LF that follows makes the blank
        // Tested before the controls are dropped, because LF, CR, tab and U+0085 are controls too
        // and would vanish, joining the words on either side.
        if (lineBreak(cp) || cp == '\t')
            out += ' ';
        else if (!c0(cp) && !c1(cp) && !bidi(cp))
            appendUtf8(out, cp);
    }
    return out;
}

}  // namespace morvane
