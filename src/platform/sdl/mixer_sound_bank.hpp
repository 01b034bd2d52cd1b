// The sound bank on SDL2_mixer: the sounds of a source made on a worker, each a chunk once it exists.
#pragma once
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
#include "platform/services.hpp"

struct Mix_Chunk;

namespace morvane {

// A repeat count as SDL_mixer's extra plays: 0 and 1 play once, the endless count loops for good.
int mixerLoops(std::int32_t loops);

// Where a play of a sound of lengthMs, started at fromMs with a repeat count, stands elapsedMs later.
// Each repeat plays from fromMs to the end.
struct PlayPosition {
    bool over = false;           // it would have ended by then
    double atMs = 0;             // the position within the sound
    std::int32_t playsLeft = 0;  // the current one included; the endless count stays endless
};
PlayPosition positionAfter(double lengthMs, double fromMs, std::int32_t loops, double elapsedMs);

class MixerSoundBank final : public SoundBank {
public:
    using MsClock = std::function<double()>;
    // Opens the audio device and starts making the source's sounds on a worker, in the source's order;
    // without a device the bank stays silent and says so once. clock: real time in ms (a steady clock by default).
    explicit MixerSoundBank(SoundSource source, MsClock clock = {});
    ~MixerSoundBank() override;
    MixerSoundBank(const MixerSoundBank&) = delete;
    MixerSoundBank& operator=(const MixerSoundBank&) = delete;

    bool open() const { return open_; }
    // Takes the sounds the worker has finished and starts the plays that waited for them. Never waits.
    void poll();
    // Every sound of the source is made, or never will be.
    bool complete() const { return coming_.empty(); }
    // The worker ends after the sound it is making (a quick quit); sounds not made stay silent.
    void stopSynthesis() { stop_ = true; }

    void play(const std::string& asset, double fromMs, std::int32_t loops) override;
    void stopAll() override;

    struct Converted;  // one sound in the device's format, as the worker hands it over

private:
    struct Pending {
        std::string asset;
        double fromMs;
        std::int32_t loops;
        double askedAtMs;
    };
    void start(const std::string& asset, double fromMs, std::int32_t loops, double lateMs);
    Mix_Chunk* chunkFrom(const std::string& asset, double fromMs);
    bool playChunk(Mix_Chunk* c, int mixLoops, int ticks);

    bool open_ = false;
    bool ownsAudio_ = false;  // started the audio subsystem, so quits it
    int rate_ = 44100;
    std::uint16_t format_ = 0;
    int channels_ = 2;
    int mixChannels_ = 32;
    MsClock clock_;
    std::atomic<bool> stop_{false};
    std::vector<std::pair<std::string, std::future<std::shared_ptr<Converted>>>> coming_;  // not taken yet, in order
    std::thread worker_;
    std::vector<Pending> pending_;              // plays asked for before their sound existed
    std::map<std::string, Mix_Chunk*> chunks_;  // null: nothing to play
    std::map<std::pair<std::string, std::uint32_t>, Mix_Chunk*> offsets_;
    std::vector<Mix_Chunk*> lateLoops_;  // loops that began late, turned to start where they stand
};

}  // namespace morvane
