// The stage loop: SDL events in, stage frames at the stage rate from the real clock, and a frame presented only
// when what the stage draws changed (or the window needs it again).
#include "platform/sdl/sdl_app.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <string>

#include "platform/descriptor.hpp"
#include "platform/display_digest.hpp"
#include "platform/sdl/allocator.hpp"
#include "platform/sdl/canvas.hpp"
#include "platform/sdl/fonts.hpp"
#include "platform/sdl/curl_network.hpp"
#include "platform/sdl/desktop_system.hpp"
#include "platform/sdl/diagnostics.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/device_sound_bank.hpp"
#include "platform/sdl/renderer_choice.hpp"
#include "platform/sdl/shake.hpp"
#include "platform/sdl/window_watch.hpp"
#include "platform/stage.hpp"
#include "platform/text_input.hpp"

namespace morvane {
namespace {

constexpr double kMaxCatchUpMs = 250;   // after a longer stall the game resumes rather than races
constexpr int kNetworkPollMs = 10;      // wake-up period while a download is in flight
constexpr int kDrawAheadMaxMs = 40;     // longest a press waits behind pictures drawn ahead
constexpr double kStandardGravity = 9.80665;
constexpr double kShakeG = 2;

class DesktopServices final : public Random, public Clock, public Application, public DebugLog {
public:
    DesktopServices() : rng_(std::random_device{}()), start_(SDL_GetTicks64()) {}
    double next() override { return double(rng_() >> 11) * 0x1.0p-53; }
    // Stage time: real time less the stalls that were skipped.
    std::int64_t nowMs() const override { return std::int64_t(SDL_GetTicks64() - start_) - skippedMs; }
    void exit() override { exitFlag_ = true; }
    bool exitRequested() const override { return exitFlag_; }
    std::string descriptorXml() const override { return readDescriptorBesideBinary(); }
    // The game's debug log is for whoever asked for it.
    void line(const std::string& text) override { debugLine(text); }
    std::int64_t skippedMs = 0;

private:
    std::mt19937_64 rng_;
    Uint64 start_;
    bool exitFlag_ = false;
};

// Per presented frame: stage ms, then the microseconds spent updating since the last present and rendering it.
class FrameLog {
public:
    explicit FrameLog(const std::string& path) {
        if (path.empty()) return;
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) tell("cannot write the frame log " + path);
    }
    ~FrameLog() {
        if (file_) std::fclose(file_);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    bool on() const { return file_ != nullptr; }
    void frame(double stageMs, double updateUs, double renderUs) {
        if (!file_) return;
        std::fprintf(file_, "%.0f %.0f %.0f\n", stageMs, updateUs, renderUs);
        std::fflush(file_);  // read while the game runs
    }

private:
    std::FILE* file_ = nullptr;
};

double microsNow() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

NetworkLimits limitsOf(const DesktopOptions& options) {
    NetworkLimits limits;
    limits.rewrite = options.rewriteUrl;
    return limits;
}

class DesktopGame {
public:
    DesktopGame(SDL_Window* window, SDL_Renderer* renderer, const DesktopOptions& options, std::string font)
        : options_(options),
          window_(window),
          renderer_(renderer),
          canvas_(renderer, std::move(font)),
          sound_(options.sounds, {}, false),
          network_(
              [this](const std::string& key, SDL_Surface* s, std::weak_ptr<const void> holder) {
                  canvas_.setImage(key, s, std::move(holder));
                  forceRender_ = true;
              },
              limitsOf(options), [this](const std::string& l) { services_.line(l); }),
          frameLog_(options.frameLog) {
        Services s;
        s.sound = &sound_;
        s.random = &services_;
        s.clock = &services_;
        s.app = &services_;
        s.network = &network_;
        s.system = &system_;
        s.log = &services_;
        stage_ = std::make_unique<Stage>(std::move(s));
        SDL_StopTextInput();  // on by default in SDL; only a clicked text field takes typing
        if (options_.startGame) options_.startGame(*stage_);
    }

    ~DesktopGame() {
        sound_.stopSynthesis();
        network_.close();
        // The stage's clips hold services; they go first.
        stage_.reset();
        controllers_.clear();
    }

    int run();

private:
    void handle(const SDL_Event& e);
    void press(double winX, double winY, bool down);
    void key(const SDL_KeyboardEvent& k);
    void setActive(bool active);
    void accel(double x, double y, double z) { stage_->deliverAccel(x, y, z); }
    void afterFirstFrame();
    void render();
    void renderIfChanged();
    bool hasAccelController() const { return accelControllers_ > 0; }
    bool editKey(const SDL_KeyboardEvent& k);
    void syncTextInput();
    TextInputModel& editor() { return stage_->textInput(); }

