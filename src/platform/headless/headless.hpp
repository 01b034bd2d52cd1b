// Deterministic services for tests and the scenario driver: virtual time, a recorded trace, in-memory network.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace morvane {

class Stage;

// The trace: one line per thing the game did that a test can see. Control characters (a remote text may
// hold a line break) are written as \xNN, so one event stays one line.
class Trace {
public:
    std::function<std::string()> prefix;             // --time adds "[t=.. f=..] "
    std::function<void(const std::string&)> sink;    // where lines go besides the record
    void line(const std::string& s);
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

class HeadlessPlatform final : public SoundBank,
                               public Random,
                               public Clock,
                               public Application,
                               public Network,
                               public System,
                               public DebugLog {
public:
    HeadlessPlatform(std::uint64_t seed, Trace& trace, std::string descriptor);
    Services services();
    void attach(Stage& stage) { stage_ = &stage; }

    // SoundBank
    void play(const std::string& asset, double fromMs, std::int32_t loops) override;
    void stopAll() override;
    // Random
    double next() override;
    // Clock
    std::int64_t nowMs() const override;
    // Application
    void exit() override;
    bool exitRequested() const override { return exited_; }
    std::string descriptorXml() const override { return descriptor_; }
    // Network
    void start(RequestId id, const std::string& url, FetchKind kind) override;
    void startImage(RequestId id, const std::string& url, ImageWindow keep) override;
    void cancel(RequestId id) override;
    void poll(std::vector<std::pair<RequestId, Download>>& ended) override;
    // System
    void openLink(const std::string& url, const std::string& target, LinkUse use = LinkUse::Web) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() const override { return clipboard_; }
    // DebugLog
    void line(const std::string& text) override;

    // What the network answers
    void serve(const std::string& url, std::string body);
    void fail(const std::string& url);
    void hold(const std::string& url);
    void release(const std::string& url);
    // Downloads started and neither handed over nor cancelled.
    std::size_t inFlight() const { return pending_.size(); }

private:
    struct Pending {
        RequestId id;
        std::string url;
        FetchKind kind;
        ImageWindow keep;
    };
    Trace& trace_;
    Stage* stage_ = nullptr;
    std::uint64_t rng_;
    std::string descriptor_;
    bool exited_ = false;
    std::string clipboard_;
    std::map<std::string, std::string> served_;
    std::set<std::string> held_;
    std::vector<Pending> pending_;
};

}  // namespace morvane
