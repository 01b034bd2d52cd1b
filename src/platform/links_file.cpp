/*
 * Reads numbered link entries out of an XML body into plain values that no longer need the
 * document. The accessors answer an empty string for a number out of range or an absent entry, so
 * callers need no checks of their own.
 */
#include "platform/links_file.hpp"

#include "platform/xml.hpp"

namespace morvane {
namespace {

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    auto a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    // The last non-blank exists because the first was found; blanks inside the text stay.
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

std::string LinksFile::displayText(int n) const {
    if (n < 0 || n >= int(entries.size()) || !entries[std::size_t(n)]) return {};
    return entries[std::size_t(n)]->id.value_or(std::string());
}

std::string LinksFile::elementText(int n) const {
    if (n < 0 || n >= int(entries.size()) || !entries[std::size_t(n)]) return {};
    return entries[std::size_t(n)]->text;
}

std::optional<LinksFile> readLinksFile(std::string_view body, int lastEntry) {
    auto doc = XmlDocument::parse(body);
    if (!doc) return std::nullopt;
    LinksFile file;
    // Checked after parsing, so broken markup still yields nothing even when no entries are asked
    // for.
    if (lastEntry < 0) return file;
    // Sized up front so the index equals the link number: if link1 is missing, link2 still sits at
    // index 2.
    file.entries.resize(std::size_t(lastEntry) + 1);
    // The first `KORVA_TV_LINKS` and the first element of each number count; repeats are ignored.
    auto lists = doc->documentElement().children("KORVA_TV_LINKS");
    if (lists.empty()) return file;
    for (int n = 0; n <= lastEntry; ++n) {
        auto found = lists.front().children("link" + std::to_string(n));
        if (found.empty()) continue;
        file.entries[std::size_t(n)] = LinkEntry{found.front().attribute("id"), trimmed(found.front().text())};
    }
    return file;
}

}  // namespace morvane
