/*
 * Drives the resource update panel through whole batches against test servers and checks the
 * labels and dialogs it shows, the files it leaves and the version it stores. A test builds its
 * packs with Pack, passes their addresses to StartUpdateRes through Reply, then plays frames with
 * PlayUntil until a label, a dialog or the finish broadcast shows how far the worker has come. The
 * cases are a panel destroyed in mid-download, a cut connection that resumes, and a damaged pack
 * that makes the whole batch start afresh.
 */
#include "tests/net/net_fixture.h"

#include <string>
#include <vector>

#include "core/dialogs/qx_dialog_components.h"
#include "core/events/messenger.h"
#include "core/framework/qx_app_manager.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "engine/virtual_clock_driver.h"
#include "net/download/qx_update_res_panel.h"
#include "net/download/size_text.h"

namespace {

using core::QxWindowID;
using net::QxUpdateResPanel;
using namespace net_test;

constexpr QxWindowID kQuery = QxWindowID::E_WINDOW_ID_QUERY;
constexpr const char* kConfirm = "PanelRoot/BtnGrid/RightBtn";

// Keeps a count and not a flag, so a second broadcast for the same batch would show up as 2.
class FinishCounter : public engine::Component {
  public:
    void Finished() { ++count; }
    int count = 0;
};

// The shipped panel layout and dialogs under the window manager, the shipped English texts and
// the virtual clock; the worker runs in real time, so the frames are played until it is seen.
class UpdateResPanelTest : public NetFolders {
  protected:
    void SetUp() override {
        NetFolders::SetUp();
        core::RegisterDialogComponents(registry);
        engine::RegisterUiComponents(registry);
        auto table = engine::ui::ParseKeyValueTable(
            ReadFile(ShippedAssets() / "Resources/Localization/English.txt"));
        engine::ui::Localization::Set("English", table.entries);
        engine::ui::Localization::SetLanguage("English");
        mgr = core::QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);
        // The counter sits on an object of its own, so destroying a panel leaves the listener in
        // place.
        counter = scene.CreateObject("Listener")->AddComponent<FinishCounter>();
        core::Messenger::AddListener<core::QxMacro::CST_DOWNLOAD_FINISHED>(
            counter, &FinishCounter::Finished);
        // The version is static and outlives a test. Starting from -1 means that a later 7 or 0
        // must have been written by the update.
        core::QxAppManager::m_staResVersion = -1;
    }
    void TearDown() override {
        engine::ui::Localization::Reset();
        NetFolders::TearDown();
    }

