/*
 * Exercises resource loading against real files in temporary folders. A test writes a bundle or
 * template as JSON text, asks the resource manager, sound manager or utility functions for it by
 * name, and then inspects the returned clip, the object placed in the scene or the captured log.
 * File names matter as much as contents, since several lookups change the requested name before
 * they reach the disk. Managers, shader resolver and component registry are reached through static
 * calls, so tests that replace a global hook put it back at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/resources/qx_resource_mgr.h"
#include "core/sound/qx_sound_mgr.h"
#include "core/utils/qx_md5.h"
#include "core/utils/qx_utils.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_lookup.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/virtual_clock_driver.h"
#include "temp_folders.h"

using namespace core;

namespace {

// Carries one text field that a template can fill, so an object made from a bundle shows which
// file's text it was built from.
class Label : public engine::Component {
  public:
    std::string m_text;
};

class ResourceMgrTest : public TempFolders {
  protected:
    void SetUp() override {
        TempFolders::SetUp();
        // The JSON written by WriteBundle refers to "TestLabel" and "m_text", so these strings
        // must stay the same in both places. SetUp runs before each test, which repeats the
        // registration on the one global registry.
        engine::ComponentRegistry::Global()
            .Register<Label>("TestLabel")
            .Field("m_text", &Label::m_text);
    }
    // A bundle file holding one template asset named `asset`.
    void WriteBundle(const std::filesystem::path& path, const std::string& asset,
                     const std::string& text) {
        // The asset name goes in three times: as the main asset, as its key and as the template's
        // own name. Nothing is escaped, so a quote or backslash in either argument would break the
        // JSON.
        Write(path, R"({"main": ")" + asset + R"(", "assets": {")" + asset + R"(": {"name": ")" +
                        asset +
                        R"(", "components": [{"type": "TestLabel", "fields": {"m_text": ")" + text +
                        R"("}}]}}})");
    }
    std::filesystem::path AllDir() const { return data / "AssetBundles" / "All"; }
    // A bundle of sound assets, each {"audio_clip": {"length": s}}, the first one its main asset.
    void WriteSoundBundle(const std::filesystem::path& path, std::vector<std::string> sounds) {
        std::string assets;
        for (const std::string& name : sounds) {
            assets += (assets.empty() ? "" : ", ") +
                      ("\"" + name + "\": {\"audio_clip\": {\"length\": 0.5}}");
        }
        // Needs at least one sound, because front() on an empty vector is undefined. The extra
        // "Tpl" entry has no audio clip, which gives a test an asset that exists but is not a
        // sound.
        Write(path, "{\"main\": \"" + sounds.front() + "\", \"assets\": {" + assets +
                        ", \"Tpl\": {\"name\": \"Tpl\"}}}");
    }

    engine::Scene scene_;
};

TEST_F(ResourceMgrTest, BundleNamesThatLeaveTheirFolderAreRefused) {
    // Two levels up from AssetBundles/All is the data folder, so "../../secret" points at this
    // existing file with a valid clip. A null result below therefore cannot be blamed on a missing
    // file.
    Write(data / "secret", R"({"main": "s", "assets": {"s": {"audio_clip": {"length": 1}}}})");
    engine::log::Capture log;
    EXPECT_EQ(QxResourceMgr::GetAssetBundlePath("../../secret"), "");
    EXPECT_EQ(QxResourceMgr::GetAssetBundlePath("/etc/passwd"), "");
    EXPECT_EQ(QxResourceMgr::GetCharacterAbPath("../x"), "");
    EXPECT_EQ(QxResourceMgr::GetInstance()->GetAbAudioClip("../../secret", "s"), nullptr);
    EXPECT_EQ(QxResourceMgr::GetInstance()->CreateAvatar("../../secret"), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "refused the bundle name"));
}

TEST_F(ResourceMgrTest, SoundsComeFromTheirBundleWhichIsKeptOnceLoaded) {
    QxResourceMgr* mgr = QxResourceMgr::GetInstance();
    EXPECT_EQ(mgr->GetAbAudioClip("sfx", "pop"), nullptr);  // not there yet, and not cached
    WriteSoundBundle(AllDir() / "sfx", {"sfx", "pop"});
    ASSERT_NE(mgr->GetAbAudioClip("sfx", "pop"), nullptr);
    EXPECT_EQ(mgr->GetAbAudioClip("sfx", "pop")->name, "pop");
    EXPECT_EQ(mgr->GetAbAudioClip("sfx", "")->name, "sfx");  // no audio name: the bundle's
    engine::log::Capture log;
    EXPECT_EQ(mgr->GetAbAudioClip("sfx", "Tpl"), nullptr);  // a template is no sound
    EXPECT_EQ(mgr->GetAbAudioClip("sfx", "none"), nullptr);
    // With the file gone from disk, the next request can be answered only from memory.
    std::filesystem::remove(AllDir() / "sfx");
    EXPECT_NE(mgr->GetAbAudioClip("sfx", "pop"), nullptr);  // the loaded bundle was kept
}

TEST_F(ResourceMgrTest, SoundManagerPlaysBundleSoundsOnTheirChannelsWhateverTheSwitch) {
    QxSoundMgr::SetMusicSwitchSource([] { return false; });  // the bundle path ignores it
    engine::VirtualClockDriver driver(scene_);
    auto* sound = scene_.CreateObject("QxSoundMgr")->AddComponent<QxSoundMgr>();
    auto* ui = scene_.CreateObject("UiAudio")->AddComponent<engine::AudioSource>();
    // The UI channel is wired by hand to the source on "UiAudio"; that object name is what appears
    // before the colon in the expected record.
    sound->m_uiAudioSource = engine::HandleOf(ui);
    // UI sounds are looked up in the UI subfolder and other effects one level higher, both with
    // the .assetbundle extension.
    WriteSoundBundle(data / "AssetBundles/Sounds/SoundEffect/UI/click.assetbundle", {"click"});
    WriteSoundBundle(data / "AssetBundles/Sounds/SoundEffect/boom.assetbundle", {"boom"});
    QxSoundMgr::PlayUiSeByAb(UISoundEffectType::E_COMMON_BUTTON_CLICK);
    QxSoundMgr::PlaySeByAbName("boom");
    QxSoundMgr::PlaySeByAbName("../../../secret");  // refused
    QxSoundMgr::PlaySeByAb("");
    std::vector<std::string> played;
    for (const engine::AudioEvent& e : engine::AudioMixer::Of(scene_)->record()) {
        played.push_back(e.source + ":" + e.clip);
    }
    // Exactly two events in call order: the refused path and the empty name must leave no entry.
    EXPECT_EQ(played, (std::vector<std::string>{"UiAudio:click", "SoundEffectSource:boom"}));
    // The switch source is static, so it is cleared here to keep this lambda from reaching later
    // tests.
    QxSoundMgr::SetMusicSwitchSource(nullptr);
}

TEST_F(ResourceMgrTest, ObjectsFromBundlesAreBoundToThisBuildsShaders) {
    // The prefix makes a rebound shader visible: "Glow" must come back as "Build/Glow", while an
    // untouched material would still say "Glow".
    engine::SetShaderResolver([](std::string_view name) { return "Build/" + std::string(name); });
    QxResourceMgr* mgr = QxResourceMgr::GetInstance();
    Write(AllDir() / Md5Name("fx"),
          R"({"main": "fx", "assets": {"fx": {"name": "Fx", "components": [
        {"type": "MeshRenderer", "fields": {"material": {"shader": "Glow"}}}],
        "children": [{"name": "Off", "active": false, "components": [
        {"type": "MeshRenderer", "fields": {"material": {"shader": "Smoke"}}}]}]}}})");
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    // The registry outlives a single test, so the render components are added only if they are not
    // there yet.
    if (registry.Find("MeshRenderer") == nullptr) {
        engine::RegisterRenderComponents(registry);
    }
    // The file was written under the hash of "fx" but is requested as "FX", so the name has to be
    // lower-cased before hashing.
    engine::SceneObject* effect = mgr->CreateEffectByAb("FX", nullptr, glm::vec3(0));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponent<engine::MeshRenderer>()->shared_material()->shader(),
              "Build/Glow");
    EXPECT_EQ(
        effect->FindChild("Off")->GetComponent<engine::MeshRenderer>()->shared_material()->shader(),
        "Build/Smoke");  // inactive ones too
    engine::SetShaderResolver({});
}

TEST_F(ResourceMgrTest, BundlePathsFollowTheDataFolder) {
    std::string root = data.string() + "/AssetBundles";
    EXPECT_EQ(QxResourceMgr::GetAssetBundleDir(), root + "/All");
    EXPECT_EQ(QxResourceMgr::GetAssetBundlePath("ui"), root + "/All/ui");
    // The path helper uses the name as given; the hashed file name in the avatar test comes from
    // CreateAvatar, not from here.
    EXPECT_EQ(QxResourceMgr::GetCharacterAbPath("abc"), root + "/Characters/abc.ab");
    EXPECT_EQ(QxResourceMgr::GetUIName("Windows/BattleWindow"), "BattleWindow");
    EXPECT_EQ(QxResourceMgr::GetUIName("BattleWindow"), "BattleWindow");
}

TEST_F(ResourceMgrTest, UiPrefabComesFromItsBundleAfterItsDependencies) {
    QxResourceMgr* mgr = QxResourceMgr::GetInstance();
    ASSERT_NE(mgr, nullptr);
    WriteBundle(AllDir() / "battlewindow", "BattleWindow", "fight");
    // The bundle "All" inside the folder of the same name holds the manifest. Of the three
    // dependencies listed only "common" has a file, so the window must still be created when the
    // other two cannot be loaded.
    Write(AllDir() / "All", R"({"assets": {"AssetBundleManifest": {"bundles":
              {"battlewindow": ["common", "tjp_hero_1", "missing"]}}}})");
    WriteBundle(AllDir() / "common", "Common", "shared");
    engine::SceneObject* parent = scene_.CreateObject("Normal");
    // The request drops "Windows/" and is lower-cased to find the file "battlewindow", while the
    // asset inside keeps its capitals.
    engine::SceneObject* window = mgr->CreateUIPrefab("Windows/BattleWindow", parent);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name(), "BattleWindow(Clone)");
    EXPECT_EQ(window->parent(), parent);
    EXPECT_EQ(window->GetComponent<Label>()->m_text, "fight");
    EXPECT_EQ(mgr->CreateUIPrefab("Windows/NoWindow", parent), nullptr);
}

TEST_F(ResourceMgrTest, EffectCacheIsEmptiedOncePastForty) {
    QxResourceMgr* mgr = QxResourceMgr::GetInstance();
    for (int i = 0; i < 42; ++i) {
        std::string name = "fx" + std::to_string(i);
        WriteBundle(AllDir() / core::Md5Name(name), name, name);
    }
    for (int i = 0; i < 41; ++i) {
        ASSERT_NE(mgr->CreateEffectByAb("FX" + std::to_string(i), nullptr, {1, 2, 3}), nullptr);
    }
    // The exact count relies on the cache being empty when the test starts. Passing forty does not
    // empty it at once: the 41st effect is still added to the other forty.
    EXPECT_EQ(mgr->EffectCacheSize(), 41u);
    // The cache now holds 41, more than forty, so loading a new effect empties it first and then
    // stores this one, leaving a size of 1.
    engine::SceneObject* effect = mgr->CreateEffectByAb("fx41", nullptr, {1, 2, 3});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().local_position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(mgr->EffectCacheSize(), 1u);
    EXPECT_EQ(mgr->CreateEffectByAb("nothing", nullptr, {}), nullptr);
    EXPECT_EQ(mgr->EffectCacheSize(), 1u);  // a bundle that did not load is not kept
}

TEST_F(ResourceMgrTest, AvatarIsTheMainAssetOfItsCharacterBundle) {
    QxResourceMgr* mgr = QxResourceMgr::GetInstance();
    // The file name is the hash of the lower-case name plus ".ab", though the avatar is asked for
    // as "Hero_01".
    WriteBundle(data / "AssetBundles/Characters" / (core::Md5Name("hero_01") + ".ab"), "Hero",
                "me");
    engine::SceneObject* avatar = mgr->CreateAvatar("Hero_01");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->parent(), nullptr);
    EXPECT_EQ(avatar->GetComponent<Label>()->m_text, "me");
    EXPECT_EQ(mgr->CreateAvatar("nobody"), nullptr);
}

TEST_F(ResourceMgrTest, DeleteOutsideBundleRemovesTheFolderOrSaysItIsMissing) {
    Write(AllDir() / "x", "{}");
    QxResourceMgr::DeleteOutSideBundle();
    EXPECT_FALSE(std::filesystem::exists(AllDir()));
    engine::log::Capture log;
    // The first call removed the folder, so this one takes the missing-folder branch and logs an
    // error.
    QxResourceMgr::DeleteOutSideBundle();
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "DeleteOutSideBundle no bundle dir"));
}

TEST_F(ResourceMgrTest, SceneObjectFromTheResourcesFolder) {
    // The path given to CreateSceneObject is relative to Resources in the package folder and has
    // no extension. The template's position of 4, 4, 4 is there to show that the new piece is
    // moved to its parent's origin.
    Write(package / "Resources/Pieces/TestPiece.json",
          R"({"name": "TestPiece", "position": [4, 4, 4], "children": [{"name": "Floor"}]})");
    engine::SceneObject* map = scene_.CreateObject("Map");
    engine::SceneObject* piece = QxUtils::CreateSceneObject("Pieces/TestPiece", map);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->name(), "TestPiece(Clone)");
    EXPECT_EQ(piece->parent(), map);
    EXPECT_EQ(piece->transform().local_position(), glm::vec3(0));
    EXPECT_NE(piece->FindChild("Floor"), nullptr);
    EXPECT_EQ(QxUtils::CreateSceneObject("Pieces/Missing", map), nullptr);
}

}  // namespace
