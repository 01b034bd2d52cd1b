// Lines go out whole with one write, so lines from the game and its helpers never interleave mid-line.
#include "platform/sdl/diagnostics.hpp"

#include <atomic>
#include <cstdio>

#include "platform/plain_text.hpp"

namespace morvane {
namespace {

std::atomic<bool> gVerbose{false};

void put(const std::string& text) {
    std::string l = escapeControls(text) + '\n';
    std::fwrite(l.data(), 1, l.size(), stderr);
}

}  // namespace

void setVerbose(bool on) { gVerbose = on; }
bool verbose() { return gVerbose; }
void tell(const std::string& text) { put("morvane: " + text); }
void diagnose(const std::string& text) {
    if (gVerbose) put("morvane: " + text);
}
void debugLine(const std::string& text) {
    if (gVerbose) put(text);
}

}  // namespace morvane
