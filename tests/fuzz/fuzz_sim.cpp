// The scenario driver over arbitrary command lines. Virtual time is capped in total, so an input cannot run for
// ever; files are read from a folder that does not exist, so `serve` never reads the machine's files.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sim/sim_driver.hpp"

namespace {

constexpr std::int64_t kFrameBudget = 3000;    // stage frames over a whole input
constexpr std::int64_t kMsBudget = 300000;     // virtual milliseconds over a whole input
constexpr int kMostLines = 400;

// The count of a `frames` or `ms` line as the driver would read it; -1 when it is not one.
std::int64_t countOf(const std::string& line, std::string& cmd) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    auto first = l.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    std::istringstream in(l.substr(first));
    std::string n;
    in >> cmd >> n;
    if (cmd != "frames" && cmd != "ms") return -1;
    if (n.empty() || n.size() > 18 || n.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::SimOptions o;
    o.seed = size;
    o.baseDir = "/nonexistent/morvane-fuzz";
    morvane::SimDriver sim(o, {});
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::int64_t frames = 0, ms = 0;
    int lines = 0;
    for (std::string line; std::getline(script, line) && lines < kMostLines; ++lines) {
        std::string cmd;
        std::int64_t n = countOf(line, cmd);
        if (n >= 0) {
            std::int64_t& used = cmd == "frames" ? frames : ms;
            std::int64_t most = cmd == "frames" ? kFrameBudget : kMsBudget;
            if (n > most - used) continue;
            used += n;
        }
        if (!sim.run(line)) break;
    }
    return 0;
}
