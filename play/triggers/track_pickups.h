#pragma once

#include <memory>
#include <string>

#include "engine/handle.h"
#include "play/color_type.h"
#include "play/timeline/character_animator.h"
#include "play/triggers/qx_trigger_base.h"

namespace engine {
class SkinnedMeshRenderer;
class Renderer;
}  // namespace engine

namespace play {

// Puts the skin texture "Facade/Skins/<skinName>_<colour number>" on the renderer's material,
// with the colour's rim tint and the shader's base colour; nothing when the texture does not
// exist or there is no renderer. Returns whether the skin changed.
bool ApplySkinColor(engine::Renderer* renderer, const std::string& skinName, ColorType color);

// A gem: spins about y from the first GAME_START on; taken, it counts for the run (GAME_GET_GEM),
// sounds, vibrates briefly and goes.
class QxTriggerGem : public QxTriggerBase {
  public:
    static constexpr float kSpinPerSecond = 30;

    TriType EntityType() const override { return TriType::Gem; }
    void Trigger() override;

  private:
    void FixedUpdate() override;
};

// A key: taken, it counts for the run (GAME_GET_KEY), sounds and goes.
class QxTriggerKey : public QxTriggerBase {
  public:
    TriType EntityType() const override { return TriType::Key; }
    void Trigger() override;
};

// A coloured person: its model wears the skin of its colour; during a burst it wears the
// burst's colour and takes its own back when the burst ends. Taken, it goes.
class QxTriggerColorItem : public QxTriggerBase {
  public:
    ColorType ColorType_ = ColorType::Green;
    ColorType m_baseColorType = ColorType::Green;
    engine::Handle<engine::SkinnedMeshRenderer> m_chracterRenderer;
    std::unique_ptr<CharacterAnimator> m_characterAnimator;
    std::string m_skinName = "130000000";

    TriType EntityType() const override { return TriType::ColorItem; }
    void OnAwake() override;
    void Trigger() override;
    void ChangeSkinColor();
    void OnStartBurst(ColorType color);
    void OnStopBurst();
    void ChangeItem() {}

  protected:
    void DestroyObj() override;
};

}  // namespace play
