// PNG bodies written with libpng, the library that decodes the ad images: screenshots and test pictures.
#pragma once
#include <string>

struct SDL_Surface;

namespace morvane {

// 8-bit RGBA rows, pitch bytes apart, as a PNG body; Adam7-interlaced when asked. Empty when it cannot be made.
std::string encodePng(const unsigned char* rgba, int width, int height, int pitch, bool interlaced = false);

// A surface of any pixel format as a PNG file at path; false (error says why) when it cannot be written.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace morvane
