/*
 * Maps a class name to a function that builds that level. The caller passes the stage to the
 * returned function and owns the new clip.
 */
#include "levels/registry.hpp"

#include <map>
#include <string>

#include "level/engine_levels.hpp"
#include "levels/mechanic_levels.hpp"
#include "levels/plain_levels.hpp"

namespace morvane {
namespace {

// Each instantiation is a plain function, as the LevelFactory pointer requires, and returns its
// level as a Clip.
template <class T>
std::unique_ptr<Clip> make(Stage& s) {
    return std::make_unique<T>(s);
}

}  // namespace

LevelFactory levelFactory(std::string_view className) {
    // Built once, on the first call; std::less<> lets find take the string_view without making a
    // string.
    static const std::map<std::string, LevelFactory, std::less<>> factories{
        {"Zaidimas1_13", make<Zaidimas1_13>},   {"Zaidimas11_71", make<Zaidimas11_71>},
        {"Zaidimas2_21", make<Zaidimas2_21>},   {"Zaidimas10_25", make<Zaidimas10_25>},
        {"Zaidimas3_24", make<Zaidimas3_24>},   {"Zaidimas6_31", make<Zaidimas6_31>},
        {"Zaidimas7_36", make<Zaidimas7_36>},   {"Zaidimas8_39", make<Zaidimas8_39>},
        {"Zaidimas4_29", make<Zaidimas4_29>},   {"Zaidimas5_45", make<Zaidimas5_45>},
        {"Zaidimas9_41", make<Zaidimas9_41>},   {"Zaidimas12_73", make<Zaidimas12_73>},
    };
    auto it = factories.find(className);
    return it == factories.end() ? nullptr : it->second;
}

}  // namespace morvane
