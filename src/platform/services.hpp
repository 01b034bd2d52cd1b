// Services the game takes from its platform; each backend implements every one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace morvane {

class Clip;

class SoundBank {
public:
    virtual ~SoundBank() = default;
    // One independent play of a named asset; no handle is kept.
    virtual void play(const std::string& asset, double fromMs, std::int32_t loops) = 0;
    virtual void stopAll() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;  // uniform in [0, 1)
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;  // since start
};

class Application {
public:
    virtual ~Application() = default;
    virtual void exit() = 0;
    virtual bool exitRequested() const = 0;
    // The descriptor's XML text; empty when it cannot be read.
    virtual std::string descriptorXml() const = 0;
};

struct Download {
    bool ok = false;  // false: failed, no body
    std::string body;
};

class Network {
public:
    virtual ~Network() = default;
    using Completion = std::function<void(const Download&)>;
    // Starts at once; the completion comes later on the main thread, never inside the caller.
    virtual void fetchText(const std::string& url, Completion done) = 0;
    // Loads an image; the completion names the key a Canvas draws it by, empty on failure.
    virtual void fetchImage(const std::string& url, std::function<void(const std::string& imageKey)> done) = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual void openLink(const std::string& url, const std::string& target) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() const = 0;
};

class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void line(const std::string& text) = 0;
};

// Everything a backend hands the stage.
struct Services {
    SoundBank* sound = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Application* app = nullptr;
    Network* network = nullptr;
    System* system = nullptr;
    DebugLog* log = nullptr;
    std::function<void(double)> onRateChanged;  // the trace notes rate changes
};

}  // namespace morvane
