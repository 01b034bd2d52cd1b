// The stage: root of the display tree, frame loop, timers, presses, application notices, sensors.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/clip.hpp"
#include "platform/play_count.hpp"
#include "platform/services.hpp"
#include "platform/text_input.hpp"

namespace morvane {

enum class Notice { Activate, Deactivate, KeyDown };
enum class Key { Back, Menu, Search, Other };

struct KeyDownEvent {
    Key key = Key::Other;
    bool suppressed = false;
    void preventDefault() { suppressed = true; }
};

using Micros = std::int64_t;  // stage time: every instant lies on this integer grid

// A repeating timer owned by a clip; a dead owner's timer never ticks.
class Timer {
public:
    void addListener(const std::string& key, Handler h);
    void removeListener(const std::string& key);
    void start();
    void stop() { running_ = false; }
    bool running() const { return running_; }
    double periodMs() const { return double(period_) / 1000.0; }
    Micros nextDueUs() const { return start_ + Micros(ticks_ + 1) * period_; }

private:
    friend class Stage;
    Timer(Stage& s, const Clip& owner, Micros periodUs);
    Stage& stage_;
    std::shared_ptr<LifeToken> owner_;
    Micros period_;
    Micros start_ = 0;
    std::uint64_t ticks_ = 0;
    bool running_ = false;
    std::uint64_t order_ = 0;
    Registry<Handler> listeners_;
};

class Sound;

class Stage {
public:
    explicit Stage(Services services, double frameRate = 12);
    ~Stage();

    Services& services() { return services_; }
    Clip& root() { return *root_; }

    // Frame rate and time. Frame n of a rate segment falls at its start plus n * 10^6 / rate us, rounded
    // down once, so ticks and frames due at one instant always meet the same way.
    double frameRate() const { return rate_; }
    void setFrameRate(double fps);
    Micros nowUs() const { return now_; }
    double now() const { return double(now_) / 1000.0; }  // ms
    std::uint64_t framesRun() const { return frameCount_; }
    Micros nextFrameUs() const { return frameInstant(segFrames_ + 1); }
    Micros nextTimerUs() const;  // kNever when no timer runs
    double nextFrameAt() const { return double(nextFrameUs()) / 1000.0; }
    double nextTimerAt() const;
    static constexpr Micros kNever = std::numeric_limits<Micros>::max();

    // One step each; each empties the graveyard after it.
    void runTimerTick();     // the earliest due tick, at its own time
    void runFrame();         // one stage frame, at its due time
    // Runs ticks and frames due up to t, delivering downloads at every delivery point (before each step and
    // after the last), and calling atDeliveryPoint() first there.
    void runUntilUs(Micros t, const std::function<void()>& atDeliveryPoint = {});
    void runUntil(double tMs, const std::function<void()>& atDeliveryPoint = {});
    // Runs exactly n frames with the ticks that fall due between them.
    void runFrames(std::int64_t n, const std::function<void()>& atDeliveryPoint = {});

    // Downloads belong to the clip that asked: a dead owner's completion is dropped, and completions run
    // inside a stage step like every other event.
    using DownloadDone = std::function<void(const Download&)>;
    RequestId fetchText(const Clip& owner, const std::string& url, DownloadDone done);
    // The completion's imageKey names the picture a Canvas draws; empty when the image did not load. Only the
    // part within keep is kept.
    RequestId fetchImage(const Clip& owner, const std::string& url, DownloadDone done, ImageWindow keep = {});
    void cancelFetch(RequestId id);
    bool fetching(RequestId id) const { return downloads_.hasKey(id); }
    std::size_t downloadsInFlight() const { return downloads_.size(); }
    // One step: the completions that arrived.
    void deliverDownloads();

