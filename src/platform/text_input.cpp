/*
 * Edits the focused text field at a caret held as a byte offset into its UTF-8 text. Edits begin
 * with editable(), which finds the field and puts the caret back on a character boundary, so the
 * code after it can index the text directly. Pasted and replacing text both pass through insert,
 * where the length cap is applied.
 */
#include "platform/text_input.hpp"

#include <algorithm>

namespace morvane {
namespace {

// True for bytes of the form 10xxxxxx: in "é", stored as C3 A9, it holds for A9 and not for C3.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Trims the two ends only. The result points into the caller's text and must not outlive it.
std::string_view withoutLineBreaks(std::string_view s) {
    while (!s.empty() && (s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

void TextInputModel::pointerDown(Clip* hit) {
    if (auto* input = dynamic_cast<TextInput*>(hit))
        focus(input);
    else
        blur();
}

void TextInputModel::focus(TextInput* field) {
    // Focusing the same field again keeps its caret where it was; a newly focused one gets it at
    // the end.
    if (field_.get() == field) return;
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
    // A hidden field takes no typing but keeps the focus, so typing works again once it is shown.
    return field_->shown() ? field_.get() : nullptr;
}

TextInput* TextInputModel::editable() {
    TextInput* f = focused();
    if (!f) return nullptr;
    // Code may have set the text since: keep the caret inside it, on a character boundary.
    const std::string& t = f->text();
    // A caret of 5 in a text now two bytes long becomes 2; a caret of 1 inside "é" steps back to
    // 0.
    f->caret = std::min(f->caret, t.size());
    while (f->caret > 0 && f->caret < t.size() && continuation(t[f->caret])) --f->caret;
    return f;
}

bool TextInputModel::insert(std::string_view typed) {
    TextInput* f = editable();
    if (!f) return false;
    std::string t = f->text();
    // Counts characters, not bytes. The inner min keeps the unsigned subtraction from wrapping
    // when code has set a text longer than the cap: the room is then 0.
    std::size_t room = kMaxChars - std::min(kMaxChars, utf8Length(t));
    std::string add = plainLine(typed, room);
    if (add.empty()) return false;
    t.insert(f->caret, add);
    f->caret += add.size();
    f->setText(std::move(t));
    return true;
}

bool TextInputModel::paste(std::string_view clipboard) { return insert(withoutLineBreaks(clipboard)); }

bool TextInputModel::backspace() {
    TextInput* f = editable();
    if (!f || f->caret == 0) return false;
    std::string t = f->text();
    // In "aé" (61 C3 A9) with the caret at 3, from goes 2, then 1, and both bytes of "é" are
    // erased. Malformed text loses at most four bytes at a time.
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
    decodeUtf8(t, f->caret, len);
    // The caret stays put, as the text behind the erased character moves up to it.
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
    decodeUtf8(f->text(), f->caret, len);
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
    // Emptied first, so that insert has the whole cap as room. The result is true even if nothing
    // of the new text could be inserted.
    f->setText({});
    f->caret = 0;
    insert(text);
    return true;
}

}  // namespace morvane
