/*
 * Loads asset bundles from the data folder and makes scene objects and sounds from them. A
 * request's name becomes a bundle name, then a checked path, then a loaded bundle whose asset goes
 * to InstantiateIn when an object is wanted. Bundles of effects, models, sounds and UI
 * dependencies stay in separate dictionaries, keyed by name, so later requests can skip the load.
 * On waking, the manager also registers itself with the sprite environment as the store for gray
 * atlas copies.
 */
#include "core/resources/qx_resource_mgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/files/qx_file_utils.h"
#include "core/utils/qx_md5.h"
#include "core/utils/qx_utils.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/sprite.h"

namespace core {

std::optional<engine::AssetBundleManifest> QxResourceMgr::m_staMainBundleMainfest;

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative
    // values, which would be undefined behaviour.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string BundleRoot() {
    return QxFileUtils::GetDataPath() + "/" + QxResourceMgr::CST_AB_ROOT_DIR;
}

}  // namespace

void QxResourceMgr::Awake() {
    engine::ui::SpriteEnvironment& sprites = engine::ui::Sprite::Environment();
    // Once this manager is gone sprites make unshared gray copies; nothing is created for them.
    engine::Handle<QxResourceMgr> self = engine::HandleOf(this);
    // Both callbacks capture a handle and look the manager up on each call, because the sprite
    // environment can outlive this component and a captured this would then dangle.
    sprites.find_gray_atlas = [self](std::string_view name) -> std::shared_ptr<engine::ui::Atlas> {
        const QxResourceMgr* mgr = self.Get();
        return mgr != nullptr ? mgr->GetGrayAtlas(name) : nullptr;
    };
    sprites.add_gray_atlas = [self](std::shared_ptr<engine::ui::Atlas> atlas) {
        if (QxResourceMgr* mgr = self.Get()) {
            mgr->AddGrayAtlas(std::move(atlas));
        }
    };
    sprites.gray_shader = kGrayShader;
}

void QxResourceMgr::AddGrayAtlas(std::shared_ptr<engine::ui::Atlas> atlas) {
    // GetGrayAtlas reads the name of each entry without a null test, so a null atlas must not
    // enter the list. Duplicate names are accepted, and the one added first is the one found.
    if (atlas) {
        m_grayAtlasList.push_back(std::move(atlas));
    }
}

std::shared_ptr<engine::ui::Atlas> QxResourceMgr::GetGrayAtlas(std::string_view name) const {
    for (const auto& atlas : m_grayAtlasList) {
        if (atlas->name == name) {
            return atlas;
        }
    }
    return nullptr;
}

std::string QxResourceMgr::GetAssetBundlePath(std::string_view name) {
    if (name.starts_with('/') || !QxFileUtils::IsSafeFileName(name)) {
        engine::log::Error("QxResourceMgr: refused the bundle name \"" + std::string(name) + "\"");
        return "";
    }
    return GetAssetBundleDir() + "/" + std::string(name);
}

std::string QxResourceMgr::GetAssetBundleDir() {
    return BundleRoot() + "/" + CST_ALL_AB_DIR;
}

std::string QxResourceMgr::GetCharacterAbPath(std::string_view name) {
    if (name.starts_with('/') || !QxFileUtils::IsSafeFileName(name)) {
        engine::log::Error("QxResourceMgr: refused the model name \"" + std::string(name) + "\"");
        return "";
    }
    return BundleRoot() + "/" + CST_CHARACTER_AB_DIR + "/" + std::string(name) + ".ab";
}

std::shared_ptr<engine::AssetBundle> QxResourceMgr::LoadAssetBundle(const std::string& path) {
    return QxUtils::LoadAssetBundle(path);
}

void QxResourceMgr::DeleteOutSideBundle() {
    std::error_code error;
    std::string dir = GetAssetBundleDir();
    // The error_code overloads report failure without throwing. A missing folder, a plain file at
    // that path and a failed status query all end in this branch.
    if (!std::filesystem::is_directory(dir, error)) {
        engine::log::Error("DeleteOutSideBundle no bundle dir");
        return;
    }
    // Only the disk is changed: the manifest and the bundles already held in memory stay as they
    // are.
    std::filesystem::remove_all(dir, error);
    if (error) {
        engine::log::Error(error.message());
    }
}

std::string QxResourceMgr::GetUIName(std::string_view sub_path) {
    size_t slash = sub_path.rfind('/');
    return std::string(slash == std::string_view::npos ? sub_path : sub_path.substr(slash + 1));
}

std::optional<engine::AssetBundleManifest> QxResourceMgr::GetMainfest() {
    // The manifest comes from the bundle that has the same name as its folder. It is static, so
    // one successful read serves later calls, while a failed load leaves it empty and is tried
    // again next time.
    if (!m_staMainBundleMainfest) {
        if (auto all = LoadAssetBundle(GetAssetBundlePath(CST_ALL_AB_DIR))) {
            m_staMainBundleMainfest = engine::AssetBundleManifest::FromBundle(*all);
        }
    }
    return m_staMainBundleMainfest;
}

