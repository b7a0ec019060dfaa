#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/framework/mono_singleton.h"
#include "engine/templates/asset_bundle.h"

namespace engine {
struct AudioClip;
class SceneObject;
namespace ui {
class Atlas;
}
}  // namespace engine

namespace core {

// The resource manager: asset-bundle paths and loads under "<data folder>/AssetBundles" with
// their dependency manifest, bundle caches, and the unloading of unused resources. A component
// on its own object, kept across scene loads, created on first GetInstance (MonoSingleton). Main
// thread only.
class QxResourceMgr : public MonoSingleton<QxResourceMgr> {
  public:
    static constexpr const char* CST_AB_ROOT_DIR = "AssetBundles";
    static constexpr const char* CST_ALL_AB_DIR = "All";
    static constexpr const char* CST_CHARACTER_AB_DIR = "Characters";
    static constexpr int CST_MAX_CHARACTER_AB_LEN = 40;
    static constexpr int CST_MAX_AUDIO_AB_LEN = 40;
    static constexpr int CST_MAX_EFFECT_AB_LEN = 40;

    static constexpr std::string_view kTypeName = "QxResourceMgr";

    // "<data folder>/AssetBundles/All/<name>"; "" (with an engine-log error) for a name that
    // leaves that folder (see QxFileUtils::IsSafeFileName; no leading "/" either).
    static std::string GetAssetBundlePath(std::string_view name);
    // "<data folder>/AssetBundles/All".
    static std::string GetAssetBundleDir();
    // "<data folder>/AssetBundles/Characters/<name>.ab"; "" for a name that leaves it.
    static std::string GetCharacterAbPath(std::string_view name);
    // The bundle file at `path`, or nullptr.
    static std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& path);
    // Deletes the bundle folder GetAssetBundleDir() with everything in it; an engine-log error
    // when it does not exist or cannot be deleted.
    static void DeleteOutSideBundle();

    // The part after the last "/" ("Windows/BattleWindow" gives "BattleWindow").
    static std::string GetUIName(std::string_view sub_path);
    // Loads the dependencies of the UI bundle (named by the lower-case UI name) once and keeps
    // them, then instantiates the bundle's asset of the UI name under `parent`. Returns the
    // object (owned by the scene) or nullptr when the bundle or asset is missing.
    engine::SceneObject* CreateUIPrefab(std::string_view sub_path, engine::SceneObject* parent);
    // Instantiates the effect asset (lower-case name) from the bundle named by its MD5 name
    // under `parent` at `local_pos`; the effect cache is emptied once it passes 40 bundles.
    // nullptr when the bundle or asset is missing.
    engine::SceneObject* CreateEffectByAb(std::string_view effect_name, engine::SceneObject* parent,
                                          const glm::vec3& local_pos);
    // Instantiates the main asset of the character bundle named by the MD5 name of the
    // lower-case model name, as a root; nullptr when it is missing.
    engine::SceneObject* CreateAvatar(std::string_view model_name);

    // The sound `audioName` (`abName` when empty) of the bundle GetAssetBundlePath(abName),
    // which is loaded once and kept; nullptr when the bundle does not load (not kept then) or
    // the asset is no sound.
    std::shared_ptr<const engine::AudioClip> GetAbAudioClip(std::string_view abName,
                                                            std::string_view audioName);

    // Forgets the templates that nothing holds (the resources folder's cache).
    static void UnloadUnusedAssets();
    // UnloadUnusedAssets; memory is returned as it is released, so there is nothing to collect.
    static void ReleaseUnusedMem();
    static void GCCollect() {}

    // The shader of the gray atlas copies that sprites make.
    static constexpr const char* kGrayShader = "Qx/UI/Transparent GrayColored";
    // Appends a gray atlas copy (nothing for nullptr); it lives until ReleaseAllGrayAtlases.
    void AddGrayAtlas(std::shared_ptr<engine::ui::Atlas> atlas);
    // The first gray atlas named exactly `name`, or nullptr.
    std::shared_ptr<engine::ui::Atlas> GetGrayAtlas(std::string_view name) const;
    void ReleaseAllGrayAtlases() { m_grayAtlasList.clear(); }

    size_t EffectCacheSize() const { return m_effectAbDict.size(); }

  private:
    // Makes this manager the sprites' store of gray atlas copies.
    void Awake() override;
    std::optional<engine::AssetBundleManifest> GetMainfest();
    engine::SceneObject* InstantiateIn(const engine::ObjectTemplate& asset,
                                       engine::SceneObject* parent);

    static std::optional<engine::AssetBundleManifest> m_staMainBundleMainfest;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_audioAbDict;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_characterAbDict;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_uiDependAbDict;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_effectAbDict;
    std::vector<std::shared_ptr<engine::ui::Atlas>> m_grayAtlasList;
};

}  // namespace core
