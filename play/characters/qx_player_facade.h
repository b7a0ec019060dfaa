#pragma once

#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "local_data.h"
#include "play/characters/qx_character_base.h"
#include "play/color_type.h"

namespace engine {
class SceneObject;
}

namespace play {

class QxCharacterEntity;

// The look of the player's character, as the base of the player: the model of the equipped
// weapon for the current level's kind ("Facade/Weapons/<Normal|Bigboss|Box>/<id>"), the skin
// texture of the equipped skin in the current colour ("Facade/Skins/<id>_<colour>") with the
// colour's rim tint, and the equipped cap ("Facade/Heads/<id>") on the model's anchor
// "Guadian". The first model is built on INITIALIZE_FINISH from the saved equipment; every
// later map rebuilds it for the new level's kind; the shop's FACADE_CHANGE changes it at once.
// A missing model keeps the old one, a missing texture the old look, a missing cap leaves none.
// Main thread only.
class QxPlayerFacade : public QxCharacterBase {
  public:
    static constexpr const char* kDefaultSkin = "110000008";
    static constexpr const char* kHurtEffName = "Zr_Eff_Act";
    static constexpr const char* kAnchorName = "Guadian";
    static constexpr const char* kRimColor = "_RimColor";

    ColorType ColorType_ = ColorType::Green;
    std::string m_skinName = kDefaultSkin;
    std::string m_capName;
    std::string m_weaponName;
    engine::Handle<engine::SceneObject> m_capGo;
    engine::Handle<engine::SceneObject> m_guaDian;
    engine::Handle<QxCharacterEntity> m_characterEntity;
    LocalDataProto::LevelType m_currentLvType = LocalDataProto::LevelType::Normal;

    // The saved equipment: skin and cap, then the weapon's model.
    void InitFacade();
    // Builds the model of `weaponName` for the current level's kind (Normal without a level).
    void ChangeWeapon(const std::string& weaponName);
    // Sets the colour, then the skin texture of that colour with its tint when it exists.
    void ChangeSkinColor(ColorType colorType);
    void ChangSkin(const std::string& skinName);
    // Puts the cap on the model's anchor; nothing without an anchor.
    void ChangeCap(const std::string& capName);
    void OnChangeFacade(LocalDataProto::ItemType itemType, int32_t itemId);

    // The current model object (the character's child built from the weapon), or nullptr.
    engine::SceneObject* Model() const { return m_model.Get(); }
    // True once the first model was built from the saved equipment.
    bool FacadeInitialized() const { return m_facadeInitialized; }

  protected:
    void OnAwake() override;
    void DestroyObj() override;
    // INITIALIZE_FINISH: the first model.
    virtual void InitFinish();
    // Each later map: the model again for the new level's kind.
    void OnGenerateMapFinish() override;
    // After a new model: the character stands in Idle.
    virtual void OnModelChanged();

  private:
    engine::Handle<engine::SceneObject> m_model;
    bool m_facadeInitialized = false;
};

}  // namespace play