    QxUpdateResPanel* NewPanel() {
        QxUpdateResPanel* panel = QxUpdateResPanel::Create(resources, scene, nullptr);
        // ASSERT needs a void function, so a failed creation is only recorded here and the null
        // pointer still goes back to the caller.
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Plays frames until `done` holds (a real-time limit applies).
    bool PlayUntil(const std::function<bool()>& done) {
        return WaitFor(done, [this] { driver.Step(); });
    }
    static std::string Text(const engine::Handle<engine::ui::Label>& label) {
        // A missing label gives a text that no test expects, so the comparison fails instead of a
        // null pointer being followed.
        return label.Get() != nullptr ? label.Get()->text() : "<none>";
    }
    bool QueryShown() const {
        core::QxBaseWindow* w = mgr->GetHighPriorityWindow(kQuery);
        // The window may exist while it or a parent is inactive, so existence alone does not count
        // as shown.
        return w != nullptr && w->object().active_in_hierarchy();
    }
    std::string QueryText(const char* path) const {
        engine::SceneObject* o = core::QxFindWindowWidget(kQuery, path);
        auto* label = o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
        return label != nullptr ? label->text() : "<none>";
    }
    // Waits for the dialog's pop-up, then presses its one button.
    void PressConfirm() {
        driver.Run(30);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(core::QxTapWindowWidget(kQuery, kConfirm));
        driver.Step();
    }
    std::string Pack(const std::string& name, size_t size) {
        // The length of the name seeds the content: "a" gives Pattern(size, 1), "bb" seed 2 and
        // "ccc" seed 3. Packs need names of different lengths to be told apart after unpacking.
        return ZipBytes(scratch / "p.zip",
                        {{name + "/", ""}, {name + "/content.bin", Pattern(size, name.size())}});
    }
    std::optional<int32_t> StoredVersion() {
        engine::StorageDb* store = engine::SharedStorage();
        return store != nullptr ? store->GetInt("ResVersion") : std::nullopt;
    }

    // Order matters: resources is built from registry and driver from scene, so each must be
    // declared after what it refers to.
    engine::ComponentRegistry registry;
    engine::Resources resources{ShippedAssets() / "Resources", registry};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    core::QxUIWindowMgr* mgr = nullptr;
    FinishCounter* counter = nullptr;
};

TEST_F(UpdateResPanelTest, DestroyedMidPackItJoinsItsWorkerAndTheNextBatchResumes) {
    const std::string pack = Pack("a", 300000);
    FaultPeer peer(FaultPeer::Mode::kStall, pack, 6000);
    QxUpdateResPanel* panel = NewPanel();
    panel->StartUpdateRes(Reply({peer.Url("a.zip")}, "7"));
    EXPECT_TRUE(panel->object().active_self());
    // Waiting for the text of exactly 6000 bytes puts the panel at the point where the peer
    // stalls, so the worker is known to be inside the pack when the panel is destroyed.
    const std::string length = net::PackSizeText(6000, static_cast<int64_t>(pack.size()));
    ASSERT_TRUE(PlayUntil([&] { return Text(panel->m_lengthLabel) == length; }));
    EXPECT_EQ(Text(panel->m_tipLabel), "Downloading a.zip (1/1)");
    EXPECT_EQ(Text(panel->m_percentLabel),
              std::to_string(static_cast<int>(6000.0f / pack.size() * 100)) + "%");

    scene.DestroyImmediate(&panel->object());  // returns once the worker has ended
    EXPECT_EQ(fs::file_size(data / "a.zip.tmp"), 6000u);

    PackServer server;
    server.Put("a.zip", pack);
    panel = NewPanel();
    panel->StartUpdateRes(Reply({server.Url("a.zip")}, "7"));
    ASSERT_TRUE(PlayUntil([&] { return counter->count > 0; }));
    // The second panel shares nothing with the first but the data folder, so a range starting at
    // 6000 must come from the size of a.zip.tmp.
    EXPECT_EQ(server.Ranges(), (std::vector<std::string>{"bytes=6000-"}));
    EXPECT_EQ(ReadFile(data / "a/content.bin"), Pattern(300000, 1));
    EXPECT_EQ(StoredVersion(), 7);
    EXPECT_EQ(core::QxAppManager::m_staResVersion, 7);
    driver.Run(200);  // the routine has ended: one broadcast per batch
    EXPECT_EQ(counter->count, 1);
}

TEST_F(UpdateResPanelTest, ADownloadErrorOffersARetryThatResumes) {
    PackServer server;
    const std::string pack = Pack("a", 100000);
    server.Put("a.zip", pack);
    // Cuts the reply after 40% of the pack, rounded down. The same expression gives the start of
    // the range expected from the retry.
    server.CutNextAt(pack.size() * 4 / 10);
    QxUpdateResPanel* panel = NewPanel();
    panel->StartUpdateRes(Reply({server.Url("a.zip")}, "1.0.0"));
    ASSERT_TRUE(PlayUntil([&] { return QueryShown(); }));
    EXPECT_EQ(Text(panel->m_tipLabel), "Download failed");
    EXPECT_EQ(QueryText("PanelRoot/Title"), "Update failed");
    EXPECT_EQ(QueryText("PanelRoot/BtnGrid/RightBtn/Label"), "Retry");
    EXPECT_FALSE(core::QxFindWindowWidget(kQuery, "PanelRoot/BtnGrid/LeftBtn")->active_self());

    PressConfirm();
    ASSERT_TRUE(PlayUntil([&] { return counter->count > 0; }));
    // The empty entry is the first request, which asked for the whole pack without a range.
    EXPECT_EQ(server.Ranges(), (std::vector<std::string>{
                                   "", "bytes=" + std::to_string(pack.size() * 4 / 10) + "-"}));
    EXPECT_EQ(StoredVersion(), 0);  // "1.0.0" is not a whole number
    EXPECT_EQ(core::QxAppManager::m_staResVersion, 0);
}

TEST_F(UpdateResPanelTest, AnUnpackFailureOffersAFreshUpdateThatFetchesEveryPackAgain) {
    PackServer server;
    std::string damaged = Pack("bb", 40000);
    // XOR with a nonzero value changes each of these 40 bytes but not the length, so the download
    // completes and the damage comes to light in unpacking.
    for (size_t i = 120; i < 160; ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    }
    server.Put("a.zip", Pack("a", 40000));
    server.Put("b.zip", damaged);
    server.Put("c.zip", Pack("ccc", 40000));
    QxUpdateResPanel* panel = NewPanel();
    panel->StartUpdateRes(Reply({server.Url("a.zip"), server.Url("b.zip"), server.Url("c.zip")}));
    ASSERT_TRUE(PlayUntil([&] { return QueryShown(); }));
    EXPECT_EQ(Text(panel->m_tipLabel), "Unpacking failed");
    EXPECT_EQ(QueryText("PanelRoot/BtnGrid/RightBtn/Label"), "Update again");
    EXPECT_TRUE(fs::exists(data / "a.zip"));
    // This pack follows the damaged one in the list, so the failure did not keep it from being
    // downloaded.
    EXPECT_TRUE(fs::exists(data / "c.zip"));

    // The good pack must be in place before the press, which starts the new update.
    server.Put("b.zip", Pack("bb", 40000));
    PressConfirm();
    ASSERT_TRUE(PlayUntil([&] { return counter->count > 0; }));
    EXPECT_EQ(server.Ranges().size(), 6u);  // all three fetched again
    EXPECT_EQ(ReadFile(data / "bb/content.bin"), Pattern(40000, 2));
    EXPECT_EQ(ReadFile(data / "ccc/content.bin"), Pattern(40000, 3));
    EXPECT_EQ(StoredVersion(), 3);
}

}  // namespace
