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

// n for the name "link" followed by n in decimal without leading zeros; -1 for any other name.
int entryNumber(const std::string& name) {
    constexpr std::size_t kMostDigits = 6;  // far past any entry a reader asks for
    if (name.size() <= 4 || name.size() > 4 + kMostDigits || name.compare(0, 4, "link") != 0) return -1;
    if (name[4] == '0' && name.size() > 5) return -1;
    int n = 0;
    for (std::size_t i = 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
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
    if (lastEntry < 0) return file;
    file.entries.resize(std::size_t(lastEntry) + 1);
    // The first `KORVA_TV_LINKS` and the first element of each number count; repeats are ignored. One pass
    // over the list, however many elements a hostile file puts in it.
    auto lists = doc->documentElement().children("KORVA_TV_LINKS");
    if (lists.empty()) return file;
    for (XmlElement e = lists.front().firstChild(); e.valid(); e = e.nextSibling()) {
        int n = entryNumber(e.name());
        if (n < 0 || n > lastEntry || file.entries[std::size_t(n)]) continue;
        file.entries[std::size_t(n)] = LinkEntry{e.attribute("id"), trimmed(e.text())};
    }
    return file;
}

}  // namespace morvane
