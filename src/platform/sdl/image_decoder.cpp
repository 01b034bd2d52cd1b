/*
 * Turns PNG bytes into 32-bit RGBA surfaces on one worker thread, so that submit never waits for a
 * decode. A job goes from submit into waiting_, is decoded by work with the lock released, and
 * rests in done_ until take hands it over, with a null surface if decoding failed. One mutex
 * guards the queues, the current job and the stop flag. The caller of take owns the surfaces it
 * gets; cancelled or uncollected ones are freed here.
 */
#include "platform/sdl/image_decoder.hpp"

#include <SDL.h>
#include <png.h>

#include <algorithm>

namespace morvane {

SDL_Surface* decodeImage(const std::string& body, int maxSide) {
    // The caps hold before the decoder sees a byte.
    if (!pngWithinCaps(body, kMaxImageBytes, maxSide)) return nullptr;
    // libpng's simplified reader keeps a damaged file's complaint in the image, off the player's terminal.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, body.data(), body.size())) return nullptr;
    if (img.width == 0 || img.height == 0 || img.width > png_uint_32(maxSide) || img.height > png_uint_32(maxSide)) {
        png_image_free(&img);
        return nullptr;
    }
    img.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(img.width), int(img.height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        png_image_free(&img);
        return nullptr;
    }
    if (!png_image_finish_read(&img, nullptr, s->pixels, png_int_32(s->pitch), nullptr)) {
        png_image_free(&img);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

ImageDecoder::ImageDecoder(int maxSide)
    : ImageDecoder([maxSide](const std::string& body) { return decodeImage(body, maxSide); }) {}

ImageDecoder::ImageDecoder(Decode decode) : decode_(std::move(decode)) {
    // Started in the body, when the members that work() uses have all been constructed.
    worker_ = std::thread([this] {
        work();
        // SDL keeps a failed decode's error text per thread; a thread SDL did not start must free it itself.
        SDL_TLSCleanup();
    });
}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    // Waits out a decode in progress, so the lock must already be released; afterwards done_ has
    // no other user.
    worker_.join();
    for (Decoded& d : done_) SDL_FreeSurface(d.surface);
}

void ImageDecoder::submit(RequestId id, std::string body) {
    {
        std::lock_guard guard(lock_);
        waiting_.push_back({id, std::move(body)});
    }
    wake_.notify_one();
}

void ImageDecoder::cancel(RequestId id) {
    std::lock_guard guard(lock_);
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [id](const Job& j) { return j.id == id; }),
                   waiting_.end());
    // A running decode cannot be interrupted, so work() is told to free its result instead.
    if (current_ == id) currentCancelled_ = true;
    auto gone = std::stable_partition(done_.begin(), done_.end(), [id](const Decoded& d) { return d.id != id; });
    for (auto it = gone; it != done_.end(); ++it) SDL_FreeSurface(it->surface);
    done_.erase(gone, done_.end());
}

std::vector<ImageDecoder::Decoded> ImageDecoder::take() {
    std::lock_guard guard(lock_);
    std::vector<Decoded> out;
    out.swap(done_);
    return out;
}

bool ImageDecoder::busy() const {
    std::lock_guard guard(lock_);
    // A current_ of 0 means idle, so 0 must not be used as a request id.
    return !waiting_.empty() || current_ != 0 || !done_.empty();
}

void ImageDecoder::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        current_ = job.id;
        currentCancelled_ = false;
        guard.unlock();
        SDL_Surface* s = decode_ ? decode_(job.body) : nullptr;
        guard.lock();
        // The result is filed and current_ cleared under one hold of the lock, so busy() never
        // misses a job between the two.
        if (currentCancelled_ || stop_)
            SDL_FreeSurface(s);
        else
            done_.push_back({job.id, s});
        current_ = 0;
    }
}

}  // namespace morvane
