// The text-input model: which field takes typing, and every edit of it (typing, deleting, the caret, paste).
// Both backends feed it: SDL's text and key events, and the scenario driver's `type` and `keys`.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clip.hpp"
#include "platform/plain_text.hpp"  // typing is taken as plainLine takes it

namespace morvane {

class TextInputModel {
public:
    // Guards memory, not the content: a wallet goes into the e-mail as typed, and a mail link carries this much.
    static constexpr std::size_t kMaxChars = 1024;

    // A pointer-down on hit (null: on nothing): a text input there takes the focus, anything else drops it.
    void pointerDown(Clip* hit);
    void focus(TextInput* field);
    void blur();
    // The field typing goes to: alive and shown; null otherwise. A discarded field loses the focus for good.
    TextInput* focused();

    // Each edit acts on the focused field and says whether it changed anything.
    bool insert(std::string_view typed);     // at the caret, as plain text, cut to the length cap
    bool paste(std::string_view clipboard);  // the same, without the line breaks around a copied text
    bool backspace();                        // the whole character before the caret
    bool deleteForward();                    // the whole character after it
    bool left();
    bool right();
    bool home();
    bool end();
    bool replaceAll(std::string_view text);  // the field now holds text, caret at its end

private:
    TextInput* editable();
    ClipRef<TextInput> field_;
};

}  // namespace morvane
