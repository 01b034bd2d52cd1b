// Remote ad images decoded off the frame loop's thread: a worker turns bodies into surfaces, the loop takes them.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_header.hpp"
#include "platform/services.hpp"

struct SDL_Surface;

namespace morvane {

// The part `keep` of a PNG body (see keptPart), decoded row by row so that no more than that part and a few
// rows are ever held; null when the body is not a PNG within the caps, is damaged or ends early, or the window
// misses the picture. Every byte it asks for goes through SDL_malloc. Safe on any thread; the caller owns the
// surface.
SDL_Surface* decodeImage(const std::string& body, ImageWindow keep = {});

class ImageDecoder {
public:
    using Decode = std::function<SDL_Surface*(const std::string& body, ImageWindow keep)>;
    struct Decoded {
        RequestId id = 0;
        SDL_Surface* surface = nullptr;  // null: not a picture the game shows
    };
    ImageDecoder();
    explicit ImageDecoder(Decode decode);  // tests put their own decoding in
    ~ImageDecoder();                       // waits for the picture being decoded, frees every one nobody took
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // The worker starts with the first picture: a game that shows none has no thread for them.
    void submit(RequestId id, std::string body, ImageWindow keep = {});
    // Forgets a request whether it is waiting, being decoded or done.
    void cancel(RequestId id);
    // The pictures finished since the last call, in the order they finished; the caller owns the surfaces.
    std::vector<Decoded> take();
    // Anything waiting, being decoded or finished and not yet taken.
    bool busy() const;
    bool started() const { return worker_.joinable(); }

private:
    struct Job {
        RequestId id;
        std::string body;
        ImageWindow keep;
    };
    void work();

    Decode decode_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::vector<Decoded> done_;
    RequestId current_ = 0;  // being decoded; 0 when none
    bool currentCancelled_ = false;
    bool stop_ = false;
    std::thread worker_;  // touched by the owner's thread only
};

}  // namespace morvane
