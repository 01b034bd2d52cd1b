// The remote links file over arbitrary bytes: the first byte picks the last entry asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/links_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int lastEntry = int(data[0] % 40) - 1;
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    auto file = morvane::readLinksFile(body, lastEntry);
    if (!file) return 0;
    if (lastEntry >= 0 && file->entries.size() != std::size_t(lastEntry) + 1) std::abort();
    for (int n = -1; n <= lastEntry + 1; ++n) {
        std::string shown = file->displayText(n), text = file->elementText(n);
        // The element text comes trimmed.
        if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.back() == '\n')) std::abort();
        (void)shown;
    }
    return 0;
}
