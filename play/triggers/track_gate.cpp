/*
 * Picks a ring effect by the gate's colour and instantiates it with the gate's object when the
 * component starts.
 */
#include "play/triggers/track_gate.h"

#include "data/qx_game_const.h"
#include "engine/scene_object.h"
#include "engine/templates/resources.h"

namespace play {

std::string GateEffectName(ColorType color) {
    switch (color) {
        case ColorType::Green:
            return "Zr_Eff_ChangeColorCircle_Green";
        case ColorType::Yellow:
            return "Zr_Eff_ChangeColorCircle_Yellow";
        case ColorType::Red:
            return "Zr_Eff_ChangeColorCircle_Red";
    }
    return "";
}

void QxTriggerChangeColor::Start() {
    const std::string path =
        std::string(data::QxGameConst::EFFECTS_PATH) + GateEffectName(ColorType_);
    // A null result just leaves the gate without a ring; otherwise the effect's local transform is
    // reset.
    if (engine::SceneObject* effect =
            engine::Resources::Global().Instantiate(path, scene(), &object())) {
        effect->transform().ResetLocal();
    }
}

}  // namespace play
