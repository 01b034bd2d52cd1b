#include "levels/registry.hpp"

namespace morvane {

LevelFactory levelFactory(std::string_view) { return nullptr; }

}  // namespace morvane
