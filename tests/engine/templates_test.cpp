/*
 * Turns JSON templates into scene objects and checks the result, from refused files to resolved
 * references. The fixture registers two component types by name and writes templates under a
 * temporary root; a Resources made in the test reads them through that registry and caches them.
 * The components note what they see in Awake, which shows that fields and references are set
 * before an object wakes. Other tests clone live objects through the same registry and read
 * templates out of bundles. Where messages matter, the log capture is created before the call that
 * writes them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/asset_bundle.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_ref.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "tests/support/unique_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A component with one field of each kind templates set; it records what it saw when it woke.
class Walker : public engine::Component {
  public:
    // The default differs from the 4.5 and 9.0 that the tests set, so a value that was not applied
    // or not copied shows up.
    float m_speed = 1.0f;
    int m_hp = 0;
    bool m_flying = false;
    std::string m_label;
    glm::vec3 m_target{0.0f};
    // Still -1 as long as Awake has not run, since no test sets a speed of -1.
    float speed_at_awake = -1.0f;

  protected:
    void Awake() override { speed_at_awake = m_speed; }
};

// Left out of the registry on purpose: cloning a live object has to cope with a component it
// cannot copy.
class Unregistered : public engine::Component {};

// A door of a track piece: references to objects of its own template, as the track objects
// and characters hold them; it notes at Awake what it found.
class Door : public engine::Component {
  public:
    engine::ObjectRef<> m_wall;
    // With a component type given, the reference leads to that component on the named object, so
    // an object without a Walker does not satisfy it.
    engine::ObjectRef<Walker> m_keeper;
    engine::ObjectRef<> m_piece;
    engine::ObjectRef<> m_none;
    std::string seen_at_awake;

  protected:
    void Awake() override {
        // One word for each reference in the order wall, keeper, piece, none, with "-" for one
        // that is unset. The keeper is a component, so its object's name is used.
        seen_at_awake = (m_wall ? m_wall->name() : "-") + " " +
                        (m_keeper ? m_keeper->object().name() : "-") + " " +
                        (m_piece ? m_piece->name() : "-") + " " + (m_none ? "set" : "-");
    }
};

class TemplatesTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_templates_");
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The names given here are the ones a template may use under "type" and "fields".
        // speed_at_awake is not registered, since it is an observation of the test and not
        // something a template sets.
        registry_.Register<Walker>("Walker")
            .Field("m_speed", &Walker::m_speed)
            .Field("m_hp", &Walker::m_hp)
            .Field("m_flying", &Walker::m_flying)
            .Field("m_label", &Walker::m_label)
            .Field("m_target", &Walker::m_target);
        registry_.Register<Door>("Door")
            .Field("m_wall", &Door::m_wall)
            .Field("m_keeper", &Door::m_keeper)
            .Field("m_piece", &Door::m_piece)
            .Field("m_none", &Door::m_none);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Takes the path as Load does, without root or extension: "Characters/Hero" is written to
    // Characters/Hero.json below root_, with the folders made on the way.
    void WriteTemplate(const std::string& path, const std::string& json) {
        fs::path file = root_ / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    engine::ComponentRegistry registry_;
    fs::path root_;
    engine::Scene scene_;
};

// Covers the cases side by side: a root with its fields set, a nested Hat whose Walker has no
// fields and so keeps the defaults, and an inactive Shadow whose Walker must not wake.
constexpr const char* kHero = R"({
  "name": "Hero", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{"type": "Walker", "fields": {"m_speed": 4.5, "m_hp": 30, "m_flying": true,
                                               "m_label": "lead", "m_target": [0, 0, 9]}}],
  "children": [
    {"name": "Body", "position": [0, 1, 0],
     "children": [{"name": "Hat", "components": [{"type": "Walker"}]}]},
    {"name": "Shadow", "active": false, "components": [{"type": "Walker"}]}
  ]
})";

TEST_F(TemplatesTest, InstantiatesHierarchyTransformsAndComponentFields) {
    WriteTemplate("Characters/Hero", kHero);
    engine::Resources resources(root_, registry_);
    engine::SceneObject* hero = resources.Instantiate("Characters/Hero", scene_, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "Hero(Clone)");
    EXPECT_EQ(hero->layer(), 8);
    EXPECT_EQ(hero->transform().local_position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(hero->transform().local_scale(), glm::vec3(2));
    glm::vec3 forward = hero->transform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);  // 90 degrees about y turns +z to +x
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

    // The values below differ from Walker's defaults, so a field that was skipped would be
    // noticed.
    auto* walker = hero->GetComponent<Walker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_FLOAT_EQ(walker->m_speed, 4.5f);
    EXPECT_EQ(walker->m_hp, 30);
    EXPECT_TRUE(walker->m_flying);
    EXPECT_EQ(walker->m_label, "lead");
    EXPECT_EQ(walker->m_target, glm::vec3(0, 0, 9));
    EXPECT_FLOAT_EQ(walker->speed_at_awake, 4.5f);  // fields are set before wake hooks

    ASSERT_EQ(hero->children().size(), 2u);
    engine::SceneObject* hat = hero->FindChild("Body/Hat");
    ASSERT_NE(hat, nullptr);  // children keep their names
    // Hat gives no position, so it sits where Body does, at (0, 1, 0) within the hero. The scale
    // of 2 makes that 2 units up, the turn about y leaves it alone, and the hero's position (1, 2,
    // 3) brings it to (1, 4, 3).
    EXPECT_EQ(hat->transform().Position(), hero->transform().TransformPoint({0, 1, 0}));
    EXPECT_FLOAT_EQ(hat->GetComponent<Walker>()->m_speed, 1.0f);  // defaults stay
    engine::SceneObject* shadow = hero->FindChild("Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->active_self());
    EXPECT_FLOAT_EQ(shadow->GetComponent<Walker>()->speed_at_awake, -1.0f);  // not woken
}

TEST_F(TemplatesTest, MissingOrUnsafePathGivesNothing) {
    engine::Resources resources(root_, registry_);
    engine::log::Capture log;
    EXPECT_EQ(resources.Load("Windows/NoSuchWindow"), nullptr);
    EXPECT_EQ(resources.Instantiate("Windows/NoSuchWindow", scene_, nullptr), nullptr);
    // Counted before the next two loads, because a missing template is an ordinary answer and must
    // not be logged as an error, while nothing is claimed here about the log for paths that leave
    // the root.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
    EXPECT_EQ(resources.Load("../outside"), nullptr);
    EXPECT_EQ(resources.Load("/etc/passwd"), nullptr);
    // A failed Instantiate must not leave a half-made object in the scene.
    EXPECT_EQ(scene_.ObjectCount(), 0u);
}

struct BadCase {
    const char* name;
    // An owning string, unlike its neighbours, because Nested builds its text at run time.
    std::string json;
    const char* fragment;  // expected in the error line
};

// Adds a case to the fixture, so each bad template is tried in a fresh folder with the same two
// registered types.
class BadTemplateTest : public TemplatesTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplateTest, IsRefusedWithAClearError) {
    WriteTemplate("Bad", GetParam().json);
    engine::Resources resources(root_, registry_);
    engine::log::Capture log;
    // Null alone would also be the answer for a file that was not found. The message checked next
    // is what proves that the file was read and refused.
    EXPECT_EQ(resources.Load("Bad"), nullptr);
    // On failure the newest log line is printed; the test for an empty log keeps back() from being
    // called without entries.
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, GetParam().fragment))
        << (log.Entries().empty() ? "" : log.Entries().back().text);
}

// Wraps a leaf in `depth` parents: Nested(0) is the leaf alone, Nested(2) is three objects deep,
// and Nested(80) is 81.
std::string Nested(int depth) {
    std::string json = R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) {
        json = R"({"name": "n", "children": [)" + json + "]}";
    }
    return json;
}

// Each case has one fault, and its fragment names the key, type or field at fault where there is
// one. BadFieldValue puts the fault in a child, so a bad part below the root has to refuse the
// whole template. The function at the end uses the case name as the test name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    testing::Values(
        BadCase{"NotJson", "{\"name\": ", "is not JSON"},
        BadCase{"NotAnObject", "[1, 2]", "must be a JSON object"},
        BadCase{"UnknownKey", R"({"name": "a", "colour": 1})", "unknown key \"colour\""},
        BadCase{"UnknownComponent", R"({"name": "a", "components": [{"type": "Flyer"}]})",
                "unknown component type \"Flyer\""},
        BadCase{"UnknownField",
                R"({"name": "a", "components": [{"type": "Walker", "fields": {"m_sped": 1}}]})",
                "no field \"m_sped\""},
        BadCase{"BadFieldValue",
                R"({"name": "a", "children": [{"name": "b", "components":
                    [{"type": "Walker", "fields": {"m_hp": "many"}}]}]})",
                "bad value"},
        BadCase{"LayerOutOfRange", R"({"name": "a", "layer": 32})", "\"layer\""},
        BadCase{"ShortVector", R"({"name": "a", "position": [1, 2]})", "\"position\""},
        BadCase{"TooDeep", Nested(80), "nest deeper"},
        BadCase{"ReferenceOutOfTheTemplate",
                R"({"name": "a", "components": [{"type": "Door", "fields": {"m_wall": "../b"}}]})",
                "bad value of Door.m_wall"},
        BadCase{"ReferenceNotText",
                R"({"name": "a", "components": [{"type": "Door", "fields": {"m_wall": 3}}]})",
                "bad value of Door.m_wall"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplatesTest, FieldValuesMustFitTheirType) {
    // Integers refuse fractions and out-of-range values; booleans refuse numbers.
    WriteTemplate("A", R"({"name": "a", "components": [{"type": "Walker", "fields":
                          {"m_hp": 1.5}}]})");
    // 3000000000 is above 2147483647, the largest 32-bit int, and must not wrap round to a
    // negative value.
    WriteTemplate("B", R"({"name": "b", "components": [{"type": "Walker", "fields":
                          {"m_hp": 3000000000}}]})");
    WriteTemplate("C", R"({"name": "c", "components": [{"type": "Walker", "fields":
                          {"m_flying": 1}}]})");
    engine::Resources resources(root_, registry_);
    engine::log::Capture log;
    EXPECT_EQ(resources.Load("A"), nullptr);
    EXPECT_EQ(resources.Load("B"), nullptr);
    EXPECT_EQ(resources.Load("C"), nullptr);
}

TEST_F(TemplatesTest, LoadsAreCachedWhileHeld) {
    WriteTemplate("Hero", kHero);
    engine::Resources resources(root_, registry_);
    auto first = resources.Load("Hero");
    // The pointer returned here is dropped at the end of the statement, which leaves `first` as
    // the one holder outside the cache.
    EXPECT_EQ(resources.Load("Hero"), first);
    resources.UnloadUnusedAssets();
    EXPECT_EQ(resources.CachedCount(), 1u);  // still held here
    // With the last outside holder gone, the next sweep may drop the entry.
    first.reset();
    resources.UnloadUnusedAssets();
    EXPECT_EQ(resources.CachedCount(), 0u);
}

TEST_F(TemplatesTest, CloneOfALiveObjectCopiesRegisteredStateAndChildren) {
    engine::SceneObject* original = scene_.CreateObject("Gem");
    original->transform().SetLocalPosition({5, 0, 0});
    original->SetLayer(3);
    auto* walker = original->AddComponent<Walker>();
    // Changed after the component was added, so the clone has to copy the live values; a newly
    // made Walker would show 1.0 and an empty label.
    walker->m_speed = 9.0f;
    walker->m_label = "changed at run time";
    original->AddComponent<Unregistered>();
    engine::SceneObject* sparkle = scene_.CreateObject("Sparkle", original);
    sparkle->SetActive(false);

    engine::log::Capture log;
    engine::SceneObject* parent = scene_.CreateObject("Parent");
    engine::SceneObject* clone = engine::Instantiate(original, parent, registry_);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Gem(Clone)");
    EXPECT_EQ(clone->parent(), parent);
    EXPECT_EQ(clone->layer(), 3);
    EXPECT_EQ(clone->transform().local_position(), glm::vec3(5, 0, 0));
    ASSERT_NE(clone->GetComponent<Walker>(), nullptr);
    // The clone needs a component of its own, as sharing the original's would tie the two objects
    // together.
    EXPECT_NE(clone->GetComponent<Walker>(), walker);
    EXPECT_FLOAT_EQ(clone->GetComponent<Walker>()->m_speed, 9.0f);
    EXPECT_EQ(clone->GetComponent<Walker>()->m_label, "changed at run time");
    // A component that cannot be copied is left out with a warning, and the rest of the clone is
    // still made.
    EXPECT_EQ(clone->GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "unregistered type"));
    ASSERT_NE(clone->FindChild("Sparkle"), nullptr);
    EXPECT_FALSE(clone->FindChild("Sparkle")->active_self());
    // A clone of a clone appends the suffix again.
    EXPECT_EQ(engine::Instantiate(clone, nullptr, registry_)->name(), "Gem(Clone)(Clone)");
    // The cast gives the null a type, so that the call for a live object is chosen. A null
    // original gives a null result.
    EXPECT_EQ(engine::Instantiate(static_cast<engine::SceneObject*>(nullptr), nullptr, registry_),
              nullptr);
}

// Door comes before Wings and Keeper, so its targets do not exist yet if objects are built in the
// order listed; references can be settled only once the whole copy is there. Paths start at the
// root of the template and not at the object holding the field, and "." is the root itself.
constexpr const char* kPiece = R"({
  "name": "Piece",
  "children": [
    {"name": "Door", "components": [{"type": "Door", "fields": {
       "m_wall": "Wings/Wall", "m_keeper": "Keeper", "m_piece": ".", "m_none": null}}]},
    {"name": "Wings", "children": [{"name": "Wall"}]},
    {"name": "Keeper", "components": [{"type": "Walker"}]}
  ]
})";

// References are resolved against each new copy before it wakes, so two copies of a piece
// each point into themselves.
TEST_F(TemplatesTest, ReferencesPointIntoTheirOwnCopyBeforeItWakes) {
    WriteTemplate("Track/Piece", kPiece);
    engine::Resources resources(root_, registry_);
    engine::SceneObject* first = resources.Instantiate("Track/Piece", scene_, nullptr);
    engine::SceneObject* second = resources.Instantiate("Track/Piece", scene_, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    for (engine::SceneObject* piece : {first, second}) {
        auto* door = piece->FindChild("Door")->GetComponent<Door>();
        // The third word already has the "(Clone)" suffix, so the root was renamed before Door
        // woke. The last field was null in the template and reads as unset.
        EXPECT_EQ(door->seen_at_awake, "Wall Keeper Piece(Clone) -");
        EXPECT_EQ(door->m_wall.Get(), piece->FindChild("Wings/Wall"));
        EXPECT_EQ(door->m_keeper.Get(), piece->FindChild("Keeper")->GetComponent<Walker>());
        EXPECT_EQ(door->m_piece.Get(), piece);
        // A resolved reference still knows the path it came from.
        EXPECT_EQ(door->m_wall.path(), "Wings/Wall");
    }
    // A destroyed target reads as none.
    auto* door = first->FindChild("Door")->GetComponent<Door>();
    // Destroying Wings takes its child Wall with it. The reference reads as null straight after
    // the call, without a frame being run in between.
    scene_.Destroy(first->FindChild("Wings"));
    EXPECT_EQ(door->m_wall.Get(), nullptr);
}

TEST_F(TemplatesTest, AReferenceToNothingBuildsTheObjectWithoutItAndSaysWhy) {
    // Both paths are well formed, so the template loads, unlike "../b" in the bad cases. That they
    // lead nowhere comes out when a copy is built: there is no Wings child, and the root has no
    // Walker.
    WriteTemplate("Track/Broken", R"({"name": "Broken", "components": [{"type": "Door",
        "fields": {"m_wall": "Wings/Wall", "m_keeper": "."}}]})");
    engine::Resources resources(root_, registry_);
    engine::log::Capture log;
    engine::SceneObject* piece = resources.Instantiate("Track/Broken", scene_, nullptr);

    ASSERT_NE(piece, nullptr);
    auto* door = piece->GetComponent<Door>();
    EXPECT_EQ(door->seen_at_awake, "- - - -");  // "." has no Walker on it
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Door.m_wall names \"Wings/Wall\""));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Door.m_keeper names \".\""));
}

// A clone keeps references inside the cloned object (now into the clone) and drops those that
// point outside it.
TEST_F(TemplatesTest, CloneOfALiveObjectRepointsItsInnerReferences) {
    engine::SceneObject* piece = scene_.CreateObject("Piece");
    // The inner call runs first and puts Wings under piece; Wall then goes under Wings.
    engine::SceneObject* wall = scene_.CreateObject("Wall", scene_.CreateObject("Wings", piece));
    engine::SceneObject* elsewhere = scene_.CreateObject("Elsewhere");
    auto* door = piece->AddComponent<Door>();
    // Set from pointers rather than template paths, so cloning has to work out by itself where a
    // target lies within the piece.
    door->m_wall.Set(wall);
    door->m_piece.Set(elsewhere);

    engine::SceneObject* clone = engine::Instantiate(piece, nullptr, registry_);

    auto* cloned = clone->GetComponent<Door>();
    EXPECT_EQ(cloned->m_wall.Get(), clone->FindChild("Wings/Wall"));
    // Keeping this one would let the copy reach into an object that was not cloned with it.
    EXPECT_EQ(cloned->m_piece.Get(), nullptr);
    EXPECT_EQ(door->m_piece.Get(), elsewhere);  // the original keeps its own
}

TEST_F(TemplatesTest, BundlesHoldTemplatesAndTheManifest) {
    fs::path file = root_ / "battlewindow";
    // "main" names the entry that MainAsset returns, and "assets" maps names to templates. The
    // manifest is an entry of the same map under its own fixed name, listing for each bundle the
    // bundles it depends on.
    std::ofstream(file) << R"({"main": "BattleWindow", "assets": {
        "BattleWindow": {"name": "BattleWindow", "components": [{"type": "Walker"}]},
        "AssetBundleManifest": {"bundles": {"battlewindow": ["atlas_common", "font"]}}}})";
    auto bundle = engine::AssetBundle::LoadFromFile(file);
    ASSERT_NE(bundle, nullptr);
    auto main = bundle->MainAsset(registry_);
    ASSERT_TRUE(main.has_value());
    // This is the template and not an object built from it, so the name has no "(Clone)" suffix.
    EXPECT_EQ(main->name, "BattleWindow");
    EXPECT_FALSE(bundle->LoadAsset("Missing", registry_).has_value());
    auto manifest = engine::AssetBundleManifest::FromBundle(*bundle);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->GetAllDependencies("battlewindow"),
              (std::vector<std::string>{"atlas_common", "font"}));
    // A bundle the manifest does not know has an empty list, the same answer as one without
    // dependencies.
    EXPECT_TRUE(manifest->GetAllDependencies("other").empty());
    EXPECT_EQ(engine::AssetBundle::LoadFromFile(root_ / "none"), nullptr);
    // Valid JSON, but a list where a bundle needs an object, so parsing alone is not enough to be
    // accepted.
    std::ofstream(root_ / "junk") << "[]";
    engine::log::Capture log;
    EXPECT_EQ(engine::AssetBundle::LoadFromFile(root_ / "junk"), nullptr);
}

}  // namespace