engine::SceneObject* QxResourceMgr::InstantiateIn(const engine::ObjectTemplate& asset,
                                                  engine::SceneObject* parent) {
    // A clone without a parent goes into the scene of this manager's own object.
    engine::Scene& target = parent != nullptr ? parent->scene() : scene();
    engine::SceneObject* clone =
        engine::Instantiate(asset, target, parent, engine::ComponentRegistry::Global());
    // Materials from bundles are bound again to this build's shaders.
    QxUtils::RendererResetShaders(clone);
    return clone;
}

engine::SceneObject* QxResourceMgr::CreateUIPrefab(std::string_view sub_path,
                                                   engine::SceneObject* parent) {
    std::string ui_name = GetUIName(sub_path);
    std::string bundle_name = Lower(ui_name);
    // Without a manifest the dependencies are skipped, but the window's own bundle is still tried.
    if (auto manifest = GetMainfest()) {
        for (const std::string& dependency : manifest->GetAllDependencies(bundle_name)) {
            // Dependencies with either of these name parts are passed over and not loaded here,
            // even when the manifest lists them.
            if (m_uiDependAbDict.contains(dependency) ||
                dependency.find("tjp_monster") != std::string::npos ||
                dependency.find("tjp_hero") != std::string::npos) {
                continue;
            }
            // Only a successful load is recorded, so a dependency that failed is tried again by
            // the next window that needs it.
            if (auto loaded = LoadAssetBundle(GetAssetBundlePath(dependency))) {
                m_uiDependAbDict.emplace(dependency, std::move(loaded));
            }
        }
    }
    // The window's own bundle is requested after its dependencies and is not put in a dictionary,
    // so each call goes through LoadAssetBundle again.
    auto bundle = LoadAssetBundle(GetAssetBundlePath(bundle_name));
    if (!bundle) {
        return nullptr;
    }
    auto asset = bundle->LoadAsset(ui_name, engine::ComponentRegistry::Global());
    return asset ? InstantiateIn(*asset, parent) : nullptr;
}

engine::SceneObject* QxResourceMgr::CreateEffectByAb(std::string_view effect_name,
                                                     engine::SceneObject* parent,
                                                     const glm::vec3& local_pos) {
    std::string name = Lower(effect_name);
    // The size is tested before the lookup and with a strict comparison: at 40 entries a new
    // effect still makes 41, and the next call empties the whole cache, even if the effect it
    // wants was in it. Clearing must come before the reference below is taken, or that reference
    // would dangle.
    if (m_effectAbDict.size() > static_cast<size_t>(CST_MAX_EFFECT_AB_LEN)) {
        m_effectAbDict.clear();
    }
    // Indexing inserts a null entry for a new name, which the load then fills in place. A failed
    // load has to erase it, otherwise empty entries would count towards the limit.
    auto& bundle = m_effectAbDict[name];
    if (!bundle) {
        bundle = LoadAssetBundle(GetAssetBundlePath(Md5Name(name)));
        if (!bundle) {
            m_effectAbDict.erase(name);
            return nullptr;
        }
    }
    // The file is found by its MD5 name, but the asset inside it by the plain lower-case name.
    auto asset = bundle->LoadAsset(name, engine::ComponentRegistry::Global());
    if (!asset) {
        return nullptr;
    }
    engine::SceneObject* effect = InstantiateIn(*asset, parent);
    if (effect != nullptr) {
        effect->transform().SetLocalPosition(local_pos);
    }
    return effect;
}

engine::SceneObject* QxResourceMgr::CreateAvatar(std::string_view model_name) {
    std::string key(model_name);
    // The key keeps the caller's spelling while the file name is built from the lower-case form,
    // so "Abc" and "abc" give two entries for the same file.
    auto found = m_characterAbDict.find(key);
    if (found == m_characterAbDict.end()) {
        auto loaded = LoadAssetBundle(GetCharacterAbPath(Md5Name(Lower(model_name))));
        if (!loaded) {
            return nullptr;
        }
        found = m_characterAbDict.emplace(key, std::move(loaded)).first;
    }
    auto asset = found->second->MainAsset(engine::ComponentRegistry::Global());
    return asset ? InstantiateIn(*asset, nullptr) : nullptr;
}

std::shared_ptr<const engine::AudioClip> QxResourceMgr::GetAbAudioClip(std::string_view abName,
                                                                       std::string_view audioName) {
    const std::string key(abName);
    auto found = m_audioAbDict.find(key);
    if (found == m_audioAbDict.end()) {
        // Unlike effect and model names, the sound bundle's name is used as given, neither
        // lower-cased nor hashed.
        auto loaded = LoadAssetBundle(GetAssetBundlePath(abName));
        if (!loaded) {
            return nullptr;
        }
        found = m_audioAbDict.emplace(key, std::move(loaded)).first;
    }
    return found->second->LoadAudioClip(audioName.empty() ? abName : audioName);
}

void QxResourceMgr::UnloadUnusedAssets() {
    // This does not touch the bundle dictionaries, so bundles cached by this manager stay
    // referenced.
    engine::Resources::Global().UnloadUnusedAssets();
}

void QxResourceMgr::ReleaseUnusedMem() {
    UnloadUnusedAssets();
}

}  // namespace core
