/*
 * Runs the jobs that copy archives out of an application package and unpack them into the data
 * folder, using small archives built for each test. The fixture creates the component in a scene,
 * turns the models switch off and prepares two archives. Most tests then write a package or place
 * an archive, start a job and call Ended, which plays frames until the state shows an end. Files
 * on disk, the percent label and a count of callbacks serve as evidence. One test calls the
 * progress step directly, and the last destroys the component right after starting a job.
 */
#include "tests/net/net_fixture.h"

#include <map>
#include <string>
#include <vector>

#include "core/dialogs/qx_dialog_components.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "engine/virtual_clock_driver.h"
#include "net/unzip/qx_unzip_inner_resource.h"
#include "platform/config/qx_platform_data_mgr.h"

namespace {

using net::QxUnzipInnerResource;
using namespace net_test;
using test_support::ZipEntry;

// Counts callbacks, so a test can tell none, one and a repeated one apart.
class Finished : public engine::Component {
  public:
    void Done() { ++count; }
    int count = 0;
};

class UnzipInnerResourceTest : public NetFolders {
  protected:
    void SetUp() override {
        NetFolders::SetUp();
        engine::RegisterUiComponents(registry);
        // The table is shared by the whole process, so TearDown resets it. The two texts differ in
        // their first word, which lets the label reveal the phase being shown.
        engine::ui::Localization::Set("English", {{"PRE_OPTIMIZE_RESOURCE", "Preparing {0}%"},
                                                  {"NOW_OPTIMIZE_RESOURCE", "Optimising {0}%"}});
        engine::ui::Localization::SetLanguage("English");
        finished = scene.CreateObject("Caller")->AddComponent<Finished>();
        unzip = QxUnzipInnerResource::Create(resources, scene, nullptr);
        ASSERT_NE(unzip, nullptr);
        unzip->object().SetActive(true);  // wakes it: its parts are found
        // The switch lives in a shared instance and would carry over between tests, so it is set
        // to off here and again in TearDown.
        UnzipModelsRes(false);
        // Tests call Pattern again with the same arguments to check the unpacked files, so it must
        // give the same bytes each time.
        inner = ZipBytes(scratch / "i.zip",
                         {{"Xml/", ""}, {"Xml/RC2/", ""}, {"Xml/RC2/items.pb", Pattern(30000, 1)}});
        models =
            ZipBytes(scratch / "m.zip", {{"Models/", ""}, {"Models/hero.bin", Pattern(9000, 2)}});
    }
    void TearDown() override {
        UnzipModelsRes(false);
        engine::ui::Localization::Reset();
        NetFolders::TearDown();
    }

    static void UnzipModelsRes(bool on) {
        platform::QxPlatformDataMgr::SharedInstance().ParseConfig(std::string("UnzipModelsRes = ") +
                                                                  (on ? "true" : "false"));
    }
    // The application package, listing the models archive before the inner one.
    void MakePackage(const std::vector<ZipEntry>& entries) {
        test_support::MakeZip(package / "App.zip", entries, true);
    }
    void MakeFullPackage() {
        MakePackage({{"assets/", ""},
                     {"assets/ARes/", ""},
                     {"assets/ARes/ModelsRes.zip", models},
                     {"assets/ARes/InnerRes.zip", inner},
                     {"assets/ARes/notes.txt", "not an archive"}});
    }
    core::Callback<> OnDone() { return core::Callback<>(finished, &Finished::Done); }
    // Plays frames until the job has ended (state 1 or below 0).
    int32_t Ended() {
        EXPECT_TRUE(WaitFor(
            [&] {
                // Loaded once, so both comparisons see the same value even if the worker changes
                // the state in between.
                const int32_t s = unzip->mUnzipState.load();
                return s == 1 || s < 0;
            },
            [&] { driver.Step(); }));
        // Callers check the callback count and the label as soon as this returns, so frames must
        // still run after the state has changed.
        driver.Run(11);  // the progress step that finds the end
        return unzip->mUnzipState.load();
    }
    std::string Percent() const {
        engine::ui::Label* label = unzip->mPercentLabel.Get();
        // A missing label shows up as a readable mismatch instead of a null dereference.
        return label != nullptr ? label->text() : "<none>";
    }
    fs::path Archive(const char* name) const { return data / "assets/ARes" / name; }