    DesktopOptions options_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlCanvas canvas_;
    DesktopServices services_;
    DeviceSoundBank sound_;
    CurlNetwork network_;
    DesktopSystem system_;
    std::unique_ptr<Stage> stage_;
    Letterbox box_;
    bool active_ = false;
    bool forceRender_ = true;  // the window lost what it showed, or a picture arrived
    bool presentedOnce_ = false;
    std::uint64_t presented_ = 0;  // digest of the frame on screen
    FrameLog frameLog_;
    double updateUs_ = 0;  // spent in stage steps since the last present
    ShakeDetector shake_;
    int accelControllers_ = 0;
    std::vector<std::unique_ptr<SDL_GameController, SdlDeleter>> controllers_;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool textInputOn_ = false;
};

void DesktopGame::render() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    box_ = Letterbox::fit(outW, outH);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect stageRect{int(std::lround(box_.offsetX)), int(std::lround(box_.offsetY)),
                       int(std::lround(kStageW * box_.scale)), int(std::lround(kStageH * box_.scale))};
    SDL_RenderSetClipRect(renderer_, &stageRect);
    canvas_.beginFrame(box_.offsetX, box_.offsetY, box_.scale);
    stage_->render(canvas_);
    SDL_RenderPresent(renderer_);
}

void DesktopGame::renderIfChanged() {
    std::uint64_t digest = displayDigest(stage_->root());
    if (presentedOnce_ && !forceRender_ && digest == presented_) return;
    double t0 = frameLog_.on() ? microsNow() : 0;
    render();
    if (frameLog_.on()) frameLog_.frame(stage_->now(), updateUs_, microsNow() - t0);
    updateUs_ = 0;
    presented_ = digest;
    presentedOnce_ = true;
    forceRender_ = false;
    // Pictures the next frame will want, drawn now that this one is up, while the next is not due yet; briefly,
    // so input waits little.
    double idleMs = std::min(stage_->nextFrameAt(), stage_->nextTimerAt()) - double(services_.nowMs()) - 2;
    if (idleMs > 0) canvas_.drawAhead(SDL_GetTicks64() + std::uint64_t(std::min(idleMs, double(kDrawAheadMaxMs))));
}

void DesktopGame::afterFirstFrame() {
    // These can take long: they wait until the player already sees the game. The first activation comes
    // later still, and finds the music ready to start.
    sound_.openDevice();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        diagnose(std::string("no game controllers (") + SDL_GetError() + ")");
}

void DesktopGame::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    diagnose(active ? "activated" : "deactivated");
    stage_->deliverNotice(active ? Notice::Activate : Notice::Deactivate);
}

void DesktopGame::press(double winX, double winY, bool down) {
    // Window points to output pixels (they differ on high-DPI screens), then to the stage.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    box_ = Letterbox::fit(outW, outH);
    double sx = box_.stageX(winX * outW / std::max(winW, 1)), sy = box_.stageY(winY * outH / std::max(winH, 1));
    if (!down) {
        stage_->pointerUp(sx, sy);
        return;
    }
    if (!Letterbox::onStage(sx, sy)) return;
    stage_->pointerDown(sx, sy);
    syncTextInput();
}

// SDL's text input (and an on-screen keyboard) is on exactly while a live, shown field has the focus.
void DesktopGame::syncTextInput() {
    bool want = editor().focused() != nullptr;
    if (want == textInputOn_) return;
    textInputOn_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// The editing keys of a focused field; the typed characters come as SDL_TEXTINPUT.
bool DesktopGame::editKey(const SDL_KeyboardEvent& k) {
    if (!editor().focused()) return false;
    SDL_Keymod mod = SDL_Keymod(k.keysym.mod);
    bool ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
    switch (k.keysym.sym) {
        case SDLK_BACKSPACE: editor().backspace(); return true;
        case SDLK_DELETE: editor().deleteForward(); return true;
        case SDLK_LEFT: editor().left(); return true;
        case SDLK_RIGHT: editor().right(); return true;
        case SDLK_HOME: editor().home(); return true;
        case SDLK_END: editor().end(); return true;
        case SDLK_v:
            if (!ctrl) return false;
            editor().paste(system_.clipboard());
            return true;
        case SDLK_INSERT:
            if (!shift) return false;
            editor().paste(system_.clipboard());
            return true;
        default: return false;
    }
}

void DesktopGame::key(const SDL_KeyboardEvent& k) {
    SDL_Keycode sym = k.keysym.sym;
    if (editKey(k)) return;  // held editing keys repeat
    if (k.repeat) return;
    Key mapped = Key::Other;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
        mapped = Key::Back;
    else if (sym == SDLK_MENU || sym == SDLK_F1)
        mapped = Key::Menu;
    else if (sym == SDLK_F3 || sym == SDLK_AC_SEARCH)
        mapped = Key::Search;
    stage_->deliverKey(mapped);
    if (sym == SDLK_SPACE && !editor().focused() && !hasAccelController() && !services_.exitRequested())
        accel(kShakeG, 0, 0);
}

void DesktopGame::handle(const SDL_Event& e) {
    syncTextInput();  // a field discarded since the last event takes no more typing
    switch (e.type) {
        case SDL_QUIT: services_.exit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setActive(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setActive(false); break;
                case SDL_WINDOWEVENT_CLOSE: services_.exit(); break;
                default: break;
            }
            // Shown, exposed, resized: the window's pixels must come again, changed or not.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: forceRender_ = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: forceRender_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch arrives as finger events; SDL's mouse copies of them would press twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                press(e.button.x, e.button.y, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !hasAccelController() &&
                shake_.motion(e.motion.xrel / std::max(box_.scale, 1e-6), double(e.motion.timestamp)))
                accel(kShakeG, 0, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            bool down = e.type == SDL_FINGERDOWN;
            if (down && fingerDown_) break;  // one finger presses at a time
            if (!down && (!fingerDown_ || e.tfinger.fingerId != finger_)) break;
            fingerDown_ = down;
            finger_ = e.tfinger.fingerId;
            int w = 1, h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            press(e.tfinger.x * w, e.tfinger.y * h, down);
            break;
        }
        case SDL_KEYDOWN: key(e.key); break;
        case SDL_TEXTINPUT: editor().insert(e.text.text); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                    SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
                    ++accelControllers_;
                controllers_.emplace_back(c);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                SDL_GameController* c = it->get();
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) continue;
                if (SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL)) --accelControllers_;
                controllers_.erase(it);
                break;
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                accel(e.csensor.data[0] / kStandardGravity, e.csensor.data[1] / kStandardGravity,
                      e.csensor.data[2] / kStandardGravity);
            break;
        default: break;
    }
}

