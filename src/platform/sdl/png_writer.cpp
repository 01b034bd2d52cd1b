/*
 * Turns rows of RGBA pixels into a PNG held in a string, and can put that string in a file. Both
 * public functions go through encode, which sets up libpng and its row table, then hands the steps
 * that may fail to write. Compressed bytes come back through onWrite into the string the Sink
 * points to. An empty string is the one sign of failure, and savePng opens its file only once it
 * has a body.
 */
#include "platform/sdl/png_writer.hpp"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace morvane {
namespace {

struct Sink {
    std::string* out;
    const char* error = nullptr;
};

// libpng requires that this does not return, so it jumps to the setjmp in write, which then
// returns false.
void onError(png_structp png, png_const_charp message) {
    static_cast<Sink*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
void onWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<Sink*>(png_get_io_ptr(png))->out->append(reinterpret_cast<const char*>(data), n);
}
void onFlush(png_structp) {}

// Nothing here may need a destructor: an error jumps out.
bool write(png_structp png, png_infop info, Sink* sink, png_bytepp rows, int width, int height, bool interlaced) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, sink, onWrite, onFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);  // every pass of an interlaced picture
    png_write_end(png, info);
    return true;
}

std::string encode(const unsigned char* rgba, int width, int height, int pitch, bool interlaced, const char** why) {
    std::string out;
    Sink sink{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(std::size_t(height > 0 ? height : 0));
    // Rows point into the caller's pixels, copying nothing. With width 3 and pitch 16, row 2
    // starts at byte 32, not 24.
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = const_cast<png_bytep>(rgba + std::size_t(y) * std::size_t(pitch));
    bool ok = info && write(png, info, &sink, rows.data(), width, height, interlaced);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        *why = sink.error ? sink.error : "libpng cannot start";
        // An error midway leaves the bytes already appended, which must not pass for a picture.
        out.clear();
    }
    return out;
}

}  // namespace

std::string encodePng(const unsigned char* rgba, int width, int height, int pitch, bool interlaced) {
    const char* why = nullptr;
    return encode(rgba, width, height, pitch, interlaced, &why);
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    // RGBA32 names the byte order in memory, R first on any endianness, as the rows need.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    const char* why = nullptr;
    SDL_LockSurface(rgba);
    std::string body = encode(static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, false, &why);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (body.empty()) {
        error = why ? why : "cannot encode the picture";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f && std::fwrite(body.data(), 1, body.size(), f) == body.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    if (f && std::fclose(f) != 0) written = false;
    if (!written) error = "cannot write " + path;
    return written;
}

}  // namespace morvane
