// The sound bank on SDL2_mixer: every sound synthesised by our own generators into a chunk.
#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <utility>

#include "assets/sounds.hpp"
#include "platform/services.hpp"

struct Mix_Chunk;

namespace morvane {

// A repeat count as SDL_mixer's extra plays: 0 and 1 play once, the endless count loops for good.
int mixerLoops(std::int32_t loops);

class MixerSoundBank final : public SoundBank {
public:
    // Starts SDL's audio and opens the device; without either the bank stays silent and says so once.
    MixerSoundBank();
    ~MixerSoundBank() override;
    MixerSoundBank(const MixerSoundBank&) = delete;
    MixerSoundBank& operator=(const MixerSoundBank&) = delete;

    bool open() const { return open_; }
    // Makes a chunk of every sound now rather than on its first play.
    void loadAll();

    void play(const std::string& asset, double fromMs, std::int32_t loops) override;
    void stopAll() override;

private:
    Mix_Chunk* chunk(const std::string& asset);
    Mix_Chunk* chunkFrom(const std::string& asset, double fromMs);

    bool open_ = false;
    bool ownsAudio_ = false;  // started the audio subsystem, so quits it
    int rate_ = 44100;
    std::uint16_t format_ = 0;
    int channels_ = 2;
    int mixChannels_ = 32;
    // Synthesis runs on a worker from start-up on, beside window creation; the first use waits for it.
    std::future<std::map<std::string, assets::Pcm>> synthesis_;
    std::map<std::string, assets::Pcm> pcm_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: nothing to play
    std::map<std::pair<std::string, std::uint32_t>, Mix_Chunk*> offsets_;
};

}  // namespace morvane
