/*
 * Edits the focused text field, whose text is UTF-8 bytes and whose caret is a byte offset into
 * them. Typed or pasted text is decoded one code point at a time, filtered and encoded again
 * before it enters the field. The editing methods reach the field through editable(), which also
 * repairs the caret, and those that change the text work on a copy and hand it back with setText.
 * Pointer presses decide which field is held, and blur() lets it go.
 */
#include "platform/text_input.hpp"

#include <algorithm>
#include <cstdint>

namespace morvane {
namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Does not check cp, so callers must pass a real code point, as decode returns. U+00E9 gives 0xC0
// | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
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

// The code point at s[i] and its length in bytes; a malformed sequence is U+FFFD of length 1.
std::uint32_t decode(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    // Set before any return, so a caller that steps by len moves on one byte after a malformed
    // sequence and cannot stall.
    len = 1;
    if (c < 0x80) return c;
    // The lead byte fixes the length. Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4
    // can't start a character and give 0.
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The length test must come before the loop, which reads up to s[i + n - 1].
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

// Trims the two ends only; a break inside the text stays and plainLine later turns it into a
// blank. The result still points into the caller's bytes.
std::string_view withoutLineBreaks(std::string_view s) {
    while (!s.empty() && (s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string plainLine(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        std::size_t len = 1;
        std::uint32_t cp = decode(text, i, len);
        i += len;
        bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
        bool bidi = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        // Skipped before the count, so a dropped character uses up none of maxChars; i has already
        // moved past it.
        if (bidi) continue;
        appendUtf8(out, control ? ' ' : cp);
        ++chars;
    }
    return out;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        decode(text, i, len);
        i += len;
        ++n;
    }
    return n;
}

void TextInputModel::pointerDown(Clip* hit) {
    if (auto* input = dynamic_cast<TextInput*>(hit))
        focus(input);
    else
        blur();
}

void TextInputModel::focus(TextInput* field) {
    // Pressing the field that already has the focus leaves its caret where it was.
    if (field_.get() == field) return;
    // The old field's flag has to be cleared while field_ still refers to it.
    blur();
    field_ = field;
    if (!field) return;
    field->focused = true;
    field->caret = field->text().size();
}

void TextInputModel::blur() {
    if (TextInput* f = field_.get()) f->focused = false;
    field_.reset();
}

TextInput* TextInputModel::focused() {
    if (!field_) {
        field_.reset();  // drops the handle of a discarded field
        return nullptr;
    }
    // A hidden field gets no typing but keeps the handle, so it takes typing again once shown.
    return field_->shown() ? field_.get() : nullptr;
}

TextInput* TextInputModel::editable() {
    TextInput* f = focused();
    if (!f) return nullptr;
    // Code may have set the text since: keep the caret inside it, on a character boundary.
    const std::string& t = f->text();
    // A caret of 5 in a text cut to "ab" becomes 2, the end, where there is no byte for the
    // boundary loop to test.
    f->caret = std::min(f->caret, t.size());
    while (f->caret > 0 && f->caret < t.size() && continuation(t[f->caret])) --f->caret;
    return f;
}

bool TextInputModel::insert(std::string_view typed) {
    TextInput* f = editable();
    if (!f) return false;
    std::string t = f->text();
    // The inner min keeps the unsigned subtraction from wrapping: a text of 130 characters set by
    // code leaves 128 - 128 = 0, and nothing is added.
    std::size_t room = kMaxChars - std::min(kMaxChars, utf8Length(t));
    std::string add = plainLine(typed, room);
    if (add.empty()) return false;
    t.insert(f->caret, add);
    // Counted in bytes, unlike room, which counts characters.
    f->caret += add.size();
    f->setText(std::move(t));
    return true;
}

bool TextInputModel::paste(std::string_view clipboard) { return insert(withoutLineBreaks(clipboard)); }

bool TextInputModel::backspace() {
    TextInput* f = editable();
    if (!f || f->caret == 0) return false;
    std::string t = f->text();
    // With "a" and U+00E9 (bytes 61 C3 A9) and the caret at 3, from starts at 2, steps back to 1
    // and two bytes are erased.
    std::size_t from = f->caret - 1;
    // Back over continuation bytes to the character's lead byte (at most three of them).
    while (from > 0 && continuation(t[from]) && f->caret - from < 4) --from;
    t.erase(from, f->caret - from);
    f->caret = from;
    f->setText(std::move(t));
    return true;
}

bool TextInputModel::deleteForward() {
    TextInput* f = editable();
    if (!f || f->caret >= f->text().size()) return false;
    std::string t = f->text();
    std::size_t len = 1;
    // Only the length matters here; a malformed byte has length 1 and is erased alone. The caret
    // stays put.
    decode(t, f->caret, len);
    t.erase(f->caret, len);
    f->setText(std::move(t));
    return true;
}

bool TextInputModel::left() {
    TextInput* f = editable();
    if (!f || f->caret == 0) return false;
    const std::string& t = f->text();
    std::size_t at = f->caret - 1;
    while (at > 0 && continuation(t[at]) && f->caret - at < 4) --at;
    f->caret = at;
    return true;
}

bool TextInputModel::right() {
    TextInput* f = editable();
    if (!f || f->caret >= f->text().size()) return false;
    std::size_t len = 1;
    decode(f->text(), f->caret, len);
    f->caret += len;
    return true;
}

bool TextInputModel::home() {
    TextInput* f = editable();
    if (!f || f->caret == 0) return false;
    f->caret = 0;
    return true;
}

bool TextInputModel::end() {
    TextInput* f = editable();
    if (!f || f->caret == f->text().size()) return false;
    f->caret = f->text().size();
    return true;
}

bool TextInputModel::replaceAll(std::string_view text) {
    TextInput* f = editable();
    if (!f) return false;
    // Emptied first so that insert has the full kMaxChars of room. If nothing in text can be
    // inserted, the field stays empty and the result is still true.
    f->setText({});
    f->caret = 0;
    insert(text);
    return true;
}

}  // namespace morvane
