/*
 * Checks the shipped assets against what the game's code expects of them, without running the
 * game. The fixture decodes the scrambled level configuration and registers the component types;
 * each test then builds its own template loader over the resources folder and walks the loaded
 * trees with three small lookup helpers. Two tests start from the configuration rows and compare
 * them with the track pieces on disk, one inspects the first scene, and one inspects window
 * templates. The lookups report absence as null, so a test asserts on a result before going deeper
 * into it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/first_scene.h"
#include "core/windows/qx_window_table.h"
#include "data/config_file.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "play/camera_rig/game_camera_type.h"

namespace app_test {
namespace {

namespace ldp = LocalDataProto;

// Looks one level down only, and the first match wins if names repeat. The result points into the
// parent's own list, so it is usable only while the loaded template is alive and unchanged.
const engine::ObjectTemplate* Child(const engine::ObjectTemplate& parent, const std::string& name) {
    for (const engine::ObjectTemplate& child : parent.children) {
        if (child.name == name) {
            return &child;
        }
    }
    return nullptr;
}

// Matches the exact type string and returns the first such component, or null. The pointer is
// borrowed from the object, as with Child.
const engine::ComponentTemplate* Component(const engine::ObjectTemplate& object,
                                           const std::string& type) {
    for (const engine::ComponentTemplate& c : object.components) {
        if (c.type == type) {
            return &c;
        }
    }
    return nullptr;
}

// The first object named `name` in the template, depth first.
const engine::ObjectTemplate* Find(const engine::ObjectTemplate& root, const std::string& name) {
    // A child is compared before its own subtree is entered, and the root itself is not compared.
    // With children A (holding X) and X, the X inside A is returned, because A's subtree is
    // finished before the next sibling.
    for (const engine::ObjectTemplate& child : root.children) {
        if (child.name == name) {
            return &child;
        }
        if (const engine::ObjectTemplate* below = Find(child, name)) {
            return below;
        }
    }
    return nullptr;
}

class LevelContentTest : public ::testing::Test {
  protected:
    // ASSERT macros cannot be used in a constructor, so a failed decode is only recorded here and
    // leaves the configuration null. That is why the tests that read it assert on it first.
    LevelContentTest() {
        app::RegisterComponents(registry);
        const char* source = std::getenv("QX_SOURCE_DIR");
        // Without QX_SOURCE_DIR the path is relative to the working directory, so the tests then
        // have to be started from the source root. The sibling folders under assets are reached
        // through this path's parent.
        root = std::string(source != nullptr ? source : ".") + "/assets/Resources";
        std::ifstream in(root.parent_path() / "StreamingAssets/Config/GameInfo.pb",
                         std::ios::binary);
        // Stream-buffer iterators take the bytes unformatted; formatted reading would skip
        // whitespace values and damage the binary data. A file that cannot be opened gives an
        // empty vector.
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        config = data::config_file::DecodeScrambled(bytes, &error);
        EXPECT_NE(config, nullptr) << error;
    }
    engine::ComponentRegistry registry;
    std::filesystem::path root;
    std::shared_ptr<ldp::QxLocalGameInfo> config;
};

// Every road piece a level row names exists, runs from z = 0 to the row's length with its
// floor on the ground layer, and has a side wall on the side-wall layer at each edge.
TEST_F(LevelContentTest, EveryRoadPieceOfTheConfigurationIsAsLongAsItsRow) {
    engine::Resources shipped(root, registry);
    ASSERT_NE(config, nullptr);
    // Collects the path of each piece that passed, for the comparison with the folder at the end.
    // Pieces used by several rows are checked again for each row, since the length belongs to the
    // row, but are stored once.
    std::set<std::string> seen;
    for (const auto& level : config->mLevelInfoList()) {
        for (const auto& road : level->mRoadDataList()) {
            const std::string path = "Track/" + road->mRoadName().value_or("");
            SCOPED_TRACE("level " + std::to_string(level->mLv()) + ", " + path);
            auto piece = shipped.Load(path);
            ASSERT_NE(piece, nullptr);
            const engine::ObjectTemplate* floor = Child(*piece, "Floor");
            ASSERT_NE(floor, nullptr);
            EXPECT_EQ(floor->layer, 11);
            const engine::ComponentTemplate* box = Component(*floor, "BoxCollider");
            ASSERT_NE(box, nullptr);
            // Index 2 is the z component. A row of length 20 needs centre 10 and size 20: 10 -
            // 20/2 = 0 and 10 + 20/2 = 20. The floor object's own position does not enter the sum.
            const float center = box->fields.at("center")[2].get<float>();
            const float length = box->fields.at("size")[2].get<float>();
            EXPECT_FLOAT_EQ(center - length / 2, 0.0f);
            EXPECT_FLOAT_EQ(center + length / 2, static_cast<float>(road->mRoadLen()));
            for (const char* side : {"WallLeft", "WallRight"}) {
                const engine::ObjectTemplate* wall = Child(*piece, side);
                ASSERT_NE(wall, nullptr) << side;
                EXPECT_EQ(wall->layer, 12) << side;
            }
            seen.insert(path);
        }
    }
    std::set<std::string> pieces;
    for (const auto& file : std::filesystem::directory_iterator(root / "Track/Road")) {
        // The stem drops the extension so that the name matches the load path. Row names must
        // therefore carry the "Road/" part themselves.
        pieces.insert("Track/Road/" + file.path().stem().string());
    }
    // Equality works both ways: a file that no row uses fails, and so does a row naming a piece
    // outside this folder.
    EXPECT_EQ(seen, pieces) << "every road piece is on some level";
}

// Every kind of track object that has a template meets the player on some shipped level, and
// every switch there opens a door of its own piece.
TEST_F(LevelContentTest, EveryTrackObjectKindIsOnAShippedLevel) {
    engine::Resources shipped(root, registry);
    ASSERT_NE(config, nullptr);
    std::set<std::string> kinds;
    for (const auto& file :
         std::filesystem::directory_iterator(root.parent_path() / "TrackSource/Objects")) {
        std::ifstream in(file.path());
        // The default array lets a template without components pass through the loop. The value
        // call returns a copy, which the loop keeps alive after the parsed document is gone.
        for (const auto& component :
             nlohmann::json::parse(in).value("components", nlohmann::json::array())) {
            // Colliders are left out of the required kinds, so only the other component types must
            // turn up on a level.
            if (component.at("type") != "BoxCollider") {
                kinds.insert(component.at("type"));
            }
        }
    }
    std::set<std::string> met;
    for (const auto& level : config->mLevelInfoList()) {
        for (const auto& road : level->mRoadDataList()) {
            const std::string path = "Track/" + road->mRoadName().value_or("");
            SCOPED_TRACE(path);
            auto piece = shipped.Load(path);
            ASSERT_NE(piece, nullptr);
            const engine::ObjectTemplate* triggers = Child(*piece, "Triggers");
            // A piece may have no triggers at all, which is not an error here.
            if (triggers == nullptr) {
                continue;
            }
            for (const engine::ObjectTemplate& object : triggers->children) {
                for (const engine::ComponentTemplate& c : object.components) {
                    // Every component type is recorded, colliders included; the extra entries do
                    // no harm because only the required kinds are looked up afterwards.
                    met.insert(c.type);
                }
                if (const engine::ComponentTemplate* lever = Component(object, "QxTriggerSwitch")) {
                    const std::string door = lever->fields.at("RelatedTrigger").get<std::string>();
                    // Searching backwards from position 0 can match only at the start, so this is
                    // a prefix test. "Triggers/DoorA" passes, and the remaining "DoorA" is then
                    // looked up among the switch's siblings.
                    ASSERT_EQ(door.rfind("Triggers/", 0), 0u) << door;
                    const engine::ObjectTemplate* target =
                        Child(*triggers, door.substr(std::string("Triggers/").size()));
                    ASSERT_NE(target, nullptr) << door;
                    EXPECT_NE(Component(*target, "QxTriggerOpenDoor"), nullptr) << door;
                }
            }
        }
    }
    for (const std::string& kind : kinds) {
        EXPECT_TRUE(met.count(kind)) << kind << " is on no shipped level";
    }
}

// The first scene's template holds the level manager with every object it refers to, the
// player (capsule, body without gravity, its effect objects) and one camera per kind.
TEST_F(LevelContentTest, TheSceneTemplateHoldsWhatTheLevelManagerAndThePlayerNeed) {
    engine::Resources shipped(root, registry);
    auto scene = shipped.Load(app::kSceneTemplate);
    ASSERT_NE(scene, nullptr);
    const engine::ObjectTemplate* mgr = Child(*scene, "GameMgr");
    ASSERT_NE(mgr, nullptr);
    const engine::ComponentTemplate* fields = Component(*mgr, "GameMgr");
    ASSERT_NE(fields, nullptr);
    for (const char* ref : {"FinishEff", "BuildingParent", "EndArchway", "FloorGroupParent",
                            "FollowGo", "EndPlat", "BossArea", "NormalArea"}) {
        // Indexing a const JSON object needs the key to be present, so its presence is asserted
        // before the next line reads it.
        ASSERT_TRUE(fields->fields.contains(ref)) << ref;
        // A reference is stored as an object name and must be a direct child of the scene; a
        // deeper object would not be found.
        EXPECT_NE(Child(*scene, fields->fields[ref].get<std::string>()), nullptr) << ref;
    }
    const engine::ObjectTemplate* plat = Child(*scene, "EndPlat");
    ASSERT_NE(plat, nullptr);
    // Asserted rather than expected, because the next line dereferences the same lookup.
    ASSERT_NE(Child(*plat, "CombatDisplay"), nullptr);
    EXPECT_NE(Child(*Child(*plat, "CombatDisplay"), "FinishWall"), nullptr);
    EXPECT_NE(Child(*plat, "BirthPoint"), nullptr);
    auto tile = shipped.Load(fields->fields["FloorPrefab"].get<std::string>());
    EXPECT_NE(tile, nullptr);

    const engine::ObjectTemplate* player = Child(*scene, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(Component(*player, "CapsuleCollider"), nullptr);
    const engine::ComponentTemplate* body = Component(*player, "RigidBody");
    ASSERT_NE(body, nullptr);
    // Reading with at throws when the field is missing, so gravity has to be switched off
    // explicitly in the template.
    EXPECT_EQ(body->fields.at("use_gravity"), false);
    for (const char* effect :
         {"ChangeColorGreen", "ChangeColorYellow", "ChangeColorRed", "ColorGreen", "ColorYellow",
          "ColorRed", "GetGoldEff", "BurstEff", "LvUpEff"}) {
        EXPECT_NE(Child(*player, effect), nullptr) << effect;
    }

    const engine::ObjectTemplate* rig = Child(*scene, "CameraController");
    ASSERT_NE(rig, nullptr);
    // The names come from the enum's own table, so a camera kind added there fails this test until
    // the rig has a child of that name.
    for (const auto& [name, kind] : core::QxEnumNames<play::GameCameraType>::kNames) {
        EXPECT_NE(Child(*rig, std::string(name)), nullptr) << name;
    }
}

// One window to check: the id that selects its template path, and the widget names that must exist
// somewhere inside it.
struct WindowCase {
    int id;
    std::vector<std::string> widgets;
};

// The windows the level's screens open, with the widgets their code looks up by name.
TEST_F(LevelContentTest, TheLevelWindowsHaveTheirWidgets) {
    engine::Resources shipped(root, registry);
    const std::vector<WindowCase> cases = {
        {10014, {"LoadBar", "BgList"}},
        {250, {"SettingBtn",     "TouchBtn",     "ShopBtn",     "InviteBtn",     "RedPacketBtn",
               "PowerUpBtn",     "RateUpBtn",    "PowerUpIcon", "RateUpIcon",    "PowerGold",
               "RateGold",       "PowerFree",    "RateFree",    "PowerClickEff", "RateClickEff",
               "FingerGo",       "LevelLabel",   "RateLabel",   "RateCostLabel", "PowerLabel",
               "PowerCostLabel", "LevelShowCtrl"}},
        {10007, {"MusicBtn", "ShakeBtn", "CloseBtn", "MusicIcon", "ShakeIcon", "BodyGo"}},
    };
    for (const WindowCase& c : cases) {
        const std::string path(core::QxWindowTemplatePath(c.id));
        ASSERT_FALSE(path.empty()) << c.id;
        auto window = shipped.Load(path);
        ASSERT_NE(window, nullptr) << path;
        for (const std::string& widget : c.widgets) {
            // The search covers the whole window tree, so a widget may be moved to another panel
            // without failing, but renaming it does fail.
            EXPECT_NE(Find(*window, widget), nullptr) << path << ": " << widget;
        }
    }
    auto main = shipped.Load(std::string(core::QxWindowTemplatePath(250)));
    ASSERT_NE(main, nullptr);
    const engine::ObjectTemplate* strip = Find(*main, "LevelShowCtrl");
    ASSERT_NE(strip, nullptr);
    int cells = 0;
    for (const engine::ObjectTemplate& cell : strip->children) {
        // Children without the item component are not counted as cells. The three parts must sit
        // directly under their cell, unlike the widgets above, which may be at any depth.
        if (Component(cell, "LevelShowItem") != nullptr) {
            ++cells;
            for (const char* part : {"ItemBg", "LvLabel", "BoxIcon"}) {
                EXPECT_NE(Child(cell, part), nullptr) << cell.name << ": " << part;
            }
        }
    }
    EXPECT_EQ(cells, 5);
}

}  // namespace
}  // namespace app_test
