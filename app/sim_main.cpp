// morvane-sim: the game on the headless backend, driven by a scenario script; the trace goes to stdout.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "sim/sim_driver.hpp"
#include "platform/descriptor.hpp"

// Reads the script from the named file, or from standard input without one, and feeds it to the
// driver line by line. Bad arguments and an unopenable script end with 2, otherwise the driver's
// status is returned.
int main(int argc, char** argv) {
    morvane::SimOptions opts;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            try {
                opts.seed = std::stoull(argv[++i]);
            } catch (...) {
                std::cerr << "morvane-sim: --seed needs a whole number\n";
                return 2;
            }
        } else if (a == "--time") {
            opts.time = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << morvane::SimDriver::help();
            return 0;
        } else if (script.empty() && (a.empty() || a[0] != '-')) {
            script = a;
        } else {
            std::cerr << "morvane-sim: unknown argument " << a << "\n";
            return 2;
        }
    }
    std::ifstream file;
    // Moved to the file only once that has opened; the file is declared outside the block so that
    // it outlives this pointer's use.
    std::istream* in = &std::cin;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "morvane-sim: cannot open " << script << ": " << std::strerror(errno) << "\n";
            return 2;
        }
        in = &file;
        // "runs/a.txt" gives "runs", while a bare "a.txt" has an empty parent and becomes ".".
        std::filesystem::path dir = std::filesystem::path(script).parent_path();
        opts.baseDir = (dir.empty() ? std::filesystem::path(".") : dir).string();
    }
    opts.descriptor = morvane::readDescriptorBesideBinary();
    morvane::SimDriver sim(opts, [](const std::string& l) { std::cout << l << '\n'; });
    std::string line;
    // ended() is asked first, so a finished run does not wait for another line of input.
    while (!sim.ended() && std::getline(*in, line))
        if (!sim.run(line)) break;
    std::cout.flush();
    return sim.exitStatus();
}