int DesktopGame::run() {
    // Finished link openers are collected at each of the stage's delivery points, beside the downloads.
    auto reapOpeners = [this] { system_.reap(); };
    // The first frame goes up before any event is handled, so the player sees the game at once.
    renderIfChanged();
    if (options_.exitAfterFirstFrame) {
        // Measures start-up only: skip the teardown, which waits for the sound being made.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    afterFirstFrame();
    while (!services_.exitRequested()) {
        // Sleep until the next frame or timer is due, an event comes, or a download needs moving on.
        double due = std::min(stage_->nextFrameAt(), stage_->nextTimerAt());
        double waitMs = forceRender_ ? 0 : std::max(0.0, std::ceil(due - double(services_.nowMs())));
        if (network_.busy()) waitMs = std::min(waitMs, double(kNetworkPollMs));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(std::min(waitMs, 1000.0)))) {
            handle(e);
            while (!services_.exitRequested() && SDL_PollEvent(&e)) handle(e);
        }
        if (services_.exitRequested()) break;
        sound_.poll();
        reapOpeners();
        std::int64_t now = services_.nowMs();
        if (double(now) - stage_->now() > kMaxCatchUpMs) {
            services_.skippedMs += std::int64_t(double(now) - stage_->now() - kMaxCatchUpMs);
            now = services_.nowMs();
        }
        double t0 = frameLog_.on() ? microsNow() : 0;
        stage_->runUntil(double(now), reapOpeners);
        if (frameLog_.on()) updateUs_ += microsNow() - t0;
        if (services_.exitRequested()) break;
        renderIfChanged();
    }
    return 0;
}

}  // namespace

int runDesktopGame(const DesktopOptions& options) {
    tuneAllocator();
    setVerbose(options.verbose);
    // Audio starts apart, in the sound bank: a broken sound set-up leaves the game running silent.
    RendererChoice choice = chooseRenderer(gatherRendererFacts());
    // Without this SDL's software renderer would present through an OpenGL context of its own.
    if (choice.kind == RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Still one thread here: without a session bus, SDL_Init forks a helper to start one, and a child forked
    // beside a running thread can stop for good on a lock that thread held.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "morvane: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The font is looked up while the window and renderer are made; the first frame's art needs no text.
    std::future<std::string> font = std::async(std::launch::async, [] { return findFont(); });
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // X11 drops a press that comes within 10 ms of the focus otherwise: the click that brings the window back.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(
        "Morvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(kStageW), int(kStageH),
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::fprintf(stderr, "morvane: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), 200, 120);
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(createChosenRenderer(window.get(), choice));
    if (!renderer) {
        std::fprintf(stderr, "morvane: cannot create a renderer: %s\n", SDL_GetError());
        window.reset();
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    diagnose(std::string("renderer ") + (info.name ? info.name : "?") + " (" + choice.why + ")");
    WindowWatch watch(window.get());  // a window destroyed from outside becomes a quit event
    int status = 0;
    {
        DesktopGame game(window.get(), renderer.get(), options, font.get());
        status = game.run();
    }
    renderer.reset();
    window.reset();
    watch.release();
    // Closing SDL's displays would still report requests that named a vanished window, past any handler of ours.
    if (!watch.gone()) SDL_Quit();
    return status;
}

}  // namespace morvane