    // Input. A pointer-down also moves the focus: a text input under it takes it, anything else drops it.
    Clip* hitTest(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pressClip(Clip& target);  // a press delivered to target and its ancestors
    // The field typing goes to, and its edits; each backend feeds it its keys.
    TextInputModel& textInput() { return textInput_; }

    // Application notices and key-downs, registered by weak reference to an owner.
    void addNotice(Notice n, const Clip& owner, const std::string& key, Handler h);
    void addKeyDown(const Clip& owner, const std::string& key, std::function<void(KeyDownEvent&)> h);
    void removeNotice(Notice n, const Clip& owner, const std::string& key);
    void deliverNotice(Notice n);
    bool deliverKey(Key k);  // true when the game suppressed the system's action

    // Accelerometer updates, in g.
    void addAccelListener(const Clip& owner, const std::string& key, std::function<void(double, double, double)> h);
    void removeAccelListener(const Clip& owner, const std::string& key);
    void deliverAccel(double x, double y, double z);

    // Timers
    Timer* createTimer(const Clip& owner, double periodMs);

    // Rendering walks the visible tree; drawTree draws the subtree under any clip the same way.
    void render(Canvas& canvas);
    static void drawTree(const Clip& c, Canvas& canvas);

    // Registrations (notices, key-downs, sensors, timers, downloads) still held for a discarded owner; none once a
    // step has ended.
    std::size_t orphanedRegistrations() const;

    // Runs an outside action (a driver's command) as one step: what it discards is freed when it returns.
    void runStep(const std::function<void()>& action) {
        StepScope step(*this);
        action();
    }

    // Frees what was discarded during the step that just ended.
    void collectGarbage();
    void bury(std::unique_ptr<Clip> c) { graveyard_.push_back(std::move(c)); }
    bool inAdvance() const { return inAdvance_; }
    std::uint64_t advanceSerial() const { return advanceSerial_; }

private:
    Micros frameInstant(std::uint64_t n) const;
    std::vector<RequestId> pendingIds() const;
    RequestId fetch(const Clip& owner, const std::string& url, FetchKind kind, DownloadDone done,
                    ImageWindow keep = {});
    void advanceTree(Clip& c);
    Clip* hitTree(Clip& c, double x, double y);

    Services services_;
    std::unique_ptr<Clip> root_;
    double rate_;
    std::int64_t rateMilli_;  // frames per 1000 s
    Micros now_ = 0;
    Micros segStart_ = 0;
    std::uint64_t segFrames_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t advanceSerial_ = 0;
    bool inAdvance_ = false;
    int depth_ = 0;  // nested steps; the graveyard waits for the outermost
    // One step under way (a delivery, a tick, a frame): when the outermost ends, what it discarded is freed.
    struct StepScope {
        Stage& s;
        explicit StepScope(Stage& st) : s(st) { ++s.depth_; }
        ~StepScope() {
            if (--s.depth_ == 0) s.collectGarbage();
        }
    };
    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint64_t timerOrder_ = 0;
    Registry<Handler>& notices(Notice n) { return n == Notice::Activate ? activate_ : deactivate_; }
    Registry<Handler> activate_, deactivate_;
    Registry<std::function<void(KeyDownEvent&)>> keyDown_;
    Registry<std::function<void(double, double, double)>> accel_;
    Registry<DownloadDone, RequestId> downloads_;
    RequestId nextRequest_ = 1;
    std::vector<std::pair<RequestId, Download>> arrived_;
    std::vector<std::unique_ptr<Clip>> graveyard_;
    std::vector<Clip*> advanceStack_;  // children snapshots of the frame being advanced
    std::shared_ptr<LifeToken> downTarget_;
    Clip* downClip_ = nullptr;
    TextInputModel textInput_;
};

// A sound object: each play starts one independent play of its asset (loops kForever: it plays for good).
class Sound {
public:
    Sound() = default;
    Sound(Stage& stage, std::string asset) : stage_(&stage), asset_(std::move(asset)) {}
    void play(double fromMs = 0, std::int32_t loops = 0) const {
        if (stage_) stage_->services().sound->play(asset_, fromMs, loops);
    }
    const std::string& asset() const { return asset_; }

private:
    Stage* stage_ = nullptr;
    std::string asset_;
};

}  // namespace morvane
