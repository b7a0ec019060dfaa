#pragma once

#include "play/triggers/qx_trigger_base.h"

// Track objects that only tell their kind: the player's contact dispatch does the rest.
namespace play {

// The start of the boss area (no reaction).
class QxTriggerBossWar : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::BossWar; }
};

// The end of the track: the player walks to the boss.
class QxTriggerEnd : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::End; }
};

// A slope: the slope camera while the player is inside.
class QxTriggerEnterSlope : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::Slope; }
};

// The end of the fly-off road (no reaction on the track).
class QxTriggerFlyEnd : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::FlyEnd; }
};

// Lava: the player slows and shrinks while inside.
class QxTriggerLava : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::Lava; }
};

}  // namespace play
