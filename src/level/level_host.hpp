// What the clips inside a level (clock, lives display) need of the level that holds them.
#pragma once

namespace morvane {

class Clip;

class LevelHost {
public:
    virtual ~LevelHost() = default;
    virtual void stabdom() = 0;          // disarm the board
    virtual void Patikra(int tile) = 0;  // answer-marker check of one tile, 1..63
    virtual Clip* levelClock() const = 0;  // the level's laikrodis
};

}  // namespace morvane
