// The XML reader over arbitrary bytes: every accessor on every element of whatever parses.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto doc = morvane::XmlDocument::parse(body);
    if (!doc) return 0;
    // Iterative: a deeply nested document must not need a deep stack here either.
    std::vector<morvane::XmlElement> todo{doc->documentElement()};
    while (!todo.empty()) {
        morvane::XmlElement e = todo.back();
        todo.pop_back();
        if (!e.valid()) continue;
        std::string name = e.name();
        (void)e.localName();
        (void)e.namespaceUri();
        (void)e.text();
        (void)e.attribute("id");
        (void)e.attribute(name);
        (void)e.children(name);
        for (const morvane::XmlElement& c : e.allChildren()) todo.push_back(c);
    }
    return 0;
}
