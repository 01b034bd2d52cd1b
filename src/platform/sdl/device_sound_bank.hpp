// The sound bank on SDL's audio device and our own mixer: the short sounds made ahead on a worker, the music
// made as it plays, every play summed and limited in float so that overlapping plays never clip.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pcm.hpp"
#include "platform/sdl/mix_core.hpp"
#include "platform/services.hpp"

namespace morvane {

// Where a play of a sound of lengthMs, started at fromMs with a repeat count, stands elapsedMs later.
// Each repeat plays from fromMs to the end.
struct PlayPosition {
    bool over = false;           // it would have ended by then
    double atMs = 0;             // the position within the sound
    std::int32_t playsLeft = 0;  // the current one included; the endless count stays endless
};
PlayPosition positionAfter(double lengthMs, double fromMs, std::int32_t loops, double elapsedMs);

class DeviceSoundBank final : public SoundBank {
public:
    using MsClock = std::function<double()>;
    // With openNow, opens the audio device and starts making the source's sounds on a worker at once;
    // otherwise openDevice() does, and plays asked for until then start late, where they would stand.
    // Without a device the bank stays silent and says so once. clock: real time in ms (steady by default).
    explicit DeviceSoundBank(SoundSource source, MsClock clock = {}, bool openNow = true);
    ~DeviceSoundBank() override;
    DeviceSoundBank(const DeviceSoundBank&) = delete;
    DeviceSoundBank& operator=(const DeviceSoundBank&) = delete;

    void openDevice();
    bool open() const { return device_ != 0; }
    // Takes the sounds the worker has finished and starts the plays that waited for them. Never waits.
    void poll();
    // Every sound of the source is made, or never will be; the worker has ended.
    bool complete() const { return coming_.empty(); }
    // The worker ends after the sound it is making (a quick quit); sounds not made stay silent.
    void stopSynthesis() { stop_ = true; }
    // Plays sounding now.
    std::size_t playing() const;
    // This bank holds the device's lock now: the device's thread waits for it meanwhile.
    bool holdsDeviceLock() const { return locked_; }

    void play(const std::string& asset, double fromMs, std::int32_t loops) override;
    void stopAll() override;

private:
    struct Pending {
        std::string asset;
        double fromMs;
        std::int32_t loops;
        double askedAtMs;
    };
    static void SDLCALL fill(void* self, Uint8* stream, int len);
    void start(const std::string& asset, double fromMs, std::int32_t loops, double lateMs);
    bool knows(const std::string& asset) const;
    // Runs f holding the device's lock; only quick work goes there.
    template <class F>
    void locked(F&& f) const {
        SDL_LockAudioDevice(device_);
        locked_ = true;
        f();
        locked_ = false;
        SDL_UnlockAudioDevice(device_);
    }

    SoundSource source_;
    MsClock clock_;
    bool tried_ = false;
    bool ownsAudio_ = false;  // this bank started SDL's audio, so it stops it
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::unique_ptr<MixCore> core_;  // touched by the device's thread: under the device lock
    mutable std::atomic<bool> locked_{false};
    std::atomic<bool> stop_{false};
    std::vector<std::pair<std::string, std::future<std::shared_ptr<MadeSound>>>> coming_;  // not taken yet
    std::thread worker_;
    std::vector<Pending> pending_;  // plays asked for before their sound existed
    std::map<std::string, std::shared_ptr<const MadeSound>> made_;  // null: nothing to play
};

}  // namespace morvane
