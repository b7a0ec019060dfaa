/*
 * Builds each level and keeps the fight's power bar. Start runs a routine that reads the
 * configuration, builds the saved level and announces it. During the fight messenger events raise
 * and lower the bar, a repeating timer drains it, and each change made through SetPower is
 * broadcast as a share of the maximum. The finish controller it owns reads the bar for the boss's
 * flight and asks for the settlement at the end. FinishLevel then raises the level and broadcasts
 * the reset, on which the old map is destroyed and the next one built from the same scene objects.
 */
#include "play/level/game_mgr.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "core/events/messenger.h"
#include "core/files/qx_file_utils.h"
#include "core/timers/timer_mgr.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/config_file.h"
#include "data/data_bootstrap.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/log.h"
#include "engine/physics/placement.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/characters/qx_character_base.h"
#include "play/finish/finish_segment_controller.h"
#include "play/game_entity_type.h"
#include "play/triggers/qx_trigger_base.h"

namespace play {
namespace {

namespace ldp = LocalDataProto;
using core::Messenger;
using core::QxMacro;

struct BossKind {
    const char* name;  // the template under QxGameConst::CHARACTER_RES_PATH
    float scale;
    bool bigBoss;
};

// An empty answer means a level without a boss: PlaceBoss then makes no character and leaves both
// ground areas as they were.
std::optional<BossKind> BossOf(ldp::LevelType type) {
    switch (type) {
        case ldp::LevelType::Box:
            return BossKind{"CharacterBox", 1.5f, false};
        case ldp::LevelType::Normal:
            return BossKind{"CharacterBoss", 3.0f, false};
        case ldp::LevelType::Boss:
            return BossKind{"CharacterBigBoss", 3.5f, true};
        default:
            return std::nullopt;
    }
}

// Keeps x and y of `object`'s world position and sets its z.
void PlaceAtZ(engine::SceneObject* object, float z) {
    if (object != nullptr) {
        glm::vec3 p = object->transform().Position();
        p.z = z;
        engine::Place(*object, p);
    }
}

void DestroyChildren(engine::SceneObject* parent) {
    if (parent == nullptr) {
        return;
    }
    // A copy: outside a frame the destroy is at once and changes the list.
    const std::vector<engine::SceneObject*> children = parent->children();
    for (engine::SceneObject* child : children) {
        parent->scene().Destroy(child);
    }
}

// Picks what PlaceRoads keeps in m_triggerList, the list behind GetBurstTrigger.
bool IsBurstEntity(const GameEntityType& entity) {
    const TriType type = entity.EntityType();
    return type == TriType::Gem || type == TriType::ColorItem || type == TriType::Key;
}

}  // namespace

GameMgr::GameMgr() = default;
// Defined here, where FinishSegmentController is a complete type, because destroying m_fsc needs
// its full definition.
GameMgr::~GameMgr() = default;

void GameMgr::OnAwake() {
    // Installed before the controller and the listeners are set up, so code that asks for the
    // current host finds this one.
    FightHost::Install(this);
    // The timers hang on m_fixedCallback, which FixedUpdate runs; without that the power decay
    // would never tick.
    core::TimerMgr::Init(m_fixedCallback);
    data::QxGameConst::FlyCurve = FlyCurve;
    if (m_mapRoot.Get() == nullptr) {
        m_mapRoot.Set(scene().CreateObject("MapRoot"));
    }
    // Stays null without an end platform or a "CombatDisplay" child; the controller accepts that
    // and takes its scene from the follow object.
    engine::SceneObject* combatRoot = nullptr;
    if (engine::SceneObject* plat = EndPlat.Get()) {
        combatRoot = plat->FindChild("CombatDisplay");
        if (engine::SceneObject* birth = plat->FindChild("BirthPoint")) {
            m_birthPoint = birth->handle();
        }
    }
    m_fsc = std::make_unique<FinishSegmentController>(combatRoot, FollowGo.Get());
    if (engine::SceneObject* buildings = BuildingParent.Get()) {
        // Gathered once, since the buildings outlast the levels and LevelGenerate merely shows or
        // hides them.
        for (engine::SceneObject* child : buildings->children()) {
            m_buildingList.push_back(child->handle());
        }
    }
    Messenger::AddListener<QxMacro::GAME_RESET>(this, &GameMgr::OnGameReset);
    Messenger::AddListener<QxMacro::PLAYER_ATTACK>(this, &GameMgr::OnPlayerAttack);
    Messenger::AddListener<QxMacro::PLAYER_BLOODLOSS>(this, &GameMgr::OnPlayerBloodLoss);
    Messenger::AddListener<QxMacro::BATTLE_START>(this, &GameMgr::OnBattleStart);
    Messenger::AddListener<QxMacro::BOSS_LAST_STRAW>(this, &GameMgr::OnBossLastStraw);
}

void GameMgr::Start() {
    StartRoutine(LoadConfig());
}

engine::Routine GameMgr::LoadConfig() {
    // The read is started first; the loading window shows while it completes.
    std::optional<std::vector<uint8_t>> bytes =
        core::QxFileUtils::ReadFileBytes(data::kGameInfoFile);
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
    co_await engine::NextFrame();
    // Start-up already refused a configuration that does not decode; one that stopped
    // decoding since keeps the tables read then.
    std::string error;
    // Unread bytes and bytes that do not decode both end as null, and the tables in use are then
    // left alone.
    auto info = bytes ? data::config_file::DecodeScrambled(*bytes, &error) : nullptr;
    if (info != nullptr) {
        data::QxLocalGameDataMgr::GetInstance().Init(std::move(info));
    } else {
        engine::log::Error("GameMgr: configuration not read again (" +
                           (bytes ? error : std::string("unreadable")) +
                           "); the tables of start-up stay");
    }
    data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    // The first map is built, and GENERATE_MAP_FINISH sent, before INITIALIZE_FINISH. A listener
    // of both gets the map event first on start-up and must not count on being initialized by
    // then.
    LevelGenerate(progress.GetLevel());
    m_initializeFinish = true;
    Messenger::Broadcast<QxMacro::INITIALIZE_FINISH>();
    const auto& tables = data::QxLocalGameDataMgr::GetInstance();
    // A maximum that is not above 0 makes PowerRate answer 0 and SetPower hold the bar at 0.
    m_maxPower = core::QxUtils::ParseFloat(tables.GetConfig(kMaxPowerKey));
    m_decreasesPower = core::QxUtils::ParseFloat(tables.GetConfig(kHitLossKey));
    m_addPower = core::QxUtils::ParseFloat(tables.GetConfig(kAttackGainKey));
    m_decreasesSceondPower = core::QxUtils::ParseFloat(tables.GetConfig(kDecayKey));
}

// Lays everything out along z from the summed road length. Roads of 40, 60 and 50 give 150: the
// end platform and the boss grounds go to 150, the archway to 155 plus its offset, or 165 plus it
// for a big boss, and buildings show below z 200. A level without map data returns early, with no
// GENERATE_MAP_FINISH and GetLevelType answering Empty.
void GameMgr::LevelGenerate(int32_t lv) {
    m_currLvInfo = data::QxLocalGameDataMgr::GetInstance().GetLevelMapInfo(lv);
    if (m_currLvInfo == nullptr) {
        return;
    }
    int32_t archwayExtra = 5;
    PlaceBoss(m_currLvInfo->mLeType(), &archwayExtra);
    // Emptied before PlaceRoads fills it, so entries of the last level do not carry over.
    m_triggerList.clear();
    const int32_t sum = PlaceRoads();
    PlaceAtZ(EndPlat.Get(), static_cast<float>(sum));
    PlaceAtZ(EndArchway.Get(), static_cast<float>(sum + archwayExtra + kArchwayOffset));
    // The boss's ground lies at the end of the track, under the fight.
    PlaceAtZ(BossArea.Get(), static_cast<float>(sum));
    PlaceAtZ(NormalArea.Get(), static_cast<float>(sum));
    PlaceFloor(sum);
    for (const auto& building : m_buildingList) {
        if (engine::SceneObject* b = building.Get()) {
            b->SetActive(b->transform().Position().z < static_cast<float>(sum + 50));
        }
    }
    if (data::QxGameConst::IsLoadFinish) {
        core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_MAIN_WINDOW);
        if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
            sdk->PlayBannerAd();
        }
    }
    // The boss is placed only now because the birth point hangs under the end platform, which has
    // just been moved to the new track's end.
    QxCharacterBase* boss = m_endTarget.Get();
    engine::SceneObject* birth = m_birthPoint.Get();
    if (boss != nullptr && birth != nullptr) {
        engine::Place(boss->object(), birth->transform().Position());
    }
    // Sent last, when the track, the floor and the boss are in place.
    Messenger::Broadcast<QxMacro::GENERATE_MAP_FINISH>();
}

