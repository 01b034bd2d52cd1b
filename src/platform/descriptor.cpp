/*
 * Reads the application descriptor from the running executable's folder, found through Linux's
 * /proc/self/exe, so the working directory does not matter.
 */
#include "platform/descriptor.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace morvane {

std::string readDescriptorBesideBinary() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::ifstream in(exe.parent_path() / kDescriptorFile, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace morvane
