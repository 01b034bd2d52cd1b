// The application descriptor over arbitrary bytes, read by the real game at start-up and shown on the about screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/sim_driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::SimOptions o;
    o.descriptor.assign(reinterpret_cast<const char*>(data), size);
    morvane::SimDriver sim(o, {});
    sim.run("goto 27");
    sim.run("query text version1");
    sim.run("frames 2");
    return 0;
}
