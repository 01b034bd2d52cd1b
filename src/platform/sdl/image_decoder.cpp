#include "platform/sdl/image_decoder.hpp"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>

namespace morvane {
namespace {

// What the progressive reader's callbacks share. Plain data only: libpng leaves a failing call by longjmp.
struct Progress {
    ImageWindow keep;
    ImageWindow part;  // keep cut to the picture, once its header is read
    SDL_Surface* out = nullptr;
    png_bytep row = nullptr;  // a whole row of an interlaced picture, where each pass lands its pixels
    int passes = 1;
    bool complete = false;  // every kept row is in
    bool ended = false;     // the reader reached the picture's end
};

void onInfo(png_structp png, png_infop info) {
    auto* p = static_cast<Progress*>(png_get_progressive_ptr(png));
    ImageSize size{int(png_get_image_width(png, info)), int(png_get_image_height(png, info))};
    p->part = keptPart(size, p->keep);
    if (p->part.empty()) png_error(png, "nothing of the picture is kept");
    // Every colour type and depth as 8-bit RGBA.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    p->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(size.width) * 4) png_error(png, "not RGBA after all");
    p->out = SDL_CreateRGBSurfaceWithFormat(0, p->part.width, p->part.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!p->out) png_error(png, "no memory for the picture");
    if (p->passes > 1) {
        p->row = static_cast<png_bytep>(SDL_calloc(std::size_t(size.width), 4));
        if (!p->row) png_error(png, "no memory for a row");
    }
}

void onRow(png_structp png, png_bytep pixels, png_uint_32 rowNumber, int pass) {
    auto* p = static_cast<Progress*>(png_get_progressive_ptr(png));
    int y = int(rowNumber);
    // A row that this pass leaves as it was comes without pixels.
    if (!pixels || y < p->part.y || y >= p->part.y + p->part.height) return;
    auto* kept = static_cast<png_bytep>(p->out->pixels) + std::size_t(y - p->part.y) * std::size_t(p->out->pitch);
    std::size_t offset = std::size_t(p->part.x) * 4, bytes = std::size_t(p->part.width) * 4;
    if (p->passes > 1) {
        // libpng places a pass's pixels into a whole row; only the kept part of it is kept between passes.
        std::memcpy(p->row + offset, kept, bytes);
        png_progressive_combine_row(png, p->row, pixels);
        std::memcpy(kept, p->row + offset, bytes);
    } else {
        std::memcpy(kept, pixels + offset, bytes);
    }
    // The rest of the picture can never show: no need to inflate it.
    int last = p->part.y + p->part.height - 1;
    if (pass == p->passes - 1 && y + (p->passes > 1 ? 1 : 0) >= last) {
        p->complete = true;
        png_longjmp(png, 1);
    }
}

void onEnd(png_structp png, png_infop) { static_cast<Progress*>(png_get_progressive_ptr(png))->ended = true; }

// A damaged remote file's complaint stays off the player's terminal.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}
png_voidp allocate(png_structp, png_alloc_size_t n) { return SDL_malloc(n); }
void release(png_structp, png_voidp block) { SDL_free(block); }

// Fills p from body; false when libpng gave up. Nothing here may need a destructor: an error jumps out.
bool readProgressively(png_structp png, png_infop info, Progress* p, const std::string& body) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_progressive_read_fn(png, p, onInfo, onRow, onEnd);
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(body.data())), body.size());
    return true;
}

}  // namespace

SDL_Surface* decodeImage(const std::string& body, ImageWindow keep) {
    // The caps hold before the decoder sees a byte.
    if (!pngWithinCaps(body)) return nullptr;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning, nullptr, allocate,
                                               release);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // Text and colour profiles are never shown: not even kept, let alone inflated.
    png_set_chunk_malloc_max(png, 1 << 20);
    static const png_byte kIgnored[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, int(sizeof kIgnored / 5));
    Progress p;
    p.keep = keep;
    bool read = readProgressively(png, info, &p, body);
    png_destroy_read_struct(&png, &info, nullptr);
    SDL_free(p.row);
    // A body that stops early never reaches the end; one whose kept rows all came must still end where it says.
    bool whole = p.out && (p.complete ? pngReachesItsEnd(body) : read && p.ended);
    if (whole) return p.out;
    SDL_FreeSurface(p.out);
    return nullptr;
}

ImageDecoder::ImageDecoder() : ImageDecoder(Decode(decodeImage)) {}

ImageDecoder::ImageDecoder(Decode decode) : decode_(std::move(decode)) {}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (Decoded& d : done_) SDL_FreeSurface(d.surface);
}

void ImageDecoder::submit(RequestId id, std::string body, ImageWindow keep) {
    {
        std::lock_guard guard(lock_);
        waiting_.push_back({id, std::move(body), keep});
    }
    if (!worker_.joinable())
        worker_ = std::thread([this] {
            work();
            // SDL keeps a failed decode's error text per thread; a thread SDL did not start must free it itself.
            SDL_TLSCleanup();
        });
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
        SDL_Surface* s = decode_ ? decode_(job.body, job.keep) : nullptr;
        guard.lock();
        if (currentCancelled_ || stop_)
            SDL_FreeSurface(s);
        else
            done_.push_back({job.id, s});
        current_ = 0;
    }
}

}  // namespace morvane
