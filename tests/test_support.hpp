// Shared helpers of the tests: a driver on the real descriptor, and short ways to run commands.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_driver.hpp"

namespace morvane::test {

inline std::string descriptorText() {
    std::ifstream in(MORVANE_DESCRIPTOR);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline SimOptions simOptions(std::uint64_t seed = 1) {
    SimOptions o;
    o.seed = seed;
    o.descriptor = descriptorText();
    return o;
}

// A driver that keeps its trace; run() takes several command lines at once.
struct Sim {
    explicit Sim(std::uint64_t seed = 1) : Sim(simOptions(seed)) {}
    explicit Sim(SimOptions o) : driver(std::move(o), {}) {}
    SimDriver driver;
    void run(const std::string& commands) {
        std::istringstream in(commands);
        for (std::string l; std::getline(in, l);) driver.run(l);
    }
    const std::vector<std::string>& lines() const { return driver.trace().lines(); }
    // Lines written since mark().
    std::size_t mark() const { return lines().size(); }
    std::vector<std::string> since(std::size_t m) const { return {lines().begin() + long(m), lines().end()}; }
    std::string query(const std::string& what) {
        std::size_t m = mark();
        driver.run("query " + what);
        auto l = since(m);
        std::string prefix = "= " + what + " ";
        if (!l.empty() && l.back().rfind(prefix, 0) == 0) return l.back().substr(prefix.size());
        std::string got = l.empty() ? std::string("no answer") : l.back();
        return "<" + got + ">";
    }
};

}  // namespace morvane::test
