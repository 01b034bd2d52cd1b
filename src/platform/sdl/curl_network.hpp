// Downloads on libcurl's multi interface, moved on by the stage's polls; nothing here ever blocks.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.hpp"
#include "platform/sdl/image_decoder.hpp"

struct SDL_Surface;

namespace morvane {

struct NetworkLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxTextBytes = 1 << 20;  // images are held to the caps in png_header.hpp
    int maxRedirects = 5;
    std::string caFile;  // trust only this CA bundle (tests with their own CA); empty: the system's
    // Where a request really goes (benches serve the remote files on loopback); the game's own address stays
    // the request's name everywhere else. Empty: where it says.
    std::function<std::string(const std::string& url)> rewrite;
};

class CurlNetwork final : public Network {
public:
    // imageSink takes each decoded image with the key it is drawn by (the canvas in the game), to keep while
    // holder lives: the download's picture, which whoever shows it keeps.
    using ImageSink =
        std::function<void(const std::string& key, SDL_Surface* surface, std::weak_ptr<const void> holder)>;
    // One line per failed download, with its URL and why (the game sends it where its debug log goes).
    using Diagnostic = std::function<void(const std::string& line)>;
    explicit CurlNetwork(ImageSink imageSink, NetworkLimits limits = {}, Diagnostic diagnostic = {});
    ~CurlNetwork() override;
    CurlNetwork(const CurlNetwork&) = delete;
    CurlNetwork& operator=(const CurlNetwork&) = delete;

    void start(RequestId id, const std::string& url, FetchKind kind) override;
    void startImage(RequestId id, const std::string& url, ImageWindow keep) override;
    void cancel(RequestId id) override;
    void poll(std::vector<std::pair<RequestId, Download>>& ended) override;
    bool busy() const { return !transfers_.empty() || !failed_.empty() || decoder_.busy(); }
    // After this nothing more is handed over (the game is ending); transfers in flight end unheard.
    void close();

private:
    struct Transfer;
    // keep: for images, the part of the picture kept.
    void begin(RequestId id, const std::string& url, FetchKind kind, ImageWindow keep);
    // False when the download waits for its picture to be decoded.
    bool finish(Transfer& t, Download& d);
    void handOverDecoded(std::vector<std::pair<RequestId, Download>>& ended);
    void report(const std::string& url, const Download& d) const;

    ImageSink imageSink_;
    Diagnostic diagnostic_;
    NetworkLimits limits_;
    void* multi_ = nullptr;
    bool closed_ = false;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    struct Refused {
        RequestId id;
        std::string url;
        Download d;
    };
    std::vector<Refused> failed_;  // could not even start; handed over at the next poll
    ImageDecoder decoder_;
    std::vector<std::pair<RequestId, Download>> decoding_;  // downloaded, waiting for their picture
};

}  // namespace morvane