    // Order matters: resources is built from registry and driver from scene, so each must be
    // declared after what it refers to.
    engine::ComponentRegistry registry;
    engine::Resources resources{ShippedAssets() / "Resources", registry};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    Finished* finished = nullptr;
    QxUnzipInnerResource* unzip = nullptr;
    std::string inner;
    std::string models;
};

TEST_F(UnzipInnerResourceTest, TheInnerJobCopiesItsArchiveByNameUnpacksItAndCallsBackOnce) {
    MakeFullPackage();
    unzip->DoUnzipInnerRes(OnDone());
    EXPECT_TRUE(unzip->object().active_self());
    ASSERT_EQ(Ended(), QxUnzipInnerResource::kDone);
    EXPECT_EQ(finished->count, 1);
    EXPECT_EQ(ReadFile(data / "Xml/RC2/items.pb"), Pattern(30000, 1));
    // The copied archive is removed once its content has been unpacked.
    EXPECT_FALSE(fs::exists(Archive("InnerRes.zip")));
    EXPECT_FALSE(fs::exists(Archive("ModelsRes.zip")));  // listed first, but not wanted
    EXPECT_EQ(Percent(), "Optimising 100%");
    EXPECT_EQ(unzip->mSlider.Get()->value(), 1.0f);
    // Plays many more frames after the end to show that later progress steps do not call back
    // again.
    driver.Run(100);
    EXPECT_EQ(finished->count, 1);
}

TEST_F(UnzipInnerResourceTest, WithModelsTheInnerJobCopiesBothAndTheModelsJobUnpacksTheSecond) {
    UnzipModelsRes(true);
    MakeFullPackage();
    unzip->DoUnzipInnerRes(OnDone());
    ASSERT_EQ(Ended(), QxUnzipInnerResource::kDone);
    // The inner job only copies the models archive; it stays packed on disk as the input of the
    // second job.
    EXPECT_EQ(ReadFile(Archive("ModelsRes.zip")), models);
    EXPECT_FALSE(fs::exists(data / "Models"));

    unzip->DoUnzipModelsRes(OnDone());
    // The first job left the state at its end value, so Ended can wait for this one only if the
    // call above has already moved the state on.
    ASSERT_EQ(Ended(), QxUnzipInnerResource::kDone);
    EXPECT_EQ(finished->count, 2);
    EXPECT_EQ(ReadFile(data / "Models/hero.bin"), Pattern(9000, 2));
    EXPECT_FALSE(fs::exists(Archive("ModelsRes.zip")));
}

TEST_F(UnzipInnerResourceTest, AModelsJobWithoutItsCopiedArchiveFailsSilently) {
    // No package and no archive were written, so the job has nothing to open; it ends in a
    // negative state and the callback stays uncalled.
    unzip->DoUnzipModelsRes(OnDone());
    EXPECT_EQ(Ended(), QxUnzipInnerResource::kFailed);
    EXPECT_EQ(finished->count, 0);
}

TEST_F(UnzipInnerResourceTest, AFailedCopyUnpacksNothingNotEvenALeftOverArchive) {
    // The package lacks the inner archive, so the copy fails. The valid one placed in the data
    // folder would unpack if the job carried on regardless, which is what the checks below rule
    // out.
    MakePackage({{"assets/ARes/", ""}, {"assets/ARes/ModelsRes.zip", models}});
    WriteFile(Archive("InnerRes.zip"), inner);  // left by an earlier run
    unzip->DoUnzipInnerRes(OnDone());
    EXPECT_EQ(Ended(), QxUnzipInnerResource::kFailed);
    EXPECT_EQ(finished->count, 0);
    EXPECT_EQ(ReadFile(Archive("InnerRes.zip")), inner);
    EXPECT_FALSE(fs::exists(data / "Xml"));
}

TEST_F(UnzipInnerResourceTest, AnArchiveWithoutContentStaysOnDisk) {
    // Holds a directory entry and no file, which ends in a state of its own. The archive is kept
    // and no callback comes.
    const std::string empty = ZipBytes(scratch / "e.zip", {{"Xml/", ""}});
    WriteFile(Archive("ModelsRes.zip"), empty);
    unzip->DoUnzipModelsRes(OnDone());
    EXPECT_EQ(Ended(), QxUnzipInnerResource::kNoContent);
    EXPECT_EQ(ReadFile(Archive("ModelsRes.zip")), empty);
    EXPECT_EQ(finished->count, 0);
}

TEST_F(UnzipInnerResourceTest, TheCopyPhaseShowsASimulatedValueThatNeverReaches95Percent) {
    // No job is started and no frame is played, so the number of progress steps is exactly the
    // number of calls made here.
    for (int pass = 0; pass < 120; ++pass) {
        unzip->UpdateProgress();
    }
    EXPECT_EQ(Percent(), "Preparing 12%");  // just above 0.12 while the real value is 0
    // The label shows the larger value while copying: 0.5 against a simulated value of about 0.12.
    unzip->mStaPercent = 0.5;
    unzip->UpdateProgress();
    EXPECT_EQ(Percent(), "Preparing 50%");  // the real value is ahead
    unzip->mStaPercent = 0.1;
    // Adds 829 calls to the 121 already made, 950 in all. At roughly 0.001 a call, as 12% after
    // 120 calls suggests, the simulated value comes to 0.95, and from there the label follows the
    // real 0.1.
    for (int pass = 121; pass < 950; ++pass) {
        unzip->UpdateProgress();
    }
    EXPECT_EQ(Percent(), "Preparing 10%");  // the simulated value reached its cap
    unzip->mIsPreUnzip = false;
    // In the unpacking phase the label follows the real value, cut down and not rounded: 25.7
    // shows as 25.
    unzip->mStaPercent = 0.257;
    unzip->UpdateProgress();
    EXPECT_EQ(Percent(), "Optimising 25%");
}

TEST_F(UnzipInnerResourceTest, DestroyedDuringAJobItWaitsForItsWorker) {
    // The 8 MiB entry (8,388,608 bytes) gives the worker a sizeable copy to make, so destruction
    // can fall in the middle of it.
    MakePackage({{"assets/ARes/", ""}, {"assets/ARes/InnerRes.zip", Pattern(8 << 20, 5)}});
    unzip->DoUnzipInnerRes(OnDone());
    // The component goes away with its object, so unzip must not be used after this call.
    scene.DestroyImmediate(&unzip->object());
    // Maps each path to its size, with 0 for directories, so a new file and a growing one both
    // change the result.
    auto listing = [this] {
        std::map<std::string, uintmax_t> files;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            files[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
        }
        return files;
    };
    const auto after_destroy = listing();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(listing(), after_destroy);  // no worker is left writing
    // Either no archive is there or it has its full size; a partial copy fails. The existence test
    // comes first because file_size throws for a missing file.
    EXPECT_FALSE(fs::exists(Archive("InnerRes.zip")) &&
                 fs::file_size(Archive("InnerRes.zip")) != (8u << 20));
}

}  // namespace
