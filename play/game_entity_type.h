#pragma once

#include <cstdint>

namespace play {

// The kinds of track entity and character: what a contact partner is.
enum class TriType : int32_t {
    NONE = 0,
    Player = 1,
    NormalBoss = 2,
    BigBoss = 3,
    Box = 4,
    Obstacle = 5,
    ChangeColor = 6,
    BossWar = 7,
    FlyEnd = 8,
    Wall = 9,
    Gem = 10,
    Key = 11,
    FinishSegment = 12,
    ColorItem = 13,
    OpenDoor = 14,
    Switch = 15,
    Lava = 16,
    Plank = 17,
    SettlementItem = 18,
    Slope = 19,
    End = 20,
};

// Implemented by the characters and the track objects, so that every contact partner tells its
// kind. Main thread only.
class GameEntityType {
  public:
    virtual ~GameEntityType() = default;
    virtual TriType EntityType() const = 0;
};

}  // namespace play