void GameMgr::PlaceBoss(ldp::LevelType type, int32_t* archwayExtra) {
    // Reset first, so a level without a boss, or one whose template cannot be made, has no end
    // target.
    m_endTarget = {};
    const std::optional<BossKind> kind = BossOf(type);
    if (!kind) {
        return;
    }
    engine::SceneObject* made = engine::Resources::Global().Instantiate(
        std::string(data::QxGameConst::CHARACTER_RES_PATH) + kind->name, scene(), nullptr);
    if (made != nullptr) {
        if (auto* character = made->GetComponent<QxCharacterBase>()) {
            m_endTarget = engine::HandleOf(character);
        }
        made->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        made->transform().SetLocalScale(glm::vec3(kind->scale));
        std::string name = made->name();
        // Drops the suffix of an instantiated copy, so "CharacterBoss(Clone)" becomes
        // "CharacterBoss".
        if (const size_t at = name.find("(Clone)"); at != std::string::npos) {
            name.erase(at, std::string_view("(Clone)").size());
        }
        made->SetName(std::move(name));
        if (kind->bigBoss) {
            *archwayExtra = 15;
        }
    }
    // Exactly one of the two grounds is shown, by the boss's kind, even when the character itself
    // could not be made.
    if (engine::SceneObject* boss = BossArea.Get()) {
        boss->SetActive(kind->bigBoss);
    }
    if (engine::SceneObject* normal = NormalArea.Get()) {
        normal->SetActive(!kind->bigBoss);
    }
}

