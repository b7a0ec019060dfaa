/*
 * Runs the copying and unpacking of resource archives as a background job and shows its progress
 * from the main thread. StartJob launches a worker on one of two job bodies, together with a
 * repeating routine that polls it. The worker does not touch the labels or the bar; it publishes
 * through the atomics mStaPercent and mUnzipState. UpdateProgress reads them, ends the repetition
 * on a final state and runs the callback on success. The models job needs an archive that an inner
 * job has already copied out.
 */
#include "net/unzip/qx_unzip_inner_resource.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/dialogs/qx_waiting_window.h"
#include "core/dialogs/window_parts.h"
#include "core/files/qx_file_utils.h"
#include "core/files/qx_settings.h"
#include "core/files/qx_zip_archive.h"
#include "core/framework/qx_app_manager.h"
#include "core/framework/qx_debugger.h"
#include "core/utils/qx_string_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/app_paths.h"
#include "engine/external_work.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "net/unzip/pack_unzip.h"
#include "platform/config/qx_platform_data_mgr.h"

namespace net {

namespace fs = std::filesystem;

namespace {

// Serves both as the folder inside the package and as the path under the data folder, so
// extracting an entry by its full name puts it where the unpacking step looks.
constexpr const char* kPackageFolder = "assets/ARes";
constexpr const char* kInnerRes = "InnerRes.zip";
constexpr const char* kModelsRes = "ModelsRes.zip";
// The stop flag is read once per block, so the block sizes also decide how soon a job can be
// stopped.
constexpr size_t kCopyBlock = 4096;
constexpr size_t kUnzipBlock = 256 * 1024;  // the shown progress is polled, not drawn per block
constexpr double kRepeatSeconds = 0.2;
constexpr float kWaitingSeconds = 600;
// The simulated step and its cap, 32-bit constants widened as the display always used them.
constexpr double kPreStep = static_cast<double>(0.001f);
constexpr double kPreCap = static_cast<double>(0.95f);

// The application package archive named by the settings; "" when none is named.
std::string AppPackagePath() {
    fs::path named = core::QxSettings::Get("AppPackageArchive");
    if (named.empty()) {
        return "";
    }
    return (named.is_relative() ? engine::app_paths::PackagePath() / named : named).string();
}

// A substring test, not a prefix test: a file in "x/assets/ARes/y" is counted for "assets/ARes"
// too.
bool FolderHolds(std::string_view entry_name, std::string_view folder) {
    std::string_view part = core::QxZipArchive::FolderPart(entry_name);
    return !part.empty() && part.find(folder) != std::string_view::npos;
}

}  // namespace

QxUnzipInnerResource* QxUnzipInnerResource::Create(engine::Resources& resources,
                                                   engine::Scene& scene,
                                                   engine::SceneObject* parent) {
    engine::SceneObject* root = resources.Instantiate(kTemplatePath, scene, parent);
    return root != nullptr ? root->AddComponent<QxUnzipInnerResource>() : nullptr;
}

void QxUnzipInnerResource::Awake() {
    engine::SceneObject& root = object();
    // The parts are kept as handles and looked up with Get at each use; where that gives null, the
    // display step is skipped.
    mPercentLabel = core::PartOf<engine::ui::Label>(root, "PercentLabel");
    mSlider = core::PartOf<engine::ui::ProgressBar>(root, "Slider");
    mSliderPercent = core::PartOf<engine::ui::Label>(root, "SliderPercent");
}

void QxUnzipInnerResource::Start() {
    if (!core::QxAppManager::m_staIsForApCheck) {
        return;
    }
    // In this mode the waiting window stands in for the bar and labels, which are hidden below.
    // OnDisable closes it under the same flag, so the flag must keep its value in between.
    core::QxWaitingWindow::ShowWaitingWindow(kWaitingSeconds);
    if (engine::ui::ProgressBar* slider = mSlider.Get()) {
        slider->object().SetActive(false);
    }
    for (const auto& label : {mPercentLabel, mSliderPercent}) {
        if (engine::ui::Label* l = label.Get()) {
            l->SetEnabled(false);
        }
    }
}

void QxUnzipInnerResource::OnDisable() {
    if (core::QxAppManager::m_staIsForApCheck) {
        core::QxUIWindowMgr::CloseHightPriorityWindow(core::QxWindowID::E_WINDOW_ID_WAITING);
    }
}

void QxUnzipInnerResource::OnDestroy() {
    // Raised before the join: the progress callbacks read it after each block and refuse to go on,
    // where otherwise the join would last until the whole job was done. The join itself is needed
    // because the worker uses this object's members.
    stop_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

void QxUnzipInnerResource::DoUnzipInnerRes(VoidCall callback) {
    StartJob(&QxUnzipInnerResource::UnzipResource, "PRE_OPTIMIZE_RESOURCE", callback);
}

void QxUnzipInnerResource::DoUnzipModelsRes(VoidCall callback) {
    core::QxDebugger::Log("解压模型资源....DoUnzipModelsRes");
    // This job has no copy step, so the display must show the real value from the first pass.
    mIsPreUnzip = false;
    StartJob(&QxUnzipInnerResource::UnzipModelsResource, "NOW_OPTIMIZE_RESOURCE", callback);
}

void QxUnzipInnerResource::StartJob(void (QxUnzipInnerResource::*body)(), const char* key,
                                    VoidCall callback) {
    const int32_t state = mUnzipState.load();
    // Both tests are needed. The worker writes its final state before it clears running_, so a
    // finish callback that starts the next job may still find running_ true; the final state lets
    // it through.
    if (running_ && (state == kStarted || state == kCopying)) {
        engine::log::Error("inner resources: a job is already running");
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
    // first.
    if (worker_.joinable()) {
        worker_.join();  // it has written its final state and is ending
    }
    object().SetActive(true);
    mOnUnzipFinished = callback;
    mStaPercent = 0;
    // Reset before the new repetition starts, or its first pass could take the previous job's
    // final state for this one's.
    mUnzipState = kStarted;
    if (engine::ui::ProgressBar* slider = mSlider.Get()) {
        slider->SetValue(0);
    }
    ShowPercent(key, 0);
    stop_ = false;
    // Set before the thread starts; set afterwards, it could overwrite the false written by a job
    // that ends quickly.
    running_ = true;
    worker_ = engine::ExternalWork::StartThread([this, body] {
        (this->*body)();
        running_ = false;
    });
    // Keeps two repetitions from polling at once. When a finish callback leads here,
    // UpdateProgress has already zeroed repeat_, so the routine running that callback is not the
    // one named.
    StopRoutine(repeat_);
    repeat_ = StartRoutine(Repeat());
}

engine::Routine QxUnzipInnerResource::Repeat() {
    while (UpdateProgress()) {
        co_await engine::WaitSeconds(kRepeatSeconds);
    }
}

bool QxUnzipInnerResource::UpdateProgress() {
    if (mIsPreUnzip) {
        // The simulated value grows by 0.001 a pass, so at one pass every 0.2 s it reaches the cap
        // after about 950 passes, some 190 seconds. From then on only the real value is shown.
        mPreUnzipPercent += kPreStep;
        const double real = mStaPercent.load();
        // With the simulated value at 0.10, a real 0.04 is shown as 10 % and a real 0.30 as 30 %.
        const bool lead = mPreUnzipPercent > real && mPreUnzipPercent < kPreCap;
        ShowPercent("PRE_OPTIMIZE_RESOURCE", lead ? mPreUnzipPercent : real);
    } else {
        ShowPercent("NOW_OPTIMIZE_RESOURCE", mStaPercent.load());
    }
    const int32_t state = mUnzipState.load();
    // The running states are 0 and 2, with kDone (1) between them, so it is tested by itself.
    // Negative states end the repetition without a callback.
    if (state != kDone && state >= 0) {
        return true;
    }
    // The repetition ends here, so the callback may start the next job and its repetition.
    repeat_ = 0;
    if (state == kDone) {
        mOnUnzipFinished();
    }
    // Returned even when the callback has just started another job: it ends this repetition only,
    // and the new job has its own.
    return false;
}

void QxUnzipInnerResource::ShowPercent(const char* key, double value) {
    if (engine::ui::Label* label = mPercentLabel.Get()) {
        // The cast drops the fraction, so 0.299 is shown as 29.
        label->SetText(core::QxStringUtils::Format(
            engine::ui::Localization::Get(key), {std::to_string(static_cast<int>(value * 100))}));
    }
    if (engine::ui::ProgressBar* slider = mSlider.Get()) {
        slider->SetValue(static_cast<float>(value));
    }
}

void QxUnzipInnerResource::UnzipResource() {
    // Nothing is unpacked after a failed copy: the state stays -1 for the display to find.
    if (!GetZipFile(AppPackagePath(), kPackageFolder)) {
        return;
    }
    const std::string data = core::QxFileUtils::GetDataPath();
    // Only the inner archive is unpacked here; a copied models archive stays on disk for
    // UnzipModelsResource.
    Unzip(data + "/" + kPackageFolder + "/" + kInnerRes, data + "/");
}

void QxUnzipInnerResource::UnzipModelsResource() {
    const std::string data = core::QxFileUtils::GetDataPath();
    Unzip(data + "/" + kPackageFolder + "/" + kModelsRes, data + "/");
}

int64_t QxUnzipInnerResource::GetUnzipFileSize(const std::string& zipPath,
                                               const std::string& directoryPath) {
    if (zipPath.empty()) {
        return 0;
    }
    core::QxDebugger::Log("GetUnzipFileSize, zipPath=" + zipPath);
    std::unique_ptr<core::QxZipArchive> archive = core::QxZipArchive::Open(zipPath);
    if (!archive) {
        throw std::runtime_error("cannot open the archive " + zipPath);
    }
    int64_t total = 0;
    for (const auto& entry : archive->entries()) {
        if (FolderHolds(entry.name, directoryPath) && !entry.is_directory &&
            !core::QxZipArchive::FilePart(entry.name).empty()) {
            total += static_cast<int64_t>(entry.size);
        }
    }
    core::QxDebugger::Log("GetUnzipFileSize,  fileSize = " + std::to_string(total));
    return total;
}

bool QxUnzipInnerResource::GetZipFile(const std::string& zipFilePath, const std::string& dir) {
    core::QxDebugger::LogFormat("GetZipFile, zipFilePath={0}, dir={1}", zipFilePath, dir);
    // Stays in force during the unpacking that follows, until Unzip writes a final state.
    mUnzipState = kCopying;
    // Logs the reason, publishes the failed state and returns false, so each error path is a
    // single return.
    auto fail = [this](const std::string& why) {
        engine::log::Error("inner resources: " + why);
        mUnzipState = kFailed;
        return false;
    };
    int64_t total = 0;
    // An exception that left the worker's thread function would end the program, so it becomes a
    // failed state here.
    try {
        total = GetUnzipFileSize(zipFilePath, dir);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    core::QxDebugger::Log("GetZipFile, the file size is " + std::to_string(total));
    std::unique_ptr<core::QxZipArchive> package = core::QxZipArchive::Open(zipFilePath);
    if (!package) {
        return fail("cannot open the package " + zipFilePath);
    }
    // The archives are taken by their exact names, whatever order the package lists them in.
    std::vector<std::string> wanted{dir + "/" + kInnerRes};
    if (platform::QxPlatformDataMgr::SharedInstance().NeedUnzipModelsRes()) {
        wanted.push_back(dir + "/" + kModelsRes);
    }
    const fs::path data = core::QxFileUtils::GetDataPath();
    const auto& entries = package->entries();
    uint64_t copied = 0;
    for (const std::string& name : wanted) {
        size_t index = 0;
        while (index < entries.size() &&
               (entries[index].name != name || entries[index].is_directory)) {
            ++index;
        }
        // A missing archive fails the whole job, even when an earlier one in the list has been
        // copied.
        if (index == entries.size()) {
            return fail("the package holds no " + name);
        }
        core::QxDebugger::Log("GetZipFile, fileName=" +
                              std::string(core::QxZipArchive::FilePart(name)));
        const uint64_t before = copied;
        std::string failure = package->ExtractUntil(index, data, kCopyBlock, [&](uint64_t written) {
            copied = before + written;
            // Guards the division: when the recorded sizes add up to 0, the percentage simply
            // stays at 0.
            if (total > 0) {
                mStaPercent = static_cast<double>(copied) / static_cast<double>(total);
            }
            return !stop_.load();
        });
        if (!failure.empty()) {
            return fail(failure);
        }
        // The next archive counts on from this one's recorded size, whatever the last block report
        // was.
        copied = before + entries[index].size;
    }
    return true;
}

void QxUnzipInnerResource::Unzip(const std::string& zipPath, const std::string& directoryPath) {
    core::QxDebugger::Log("Unzip... start, zipPath=" + zipPath +
                          ", directoryPath = " + directoryPath);
    // Switches the display to the second text and the real value alone. The percentage restarts
    // because it now measures unpacking instead of copying.
    mIsPreUnzip = false;
    mStaPercent = 0;
    std::unique_ptr<core::QxZipArchive> archive = core::QxZipArchive::Open(zipPath);
    // Starts out as a failure, so an archive that cannot be opened takes the same path below: it
    // is removed and logged, and needs a fresh copy before another try.
    UnpackOutcome outcome{UnpackOutcome::End::kFailed, "cannot open the archive " + zipPath};
    if (archive) {
        const int64_t total = RecordedContentSize(*archive);
        core::QxDebugger::Log("Unzip,  zipPath=" + zipPath +
                              ", decompressedSize=" + std::to_string(total));
        // Also keeps the division in the progress callback from having a zero divisor. The
        // negative state ends the display without running the finish callback.
        if (total == 0) {
            mUnzipState = kNoContent;  // the archive stays on disk
            return;
        }
        outcome = UnpackArchive(*archive, directoryPath, kUnzipBlock, [&](uint64_t written) {
            mStaPercent = static_cast<double>(written) / static_cast<double>(total);
            return !stop_.load();
        });
        // Closes the archive before the removal below, since some platforms refuse to delete an
        // open file.
        archive.reset();
    }
    // A stopped job keeps its archive for the next run; otherwise it goes, whatever happened.
    if (outcome.end != UnpackOutcome::End::kStopped) {
        std::error_code error;
        // The error_code form reports a failed removal without throwing on the worker. The result
        // is not looked at, so a leftover archive does not change the job's outcome.
        fs::remove(zipPath, error);
    }
    // A stop is not logged as an error, yet it also ends in kFailed, so the finish callback does
    // not run.
    if (outcome.end == UnpackOutcome::End::kFailed) {
        core::QxDebugger::LogError("unzip error: e=" + outcome.error);
    }
    // Set last, once the archive is closed and deleted: the finish callback may run at once.
    mUnzipState = outcome.end == UnpackOutcome::End::kDone ? kDone : kFailed;
}

}  // namespace net
