// The scenario driver: runs the whole game on the headless backend from a command script.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/stage.hpp"
#include "platform/text_input.hpp"

namespace morvane {

class kambariai_1;
class SimDriver;
struct SimLine;  // a command line's words, as the handlers read them

// One word of the script language: a command, or a query that `query WHAT` answers.
struct SimCommand {
    enum class Kind { Command, Query };
    Kind kind;
    std::string_view name;
    std::string_view args;  // as the help writes them, empty when there are none
    std::string_view help;  // one line
    void (*handle)(SimDriver&, SimLine&);
};

// A kind of trace line, for the help.
struct SimTraceLine {
    std::string_view form;
    std::string_view when;
};

struct SimOptions {
    std::uint64_t seed = 1;
    bool time = false;
    std::string baseDir = ".";  // serve FILE paths are relative to it
    std::string descriptor;     // the application descriptor's text
};

class SimDriver {
public:
    // The commands and queries, in the order the help lists them: run and query dispatch through this table.
    static const std::vector<SimCommand>& commands();
    static const std::vector<SimTraceLine>& traceLines();
    // --help: the usage, then every command, query and trace line, one line each.
    static std::string help();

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
    const SimCommand* lookup(SimCommand::Kind kind, const std::string& name) const;
    void error(const std::string& msg);
    void query(const std::string& what);
    void answer(const SimLine& line, const std::string& value);
    Clip* needClip(const std::string& path);   // a command's element, or an error line
    TextInput* needInput(const std::string& path);  // a command's text input, or an error line
    Clip* queried(const std::string& path);    // a query's element, or an error line
    bool needNumber(const std::string& s, double& v);
    std::string needUrl(SimLine& line);         // a command's URL resolved, or empty after an error line
    bool needSteps(SimLine& line, std::int64_t& v);  // a frames or ms count, or an error line
    void pointerAtPath(SimLine& line, bool down);
    void pointerAtPoint(SimLine& line, bool down);
    void pressTile(bool showingTarget);
    void type(SimLine& line);
    void keys(SimLine& line);
    void serveFile(SimLine& line);
    void deliver();
    std::string resolveUrl(const std::string& url) const;

    // The debug log on its way to the trace: the levels' listings pass only while they are on.
    class Log final : public DebugLog {
    public:
        explicit Log(DebugLog& to) : to_(to) {}
        void line(const std::string& text) override { to_.line(text); }
        void listing(const std::string& text) override {
            if (listings) to_.line(text);
        }
        bool listings = true;

    private:
        DebugLog& to_;
    };

    SimOptions opts_;
    Trace trace_;
    HeadlessPlatform platform_;
    Log log_{platform_};
    std::unique_ptr<Stage> stage_;
    kambariai_1* flow_ = nullptr;
    TextInputModel& editor_;  // the stage's: the same editing as the desktop's keyboard
    int errors_ = 0;
};

}  // namespace morvane
