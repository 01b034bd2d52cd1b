// Services the game takes from its platform; each backend implements every one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/links.hpp"
#include "platform/png_header.hpp"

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
    virtual std::int64_t nowMs() const = 0;  // whole milliseconds since start
};

class Application {
public:
    virtual ~Application() = default;
    virtual void exit() = 0;
    virtual bool exitRequested() const = 0;
    // The descriptor's XML text; empty when it cannot be read.
    virtual std::string descriptorXml() const = 0;
};

using RequestId = std::uint64_t;

struct Download {
    bool ok = false;       // false: failed, no body
    int status = 0;        // the HTTP status, 0 when no answer came
    std::string body;
    std::string error;     // why it failed, for a diagnostic line
    std::string imageKey;  // images: the key a Canvas draws the picture by, empty when it did not load
    int imageWidth = 0, imageHeight = 0;  // images: the size of the part kept, in pixels, when it loaded
    int imageX = 0, imageY = 0;           // images: where that part lies in the picture
    // Images: keeps the picture drawn by imageKey; a backend may drop it once no copy of this is left.
    std::shared_ptr<const void> picture{};
};

enum class FetchKind { Text, Image };

// A backend's downloads. The stage owns the requests: it starts them, cancels those whose owner is gone and
// hands each completion to its owner inside a stage step.
class Network {
public:
    virtual ~Network() = default;
    // Starts a GET; its result is handed over by a later poll, never inside this call.
    virtual void start(RequestId id, const std::string& url, FetchKind kind) = 0;
    // An image GET whose picture is kept only within `keep`; a backend that keeps whole pictures need not care.
    virtual void startImage(RequestId id, const std::string& url, ImageWindow keep) {
        (void)keep;
        start(id, url, FetchKind::Image);
    }
    // Forgets a request; nothing of it is handed over afterwards.
    virtual void cancel(RequestId id) = 0;
    // Moves transfers on without blocking and appends the ones that ended.
    virtual void poll(std::vector<std::pair<RequestId, Download>>& ended) = 0;
};

class System {
public:
    virtual ~System() = default;
    // Hands url to the browser or mail composer when its scheme is allowed for use, and refuses it otherwise.
    virtual void openLink(const std::string& url, const std::string& target, LinkUse use = LinkUse::Web) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() const = 0;
};

class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void line(const std::string& text) = 0;
    // A line of a level's debug listings (shuffle listing, no-match lines): a log line like any other, which a
    // scenario not about the listings can leave out of its trace.
    virtual void listing(const std::string& text) { line(text); }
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
