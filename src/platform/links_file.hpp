// The remote links file: numbered entries `link0`, `link1`, ... under `KORVA_TV_LINKS`, read into plain values.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct LinkEntry {
    std::optional<std::string> id;  // the attribute `id`, as the XML reader normalised it
    std::string text;               // the element's text, leading and trailing white space dropped
};

// What a reader asks of one file. Default-constructed it is the empty document: every entry reads empty.
struct LinksFile {
    std::vector<std::optional<LinkEntry>> entries;  // index n: `link` n, nothing where it is missing
    std::string displayText(int n) const;
    std::string elementText(int n) const;
};

// Entries 0 to lastEntry of a body; nothing when the markup is broken (the caller keeps what it had).
// A body without markup, an empty one too, is an empty document.
std::optional<LinksFile> readLinksFile(std::string_view body, int lastEntry);

}  // namespace morvane