// Needs m_currLvInfo, which LevelGenerate has checked. Each piece starts where the last one ended:
// lengths 40, 60 and 50 stand at 0, 40 and 100, and the sum returned is 150.
int32_t GameMgr::PlaceRoads() {
    int32_t sum = 0;
    engine::SceneObject* root = m_mapRoot.Get();
    for (const auto& road : m_currLvInfo->mRoadDataList()) {
        const std::string path =
            std::string(data::QxGameConst::ROAD_RES_PATH) + road->mRoadName().value_or("");
        engine::SceneObject* piece = engine::Resources::Global().Instantiate(path, scene(), root);
        if (piece == nullptr) {
            engine::log::Warning("GameMgr: no road piece " + path + "; the track is shorter");
            // The sum is not advanced, so the next piece closes up and no hole is left in the
            // track.
            continue;
        }
        piece->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        piece->transform().SetLocalScale(glm::vec3(1));
        for (GameEntityType* entity : piece->GetComponentsInChildren<GameEntityType>()) {
            if (IsBurstEntity(*entity)) {
                // GameEntityType is a plain interface, so the cast crosses over to the component
                // that implements it; the handle is taken from that component.
                if (auto* component = dynamic_cast<engine::Component*>(entity)) {
                    m_triggerList.push_back(engine::HandleOf(component));
                }
            }
        }
        engine::Place(*piece, glm::vec3(0, 0, static_cast<float>(sum)));
        sum += road->mRoadLen();
    }
    return sum;
}

