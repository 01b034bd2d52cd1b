// Ad images over arbitrary bytes, through the caps the game's downloads use: a body the network would cut off
// never reaches the decoder, and what decodes stays within the caps and the window it was asked for, whole or
// cut to a few pixels off its corner (which takes the row-by-row and pass-by-pass cutting).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdl/image_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > morvane::kMaxImageBytes) return 0;
    std::string body(reinterpret_cast<const char*>(data), size);
    for (morvane::ImageWindow keep : {morvane::ImageWindow{}, morvane::ImageWindow{1, 2, 3, 2}}) {
        if (SDL_Surface* s = morvane::decodeImage(body, keep)) {
            if (s->w <= 0 || s->h <= 0 || s->w > keep.width || s->h > keep.height) std::abort();
            SDL_FreeSurface(s);
        }
    }
    return 0;
}
