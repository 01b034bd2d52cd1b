// Level classes by name, for the screen flow's table of level screens.
#pragma once
#include <memory>
#include <string_view>

namespace morvane {

class Clip;
class Stage;

using LevelFactory = std::unique_ptr<Clip> (*)(Stage&);
// The factory of a level class, or null for a class not built.
LevelFactory levelFactory(std::string_view className);

}  // namespace morvane
