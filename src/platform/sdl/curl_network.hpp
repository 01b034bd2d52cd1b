// Downloads on libcurl's multi interface, polled from the stage loop; completions run inside poll().
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.hpp"

struct SDL_Surface;

namespace morvane {

struct NetworkLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxTextBytes = 1 << 20;
    std::size_t maxImageBytes = 4 << 20;
    int maxImageSide = 4096;
    int maxRedirects = 5;
};

class CurlNetwork final : public Network {
public:
    // imageSink takes each decoded image with the key it is drawn by (the canvas in the game).
    using ImageSink = std::function<void(const std::string& key, SDL_Surface* surface)>;
    explicit CurlNetwork(ImageSink imageSink, NetworkLimits limits = {});
    ~CurlNetwork() override;
    CurlNetwork(const CurlNetwork&) = delete;
    CurlNetwork& operator=(const CurlNetwork&) = delete;

    void fetchText(const std::string& url, Completion done) override;
    void fetchImage(const std::string& url, std::function<void(const std::string& imageKey)> done) override;

    // Moves every transfer on without blocking and runs the completions of those that ended.
    void poll();
    bool busy() const { return !transfers_.empty() || !failed_.empty(); }
    // After this no completion runs (the game is ending).
    void close() { closed_ = true; }

private:
    struct Transfer;
    void start(const std::string& url, std::size_t cap, Completion done);

    ImageSink imageSink_;
    NetworkLimits limits_;
    void* multi_ = nullptr;
    bool closed_ = false;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<Completion> failed_;  // could not even start; told at the next poll
};

// The surface of a PNG body, or null when it is not one, is damaged or larger than maxSide either way.
SDL_Surface* decodeImage(const std::string& body, int maxSide);

}  // namespace morvane
