// Text from outside (remote files, typing, the clipboard) made fit for where it goes: one operation per place,
// over one reading of UTF-8 and one list of what counts as a control character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// A log or trace line: C0 controls, DEL and bytes that are not UTF-8 as \xNN, the C1 controls (U+0080 to
// U+009F) and the bidirectional controls as \u{XXXX}. The line stays one line, carries no terminal codes and
// reads in its own order, whatever remote or typed text it quotes; everything else stays as it was.
std::string escapeControls(std::string_view text);

// A drawn line: valid UTF-8 (a bad byte becomes U+FFFD), control characters and line breaks as blanks,
// bidirectional controls dropped, at most maxChars characters.
std::string plainLine(std::string_view text, std::size_t maxChars);

// What the clipboard gets: one line of valid UTF-8. A line break (CR LF counts as one) or a tab becomes a
// blank; other control characters and the bidirectional controls are dropped, so a paste into a terminal
// runs nothing and shows what the screen showed.
std::string clipboardLine(std::string_view text);

// Characters in a UTF-8 text (a stray byte counts as one).
std::size_t utf8Length(std::string_view text);

// The code point at s[i] and its length in bytes; a malformed sequence is U+FFFD of length 1.
std::uint32_t decodeUtf8(std::string_view s, std::size_t i, std::size_t& len);
void appendUtf8(std::string& out, std::uint32_t cp);

}  // namespace morvane
