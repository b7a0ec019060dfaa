/*
 * Covers the helpers that work on scene objects: lookup, cloning, destroying, layers, shader
 * rebinding, screen positions, pooling, movement and waiting for a web request. Most tests build a
 * small hierarchy in the fixture's scene, call one helper and read the objects back. Anything that
 * takes time is advanced through a virtual clock driver, so nothing moves or resumes until the
 * test runs frames. The web request tests complete their operation by hand, which lets them check
 * the state before and after completion.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/pool/qx_object_pool_mgr.h"
#include "core/utils/qx_move_towards.h"
#include "core/utils/qx_scene_object_utils.h"
#include "core/utils/qx_utils.h"
#include "core/utils/web_request_awaiter.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_lookup.h"
#include "engine/scene.h"
#include "engine/templates/asset_bundle.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/unique_temp_dir.h"

using namespace core;

namespace {

// A registered component that counts its wake hooks, so clones can be told apart.
class Coin : public engine::Component {
  public:
    // Tests give the original a value other than this default, so a clone that reads 7 or 5 must
    // have copied it.
    int m_value = 1;
};

class SceneHelpersTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::ComponentRegistry::Global()
            .Register<Coin>("TestCoin")
            .Field("m_value", &Coin::m_value);
    }
    engine::Scene scene_;
};

TEST_F(SceneHelpersTest, ScreenPositionComesFromTheFirstCameraUnderTheRoot) {
    engine::SceneObject* ui = scene_.CreateObject("UI");
    engine::SceneObject* eye = scene_.CreateObject("Eye", ui);
    eye->AddComponent<engine::ui::UiCamera>();
    eye->SetActive(false);  // an inactive camera still counts
    engine::SceneObject* icon = scene_.CreateObject("Icon", scene_.CreateObject("Panel", ui));
    // By the scale below, x is 360 + 0.5 * 640 = 680 and y is 640 - 0.25 * 640 = 480; z is passed
    // through as 3.
    icon->transform().SetPosition({0.5f, -0.25f, 3});
    // 720 x 1280 pixels over 2 world units of height: 640 pixels per unit, centre (360, 640).
    EXPECT_EQ(QxUtils::GetScreenPos(icon), glm::vec3(680, 480, 3));

    engine::log::Capture log;
    // "Elsewhere" is its own root and has no camera below it. This case and the null object both
    // give the zero vector, whatever the second argument is.
    EXPECT_EQ(QxUtils::GetScreenPos(scene_.CreateObject("Elsewhere")), glm::vec3(0));
    EXPECT_EQ(QxUtils::GetScreenPos(nullptr, glm::vec3(1)), glm::vec3(0));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "GetScreenPos, can not find the camera"));
}

TEST_F(SceneHelpersTest, ShaderResetsRebindEveryMaterialOfTheirRenderers) {
    // The suffix tells rebound materials from untouched ones.
    engine::SetShaderResolver([](std::string_view name) { return std::string(name) + "@build"; });
    // The second argument is a null pointer used only for its type, which selects the renderer to
    // add. Each call makes a material of its own, so rebinding one renderer cannot change another
    // through a shared material.
    auto renderer = [&](engine::SceneObject* parent, auto kind, const char* shader) {
        using R = std::remove_pointer_t<decltype(kind)>;
        auto* r = scene_.CreateObject(shader, parent)->AddComponent<R>();
        r->SetSharedMaterial(std::make_shared<engine::Material>(shader));
        return r;
    };
    engine::SceneObject* root = scene_.CreateObject("Model");
    auto* mesh = renderer(root, static_cast<engine::MeshRenderer*>(nullptr), "Body");
    auto* skin = renderer(root, static_cast<engine::SkinnedMeshRenderer*>(nullptr), "Skin");
    // The parent of the body's object is the model root, so "Hidden" is a sibling of "Body" and
    // not its child. That is why resetting the body alone must leave it unchanged.
    auto* hidden =
        renderer(mesh->object().parent(), static_cast<engine::MeshRenderer*>(nullptr), "Hidden");
    hidden->object().SetActive(false);

    QxUtils::MeshRendererResetMaterials(&mesh->object());  // its own mesh renderer only
    EXPECT_EQ(mesh->shared_material()->shader(), "Body@build");
    EXPECT_EQ(hidden->shared_material()->shader(), "Hidden");
    QxUtils::MeshRendererResetMaterialsInChrildren(root);  // meshes, inactive ones too
    EXPECT_EQ(hidden->shared_material()->shader(), "Hidden@build");
    EXPECT_EQ(skin->shared_material()->shader(), "Skin");
    QxUtils::RendererResetShaders(root);  // every kind of renderer
    EXPECT_EQ(skin->shared_material()->shader(), "Skin@build");
    QxUtils::RendererResetShaders(nullptr);
    // The cast picks the overload that takes a renderer; a bare nullptr would not name one.
    QxUtils::MeshRendererResetMaterials(static_cast<engine::MeshRenderer*>(nullptr));
    // The resolver is global, so an empty one is put back for later tests.
    engine::SetShaderResolver({});
}

TEST_F(SceneHelpersTest, NullSafeShortcuts) {
    QxSceneObjectUtils::SetActive(nullptr, true);
    QxSceneObjectUtils::Destroy(static_cast<engine::SceneObject*>(nullptr));
    EXPECT_EQ(QxSceneObjectUtils::Instantiate(nullptr), nullptr);
    EXPECT_EQ(QxUtils::GetTransform(nullptr, "a"), nullptr);
    EXPECT_EQ(QxUtils::FindChildInTransform(nullptr, "a"), nullptr);
    EXPECT_EQ(QxUtils::DirectionInspection(nullptr, nullptr), 0.0f);

    engine::SceneObject* a = scene_.CreateObject("a");
    // The null entry has to be skipped without keeping the real object from being switched off.
    QxUtils::ActiveSceneObjects({a, nullptr}, false);
    EXPECT_FALSE(a->active_self());
}

TEST_F(SceneHelpersTest, FindsChildrenByName) {
    engine::SceneObject* root = scene_.CreateObject("root");
    engine::SceneObject* arm = scene_.CreateObject("arm", root);
    engine::SceneObject* hand = scene_.CreateObject("hand", arm);
    engine::SceneObject* hidden = scene_.CreateObject("hidden", root);
    scene_.CreateObject("deep", hidden);
    hidden->SetActive(false);
    EXPECT_EQ(QxUtils::GetTransform(root, "arm"), arm);
    EXPECT_EQ(QxUtils::GetTransform(root, "hand"), nullptr);  // direct children only
    // Unlike GetTransform, this search goes down through all active levels and also tests the
    // object it starts from, as the "root" lookup below shows.
    EXPECT_EQ(QxUtils::FindChildInTransform(root, "hand"), hand);
    EXPECT_EQ(QxUtils::FindChildInTransform(root, "root"), root);
    EXPECT_EQ(QxUtils::FindChildInTransform(root, "deep"), nullptr);  // inactive branch
}

TEST_F(SceneHelpersTest, DestroyListsAndChildren) {
    engine::SceneObject* parent = scene_.CreateObject("parent");
    engine::SceneObject* child = scene_.CreateObject("child", parent);
    scene_.CreateObject("grandchild", child);
    // The list names both a parent and its child. Destroying the parent also ends the child, so
    // the second pointer is already dangling when its turn comes and must not be followed.
    std::vector<engine::SceneObject*> list{parent, child, nullptr};
    QxUtils::DestroyGoListImmediate(list);  // the child goes with its parent: no double free
    EXPECT_TRUE(list.empty());
    // Zero also proves that the grandchild went, though it was never in the list.
    EXPECT_EQ(scene_.ObjectCount(), 0u);

    engine::SceneObject* box = scene_.CreateObject("box");
    scene_.CreateObject("x", box);
    scene_.CreateObject("y", box);
    QxUtils::ClearChildObj(box);
    EXPECT_TRUE(box->children().empty());
    // The count is read without running a frame, so the children must be gone at once; only the
    // box itself remains.
    EXPECT_EQ(scene_.ObjectCount(), 1u);
}

TEST_F(SceneHelpersTest, LayersAndDirection) {
    engine::SceneObject* root = scene_.CreateObject("root");
    engine::SceneObject* on = scene_.CreateObject("on", root);
    engine::SceneObject* off = scene_.CreateObject("off", root);
    off->SetActive(false);
    QxUtils::SetLayer(root, 11);
    EXPECT_EQ(root->layer(), 11);
    EXPECT_EQ(on->layer(), 11);
    // The layer is handed down to active children only, so the inactive one keeps layer 0.
    EXPECT_EQ(off->layer(), 0);
    engine::SceneObject* ahead = scene_.CreateObject("ahead");
    ahead->transform().SetPosition({0, 0, 5});
    // Only the sign is checked: the unrotated root looks along +z, so a target at z = 5 is
    // positive and one at z = -5 negative.
    EXPECT_GT(QxUtils::DirectionInspection(root, ahead), 0.0f);
    ahead->transform().SetPosition({0, 0, -5});
    EXPECT_LT(QxUtils::DirectionInspection(root, ahead), 0.0f);
}

TEST_F(SceneHelpersTest, InstantiateGoPlacesAnActiveCloneUnderTheParent) {
    engine::SceneObject* original = scene_.CreateObject("Cell");
    original->AddComponent<Coin>()->m_value = 7;
    // Position, scale and active state are set away from what the clone must have, so the checks
    // below can pass only if InstantiateGo resets them. The component's value, in contrast, has to
    // be carried over.
    original->transform().SetLocalPosition({3, 3, 3});
    original->transform().SetLocalScale({2, 2, 2});
    original->SetActive(false);
    engine::SceneObject* grid = scene_.CreateObject("Grid");
    engine::SceneObject* clone = QxUtils::InstantiateGo(original, grid);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->parent(), grid);
    EXPECT_TRUE(clone->active_self());
    EXPECT_EQ(clone->transform().local_position(), glm::vec3(0));
    EXPECT_EQ(clone->transform().local_scale(), glm::vec3(1));
    EXPECT_EQ(clone->GetComponent<Coin>()->m_value, 7);
    EXPECT_EQ(QxSceneObjectUtils::Instantiate(original)->name(), "Cell(Clone)");
}

TEST_F(SceneHelpersTest, LoadsBundlesAsTheEngineDoes) {
    const std::filesystem::path dir = test_support::UniqueTempDir("qx_bundle_");
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "ui") << R"({"main": "Panel", "assets": {"Panel": {"name": "Panel"}}})";
    std::shared_ptr<engine::AssetBundle> bundle = QxUtils::LoadAssetBundle((dir / "ui").string());
    ASSERT_NE(bundle, nullptr);
    auto main = bundle->MainAsset(engine::ComponentRegistry::Global());
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->name, "Panel");
    EXPECT_EQ(QxUtils::LoadAssetBundle((dir / "none").string()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(SceneHelpersTest, PoolHandsBackAndReusesObjects) {
    QxObjectPoolMgr* pools = QxObjectPoolMgr::GetInstance();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(QxObjectPoolMgr::GetInstance(), pools);
    engine::SceneObject* segment = scene_.CreateObject("Segment");
    segment->AddComponent<Coin>()->m_value = 5;

    // The pool gets two clones and does not grow: after two requests a third returns null.
    EXPECT_TRUE(pools->CreatePool("road", segment, 2));
    EXPECT_FALSE(pools->CreatePool("road", segment, 9));  // the first pool stays
    engine::SceneObject* first = pools->GetObject("road");
    engine::SceneObject* second = pools->GetObject("road");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(pools->GetObject("road"), nullptr);  // emptied
    EXPECT_EQ(first->name(), "road");
    EXPECT_FALSE(first->active_self());            // the caller activates it
    EXPECT_EQ(first->parent(), &pools->object());  // still under the manager
    EXPECT_EQ(first->GetComponent<Coin>()->m_value, 5);

    first->SetActive(true);
    EXPECT_TRUE(pools->ReturnObject("road", first));
    EXPECT_FALSE(first->active_self());
    EXPECT_EQ(pools->GetObject("road"), first);  // reused
    // No pool named "lane" exists yet, so there is nothing to return the object to.
    EXPECT_FALSE(pools->ReturnObject("lane", second));
    EXPECT_FALSE(pools->ReturnObject("road", nullptr));
    EXPECT_EQ(pools->GetObject("lane"), nullptr);

    // An idle object destroyed elsewhere is skipped, not handed out.
    EXPECT_TRUE(pools->ReturnObject("road", first));
    EXPECT_TRUE(pools->ReturnObject("road", second));
    // The pool still lists this object as idle, so the next request has to notice that it is gone
    // and move on to the second.
    scene_.DestroyImmediate(first);
    EXPECT_EQ(pools->GetObject("road"), second);

    // A second return of an idle object is refused, in its pool or another, so it is never
    // handed out twice.
    {
        // An empty "lane" pool is created first, so the refusal below comes from the object being
        // idle in "road" and not from an unknown pool name.
        EXPECT_TRUE(pools->CreatePool("lane", segment, 0));
        EXPECT_TRUE(pools->ReturnObject("road", second));
        engine::log::Capture log;
        EXPECT_FALSE(pools->ReturnObject("road", second));
        EXPECT_FALSE(pools->ReturnObject("lane", second));
        EXPECT_TRUE(log.Contains(engine::log::Level::Error, "idle in pool 'road' already"));
        // One successful return allows one request: the next one finds "road" empty, and "lane"
        // never received the object.
        EXPECT_EQ(pools->GetObject("road"), second);
        EXPECT_EQ(pools->GetObject("road"), nullptr);
        EXPECT_EQ(pools->GetObject("lane"), nullptr);
    }

    EXPECT_TRUE(pools->ReturnObject("road", second));
    size_t before = scene_.ObjectCount();
    pools->ClearAllPools();
    // Just one object is idle at this point, so clearing removes one from the scene. The template
    // segment survives and can fill a new pool, whose name is free again.
    EXPECT_EQ(scene_.ObjectCount(), before - 1);
    EXPECT_EQ(pools->GetObject("road"), nullptr);
    EXPECT_TRUE(pools->CreatePool("road", segment, 1));
}

TEST_F(SceneHelpersTest, MoverArrivesDisablesItselfAndCallsBackOnce) {
    engine::SceneObject* gem = scene_.CreateObject("gem");
    int arrivals = 0;
    QxMoveTowards* mover =
        QxMoveTowards::Create(gem, {0, 0, 1}, 10.0f, {this, [&] { ++arrivals; }});
    ASSERT_NE(mover, nullptr);
    engine::VirtualClockDriver driver(scene_);
    driver.Run(3);  // 0.2 units per 0.02 s frame: 1 unit takes 5 frames
    EXPECT_NEAR(gem->transform().Position().z, 0.6f, 1e-5f);
    EXPECT_EQ(arrivals, 0);
    // Arrival comes at frame 5 of the 8 run so far; the remaining frames must neither move the gem
    // nor call back again.
    driver.Run(5);
    EXPECT_EQ(gem->transform().Position(), glm::vec3(0, 0, 1));
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(mover->enabled());
    // The same component is set up again with an empty callback, so the old one must not be kept.
    // At 50 units per second a frame covers 1 unit, enough to get back in one step.
    EXPECT_EQ(QxMoveTowards::Create(gem, {0, 0, 0}, 50.0f, {}), mover);  // reused
    driver.Run(2);
    EXPECT_EQ(gem->transform().Position(), glm::vec3(0));
    EXPECT_EQ(arrivals, 1);
}

// A component whose routine waits for a web request.
class Waiter : public engine::Component {
  public:
    std::shared_ptr<WebRequestOperation> operation;
    bool resumed = false;
    // The operation must be set before this call, because the routine reads it when it starts to
    // wait.
    void Begin() { StartRoutine(Wait()); }

  private:
    engine::Routine Wait() {
        co_await ExtensionMethods::GetAwaiter(operation);
        resumed = true;
    }
};

TEST_F(SceneHelpersTest, RoutineWaitsForTheRequestWithoutBlocking) {
    auto operation = std::make_shared<WebRequestOperation>();
    auto* waiter = scene_.CreateObject("login")->AddComponent<Waiter>();
    waiter->operation = operation;
    waiter->Begin();
    engine::VirtualClockDriver driver(scene_);
    driver.Run(3);
    EXPECT_FALSE(waiter->resumed);
    // Completion is signalled between frames; the step that follows gives the routine its chance
    // to go on.
    operation->Complete();
    driver.Step();
    EXPECT_TRUE(waiter->resumed);
}

TEST(WebRequestAwaiterTest, PollsAndRunsTheContinuation) {
    auto operation = std::make_shared<WebRequestOperation>();
    int runs = 0;
    {
        // The inner block ends the lives of both awaiters while their operation is still pending.
        // Adding 10, 1 or 100 shows which continuation ran if the count is not zero.
        WebRequestAwaiter awaiter = ExtensionMethods::GetAwaiter(operation);
        EXPECT_FALSE(awaiter.IsCompleted());
        awaiter.OnCompleted([&] { runs += 10; });
        awaiter.OnCompleted([&] { ++runs; });  // replaces the first
        WebRequestAwaiter dropped(operation);
        dropped.OnCompleted([&] { runs += 100; });
    }
    // Both awaiters are gone: completing must not call into them.
    operation->Complete();
    EXPECT_EQ(runs, 0);
    // The first operation is already complete, so a new one is needed to see the change from
    // pending to done.
    auto second = std::make_shared<WebRequestOperation>();
    WebRequestAwaiter awaiter(second);
    awaiter.OnCompleted([&] { ++runs; });
    second->Complete();
    // Completing twice must still run the continuation once.
    second->Complete();
    EXPECT_TRUE(awaiter.IsCompleted());
    EXPECT_EQ(runs, 1);
    // An awaiter without an operation reports that it is not completed.
    EXPECT_FALSE(WebRequestAwaiter(nullptr).IsCompleted());
}

}  // namespace
