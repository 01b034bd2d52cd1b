// The scenario driver: runs the whole game on the headless backend from a command script.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/headless.hpp"
#include "platform/stage.hpp"
#include "platform/text_input.hpp"

namespace morvane {

class kambariai_1;

struct SimOptions {
    std::uint64_t seed = 1;
    bool time = false;
    std::string baseDir = ".";  // serve FILE paths are relative to it
    std::string descriptor;     // the application descriptor's text
};

class SimDriver {
public:
    SimDriver(SimOptions opts, std::function<void(const std::string&)> out);
    ~SimDriver();
    // One command line; false once the game has ended itself.
    bool run(const std::string& line);
    int exitStatus() const { return errors_ ? 2 : 0; }
    bool ended() const { return platform_.exitRequested(); }

    Stage& stage() { return *stage_; }
    HeadlessPlatform& platform() { return platform_; }
    Trace& trace() { return trace_; }
    const Trace& trace() const { return trace_; }
    kambariai_1& flow() { return *flow_; }
    Clip* find(const std::string& path);

private:
    void error(const std::string& msg);
    void query(const std::string& what);
    void pressAtCentre(Clip& c);
    void pointerDown(double x, double y);
    void keys(std::istringstream& in);
    void deliver();
    std::string resolveUrl(const std::string& url) const;

    SimOptions opts_;
    Trace trace_;
    HeadlessPlatform platform_;
    std::unique_ptr<Stage> stage_;
    kambariai_1* flow_ = nullptr;
    TextInputModel& editor_;  // the stage's: the same editing as the desktop's keyboard
    int errors_ = 0;
};

}  // namespace morvane
