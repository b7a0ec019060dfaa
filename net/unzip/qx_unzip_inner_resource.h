#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
class Resources;
class Scene;
class SceneObject;
namespace ui {
class Label;
class ProgressBar;
}  // namespace ui
}  // namespace engine

namespace net {

// The login window's inner-resource step: copies the resource archives "InnerRes.zip" (and,
// where the platform configuration sets "UnzipModelsRes", "ModelsRes.zip") out of the
// application package's folder "assets/ARes" into the same path under the data folder, then
// unpacks an archive into the data folder and deletes it, on a worker thread, while the main
// thread shows the progress every 0.2 s: during the first copy a simulated value creeps ahead
// of the real one, never to 95 %. The package is the zip archive named by the setting
// "AppPackageArchive" (a relative path is taken in the package's assets folder). The parts are
// the children PercentLabel, Slider and SliderPercent, found when it wakes; the layout
// "CommonWindows/UnzipInnerResPanel" holds them. Destroying the component stops its worker
// after the current block and waits for it. Main thread only.
class QxUnzipInnerResource : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "CommonWindows/UnzipInnerResPanel";

    using VoidCall = core::Callback<>;

    // Values of mUnzipState.
    static constexpr int32_t kStarted = 0;
    static constexpr int32_t kCopying = 2;
    static constexpr int32_t kDone = 1;
    static constexpr int32_t kFailed = -1;
    static constexpr int32_t kNoContent = -2;

    engine::Handle<engine::ui::Label> mPercentLabel;
    engine::Handle<engine::ui::ProgressBar> mSlider;
    engine::Handle<engine::ui::Label> mSliderPercent;
    // Real progress of the current step, 0..1 (worker writes, main thread reads).
    std::atomic<double> mStaPercent{0};
    std::atomic<int32_t> mUnzipState{kStarted};
    VoidCall mOnUnzipFinished;
    double mPreUnzipPercent = 0;
    std::atomic<bool> mIsPreUnzip{true};

    // Instantiates the component's layout under `parent` and attaches it; nullptr when the
    // layout cannot be loaded.
    static QxUnzipInnerResource* Create(engine::Resources& resources, engine::Scene& scene,
                                        engine::SceneObject* parent);

    // Starts the job that copies the package's archives out and unpacks "InnerRes.zip".
    // `callback` runs once on the main thread when the job ends with state 1; a failed job calls
    // nothing. Ignored (with an engine log error) while a job of this component runs.
    void DoUnzipInnerRes(VoidCall callback);
    // Starts the job that unpacks "ModelsRes.zip", copied out by an earlier inner job.
    void DoUnzipModelsRes(VoidCall callback);
    // The summed uncompressed size of the archive's file entries whose folder part is not empty
    // and contains `directoryPath`; 0 for an empty path. Throws std::runtime_error when the
    // archive cannot be opened.
    int64_t GetUnzipFileSize(const std::string& zipPath, const std::string& directoryPath);
    // One progress pass; false when the job has ended (and the repetition is to stop).
    bool UpdateProgress();

  private:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartJob(void (QxUnzipInnerResource::*body)(), const char* key, VoidCall callback);
    engine::Routine Repeat();
    void UnzipResource();
    void UnzipModelsResource();
    bool GetZipFile(const std::string& zipFilePath, const std::string& dir);
    void Unzip(const std::string& zipPath, const std::string& directoryPath);
    void ShowPercent(const char* key, double value);

    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    engine::RoutineId repeat_ = 0;
};

}  // namespace net
