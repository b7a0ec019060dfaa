/*
 * Builds the player's visible model from the saved weapon, skin and cap, and exchanges the parts
 * when a message asks for it. ChangeWeapon is the centre: the weapon and the kind of level choose
 * the model, and since a new model replaces the renderer, animator root, timeline component and
 * cap anchor, it looks them up again and then reapplies colour and cap. The chosen names stay in
 * members so that they outlive the model. INITIALIZE_FINISH must come first, as it fills those
 * names.
 */
#include "play/characters/qx_player_facade.h"

#include <string_view>

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "play/battle/fight_host.h"
#include "play/timeline/qx_character_entity.h"

namespace play {
namespace {

namespace ldp = LocalDataProto;
using core::Messenger;
using core::QxMacro;

// Each kind of level has its own set of models, so one weapon name leads to different resources:
// "3" becomes "Box/3" in a box level and "Normal/3" in any level that is neither Box nor Boss.
const char* KindFolder(ldp::LevelType type) {
    switch (type) {
        case ldp::LevelType::Box:
            return "Box/";
        case ldp::LevelType::Boss:
            return "Bigboss/";
        default:
            return "Normal/";
    }
}

// The first object named `name` among `root`'s descendants, hidden ones included.
engine::SceneObject* FindBelow(engine::SceneObject* root, std::string_view name) {
    if (root == nullptr) {
        return nullptr;
    }
    // The search goes depth first: a match deep below the first child wins over a direct child
    // that comes later. The root's own name is not tested.
    for (engine::SceneObject* child : root->children()) {
        if (child->name() == name) {
            return child;
        }
        if (engine::SceneObject* found = FindBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void QxPlayerFacade::OnAwake() {
    QxCharacterBase::OnAwake();
    // InitFinish is virtual, so the message reaches a derived class's override. Both listeners
    // must be removed in DestroyObj, or messages could reach a destroyed object.
    Messenger::AddListener<QxMacro::INITIALIZE_FINISH>(this, &QxPlayerFacade::InitFinish);
    Messenger::AddListener<QxMacro::FACADE_CHANGE>(this, &QxPlayerFacade::OnChangeFacade);
}

void QxPlayerFacade::DestroyObj() {
    Messenger::RemoveListener<QxMacro::INITIALIZE_FINISH>(this, &QxPlayerFacade::InitFinish);
    Messenger::RemoveListener<QxMacro::FACADE_CHANGE>(this, &QxPlayerFacade::OnChangeFacade);
    QxCharacterBase::DestroyObj();
}

void QxPlayerFacade::InitFinish() {
    InitFacade();
}

void QxPlayerFacade::OnGenerateMapFinish() {
    // A new map can bring another kind of level, which needs a model from another folder even
    // though the weapon is the same. Before InitFacade there is no weapon name to load, so the
    // call is skipped.
    if (m_facadeInitialized) {
        ChangeWeapon(m_weaponName);
    }
}

void QxPlayerFacade::InitFacade() {
    const data::CharacterFacadeData& facade = data::QxLocalDataMgr::GetInstance().GetFacade();
    // Skin and cap names are stored before ChangeWeapon because it reads both while dressing the
    // new model.
    m_skinName = facade.Skin;
    m_capName = facade.Cap;
    m_facadeInitialized = true;
    ChangeWeapon(facade.Weapon);
}

void QxPlayerFacade::ChangeWeapon(const std::string& weaponName) {
    m_weaponName = weaponName;
    m_currentLvType = FightHost::CurrentLevelType();
    const std::string path =
        std::string(data::QxGameConst::WEAPONS_RES_PATH) + KindFolder(m_currentLvType) + weaponName;
    engine::Resources& resources = engine::Resources::Global();
    // Loading comes before the old model is destroyed, so a weapon without a resource leaves the
    // current model in place.
    auto model = resources.Load(path);
    if (model == nullptr) {
        return;
    }
    // The old model must be gone at once, not at the end of the frame: the renderer search below
    // covers all children of this object and could otherwise return the old model's renderer.
    if (engine::SceneObject* old = m_model.Get()) {
        scene().DestroyImmediate(old);
    }
    engine::SceneObject* made =
        engine::Instantiate(*model, scene(), &object(), resources.registry());
    if (made == nullptr) {
        return;
    }
    made->transform().SetLocalScale(glm::vec3(1.0f));
    made->transform().SetLocalPosition(glm::vec3(0.0f));
    m_model = made->handle();
    m_chracterRenderer =
        engine::HandleOf(object().GetComponentInChildren<engine::SkinnedMeshRenderer>());
    if (m_characterAnimator != nullptr) {
        m_characterAnimator->Init(made);
    }
    m_characterEntity = engine::HandleOf(made->GetComponent<QxCharacterEntity>());
    // The hurt effect is part of the model, so it is fetched anew each time, kept hidden and set
    // to half size.
    if (engine::SceneObject* hurt = made->FindChild(kHurtEffName)) {
        hurt->SetActive(false);
        hurt->transform().SetLocalScale(glm::vec3(0.5f));
        HurtEff.Set(hurt);
    }
    // The anchor has to be found before ChangeCap runs. A model without one clears the handle, and
    // ChangeCap then returns without doing anything.
    engine::SceneObject* anchor = FindBelow(made, kAnchorName);
    m_guaDian = anchor != nullptr ? anchor->handle() : engine::Handle<engine::SceneObject>();
    ChangeSkinColor(ColorType_);
    ChangeCap(m_capName);
    OnModelChanged();
    std::string modelName;
    if (m_characterAnimator != nullptr) {
        if (engine::SceneObject* animated = m_characterAnimator->Modle()) {
            modelName = animated->name();
        }
    }
    // The attack list is looked up by the name of the object the animator drives, not by the
    // weapon name, so it has to follow the animator's Init.
    m_attackInfo = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(modelName);
}

void QxPlayerFacade::OnModelChanged() {
    SwitchState(ActStateType::Idle);
}

void QxPlayerFacade::ChangeSkinColor(ColorType colorType) {
    // The colour is stored even if no renderer or texture is found, so the logic that reads it
    // stays right and the next model picks it up. The texture name joins skin and colour number:
    // skin "2" with colour 1 gives "2_1".
    ColorType_ = colorType;
    const int32_t colour = static_cast<int32_t>(colorType);
    const std::string path =
        std::string(data::QxGameConst::SKIN_RES_PATH) + m_skinName + "_" + std::to_string(colour);
    engine::SkinnedMeshRenderer* renderer = m_chracterRenderer.Get();
    if (renderer == nullptr || !engine::Resources::Global().TextureExists(path)) {
        return;
    }
    engine::Material& material = renderer->material();
    material.SetMainTexture(path);
    material.SetColor(kRimColor, data::QxGameConst::GetPlayerColor(colour));
}

void QxPlayerFacade::ChangSkin(const std::string& skinName) {
    m_skinName = skinName;
    ChangeSkinColor(ColorType_);
}

void QxPlayerFacade::ChangeCap(const std::string& capName) {
    engine::SceneObject* anchor = m_guaDian.Get();
    if (anchor == nullptr) {
        return;
    }
    // Unlike the weapon, the old cap goes before the new one is loaded, so a name that fails to
    // load leaves the player without a cap.
    if (engine::SceneObject* old = m_capGo.Get()) {
        scene().DestroyImmediate(old);
    }
    m_capGo = {};
    m_capName = capName;
    engine::Resources& resources = engine::Resources::Global();
    auto cap = resources.Load(std::string(data::QxGameConst::CAP_RES_PATH) + capName);
    if (cap == nullptr) {
        return;
    }
    // The loop walks a copy because destroying a child can change the anchor's own list. It also
    // removes objects that came with the model and the holder left by the previous cap.
    const std::vector<engine::SceneObject*> children = anchor->children();
    for (engine::SceneObject* child : children) {
        scene().DestroyImmediate(child);
    }
    engine::SceneObject* made = engine::Instantiate(*cap, scene(), nullptr, resources.registry());
    if (made == nullptr) {
        return;
    }
    // The cap's own anchor point goes onto the model's anchor, whatever the cap's layout.
    engine::SceneObject* holder = scene().CreateObject("guadian");
    if (engine::SceneObject* own = FindBelow(made, kAnchorName)) {
        holder->transform().SetPosition(own->transform().Position());
        holder->transform().SetRotation(own->transform().Rotation());
    } else {
        holder->transform().SetPosition(made->transform().Position());
        holder->transform().SetRotation(made->transform().Rotation());
    }
    // The holder stands at the cap's anchor point, and the cap keeps its world pose when parented,
    // so its offset is preserved inside the holder. Zeroing the holder below then brings the two
    // anchors together: if the cap's point is 0.2 above its root, the root ends up 0.2 below the
    // model's anchor.
    made->SetParent(holder, engine::Reparent::KeepWorldPose);
    holder->SetParent(anchor, engine::Reparent::KeepWorldPose);
    holder->transform().SetLocalScale(glm::vec3(1.0f));
    holder->transform().SetLocalPosition(glm::vec3(0.0f));
    holder->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    m_capGo = made->handle();
}

void QxPlayerFacade::OnChangeFacade(ldp::ItemType itemType, int32_t itemId) {
    // The item number itself serves as the resource name, so item 12 loads "12". Item types other
    // than these three are ignored.
    const std::string text = std::to_string(itemId);
    switch (itemType) {
        case ldp::ItemType::Cap:
            ChangeCap(text);
            break;
        case ldp::ItemType::Skin:
            m_skinName = text;
            ChangeSkinColor(ColorType_);
            break;
        case ldp::ItemType::Weapon:
            ChangeWeapon(text);
            break;
        default:
            break;
    }
}

}  // namespace play