void GameMgr::PlaceFloor(int32_t sum) {
    engine::SceneObject* group = FloorGroupParent.Get();
    // A tile length of 0 or less is refused because it is the divisor below.
    if (group == nullptr || m_floorLen <= 0) {
        return;
    }
    // The division drops the remainder, which one of the two extra tiles covers; the other reaches
    // past the end. A track of 150 with tiles of 40 gets 3 + 2 = 5, starting at 0 to 160.
    const int32_t count = sum / m_floorLen + 2;
    for (int32_t i = 0; i < count; ++i) {
        engine::SceneObject* tile =
            engine::Resources::Global().Instantiate(FloorPrefab, scene(), group);
        if (tile == nullptr) {
            engine::log::Warning("GameMgr: no floor tile " + FloorPrefab);
            // The same template is used for every tile, so the loop gives up at the first failure
            // and logs it once.
            return;
        }
        engine::PlaceLocal(*tile, glm::vec3(0, 0, static_cast<float>(i * m_floorLen)));
        tile->SetActive(true);
    }
}

ldp::LevelType GameMgr::GetLevelType() const {
    return m_currLvInfo != nullptr ? m_currLvInfo->mLeType() : ldp::LevelType::Empty;
}

std::vector<engine::Component*> GameMgr::GetBurstTrigger() const {
    std::vector<engine::Component*> alive;
    for (const auto& trigger : m_triggerList) {
        // A collected item's handle may be empty, or its object may still exist while its
        // destruction is pending; both are left out.
        if (engine::Component* c = trigger.Get(); c != nullptr && !c->object().IsDestroying()) {
            alive.push_back(c);
        }
    }
    return alive;
}

// Narrows the same living list to the track triggers, so an entity of another component type is
// dropped.
std::vector<QxTriggerBase*> GameMgr::BurstTriggers() const {
    std::vector<QxTriggerBase*> out;
    for (engine::Component* entity : GetBurstTrigger()) {
        if (auto* trigger = dynamic_cast<QxTriggerBase*>(entity)) {
            out.push_back(trigger);
        }
    }
    return out;
}

QxCharacterBase* GameMgr::EndTarget() const {
    return m_endTarget.Get();
}

float GameMgr::PowerRate() const {
    // Written as a negation so that a maximum that is not a number is caught as well as 0 and
    // negative ones.
    if (!(m_maxPower > 0)) {
        return 0.0f;
    }
    return std::min(m_currPower / m_maxPower, 1.0f);
}

void GameMgr::StopPowerDecay() {
    // The timer is named by object and method together, so stopping, starting and asking must use
    // the same pair.
    core::TimerMgr::StopTimer({this, &GameMgr::DecayTick});
}

bool GameMgr::PowerDecaying() const {
    // The cast only serves to form that pair; nothing is changed through it.
    return core::TimerMgr::IsArmed({const_cast<GameMgr*>(this), &GameMgr::DecayTick});
}

// The decay is stopped first, or the next tick would take the bar down from its maximum. The value
// is set directly, without a BATTLE_POWER_CHANGE.
void GameMgr::PowerMax() {
    StopPowerDecay();
    m_currPower = m_maxPower;
}

void GameMgr::OnBattleStart() {
    m_currPower = 0;
    // Repeats until StopPowerDecay, which the last straw, PowerMax, a reset and the destruction
    // call.
    core::TimerMgr::StartTimer({this, &GameMgr::DecayTick}, kDecayInterval, true);
}

void GameMgr::DecayTick() {
    m_currPower -= m_decreasesSceondPower;
    // With 0.5 left and a loss of 2 per tick the bar ends at 0, not -1.5.
    SetPower(std::max(m_currPower, 0.0f));
}

void GameMgr::OnPlayerAttack() {
    SetPower(m_currPower + m_addPower);
}

void GameMgr::OnPlayerBloodLoss() {
    SetPower(m_currPower - m_decreasesPower);
}

// Attacks, hits and the decay pass through here, so the bar stays in range and listeners hear of
// each change. With a maximum of 100, a gain of 10 at 95 gives 100 and a share of 1. The inner max
// keeps the upper bound from falling below the lower one, for which std::clamp has no defined
// result.
void GameMgr::SetPower(float power) {
    m_currPower = std::clamp(power, 0.0f, std::max(m_maxPower, 0.0f));
    Messenger::Broadcast<QxMacro::BATTLE_POWER_CHANGE>(PowerRate());
}

void GameMgr::OnBossLastStraw(QxCharacterBase*) {
    // The drain ends with the fight, so it no longer lowers the share that the controller reads
    // when the boss takes off.
    StopPowerDecay();
}

