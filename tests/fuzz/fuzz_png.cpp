// Ad images over arbitrary bytes, through the caps the game's downloads use: a body the network would cut off
// never reaches the decoder, and what decodes stays within the side limit.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdl/curl_network.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const morvane::NetworkLimits limits;
    if (size > limits.maxImageBytes) return 0;
    std::string body(reinterpret_cast<const char*>(data), size);
    if (SDL_Surface* s = morvane::decodeImage(body, limits.maxImageSide)) {
        if (s->w <= 0 || s->h <= 0 || s->w > limits.maxImageSide || s->h > limits.maxImageSide) std::abort();
        SDL_FreeSurface(s);
    }
    return 0;
}
