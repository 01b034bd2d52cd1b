/*
 * Lists the sound bank's twelve names, while synthesize ignores the name it gets and returns a Pcm
 * with the requested rate and no content.
 */
#include "assets/sounds.hpp"

#include <string>

namespace morvane::assets {
const std::vector<std::string_view>& soundNames() {
    static const std::vector<std::string_view> names{"click", "start", "djtrack", "gameOver", "virus2", "badluck1",
                                                     "mySound1", "laikas", "ggg", "d4Taip", "d4Ne", "stiklas"};
    return names;
}
Pcm synthesize(std::string_view, int rate) { return Pcm{rate, 2, {}}; }
}  // namespace morvane::assets