void GameMgr::SettlementProcess(float delayTime) {
    // A wait still running is dropped, so two quick calls open the settlement once.
    StopRoutine(m_settlementRoutine);
    m_settlementRoutine = StartRoutine(Settlement(delayTime));
}

engine::Routine GameMgr::Settlement(float delayTime) {
    co_await engine::WaitRealSeconds(delayTime);
    // Past the wait the routine is no longer pending, so its id is cleared and a later reset does
    // not try to stop it.
    m_settlementRoutine = 0;
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW);
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->PlayInterstitialAd({this, &GameMgr::GameFinishAdFinish});
    }
}

void GameMgr::FinishLevel() {
    // The level must rise before the broadcast, because OnGameReset reads it to choose the map it
    // builds.
    data::QxLocalDataMgr::GetInstance().LevelUp();
    Messenger::Broadcast<QxMacro::GAME_RESET>();
}

engine::SceneObject* GameMgr::FinishFollow() {
    return m_fsc != nullptr ? m_fsc->m_followGo.Get() : nullptr;
}

float GameMgr::GetEndRate() const {
    return m_fsc != nullptr ? m_fsc->GetEndRate() : 0.0f;
}

void GameMgr::OnFinishLotteryDraw() {
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW);
}

void GameMgr::GameFinishAdFinish(bool) {}

void GameMgr::OnGameReset() {
    // A settlement or a decay left from the level just ended must not reach the next one.
    StopRoutine(m_settlementRoutine);
    m_settlementRoutine = 0;
    StopPowerDecay();
    // The old track, boss and floor go before LevelGenerate builds the new ones under the same
    // parents.
    DestroyChildren(m_mapRoot.Get());
    if (QxCharacterBase* boss = m_endTarget.Get()) {
        // Removed at once rather than at a later point, so the old boss is gone before the next
        // one is made.
        scene().DestroyImmediate(&boss->object());
    }
    m_endTarget = {};
    DestroyChildren(FloorGroupParent.Get());
    LevelGenerate(data::QxLocalDataMgr::GetInstance().GetLevel());
    if (m_fsc != nullptr) {
        m_fsc->Clear();
    }
    if (engine::SceneObject* follow = FollowGo.Get(); follow != nullptr) {
        // LevelGenerate has already moved the birth point, so the follow object starts at the new
        // track's end. Without a birth point it keeps its own z; x is kept either way and y
        // becomes 0.
        const float z = m_birthPoint.Get() != nullptr ? m_birthPoint.Get()->transform().Position().z
                                                      : follow->transform().Position().z;
        engine::Place(*follow, glm::vec3(follow->transform().Position().x, 0, z));
    }
    if (engine::SceneObject* eff = FinishEff.Get()) {
        eff->SetActive(false);
    }
}

void GameMgr::Update() {
    // The controller is driven from here because it is a plain object without an update of its
    // own.
    if (m_fsc != nullptr) {
        m_fsc->Update();
    }
}

void GameMgr::FixedUpdate() {
    // The timers advance by the step's own length (on the virtual clock the frame time).
    m_fixedCallback.Run(static_cast<float>(scene().clock().fixed_delta_time));
}

void GameMgr::OnDestroy() {
    // The removals mirror the additions in OnAwake; a listener added there needs its line here
    // too.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &GameMgr::OnGameReset);
    Messenger::RemoveListener<QxMacro::PLAYER_ATTACK>(this, &GameMgr::OnPlayerAttack);
    Messenger::RemoveListener<QxMacro::PLAYER_BLOODLOSS>(this, &GameMgr::OnPlayerBloodLoss);
    Messenger::RemoveListener<QxMacro::BATTLE_START>(this, &GameMgr::OnBattleStart);
    Messenger::RemoveListener<QxMacro::BOSS_LAST_STRAW>(this, &GameMgr::OnBossLastStraw);
    StopPowerDecay();
    if (m_fsc != nullptr) {
        // Released explicitly, so the controller stops hearing events now and not only when this
        // object's memory goes.
        m_fsc->Release();
    }
    FightHost::UninstallIf(this);
}

}  // namespace play
