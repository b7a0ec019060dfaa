#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "net/download/download_mgr.h"

namespace engine {
class Resources;
class SceneObject;
namespace ui {
class Label;
class ProgressBar;
}  // namespace ui
}  // namespace engine

namespace protocol {
class VersionWSC;
}

namespace net {

// The update panel of the login window: given a version reply that lists resource packs, it
// runs a batch of its downloader and polls it once a second, showing the pack, a progress bar,
// a percentage and the received size; it broadcasts CST_DOWNLOAD_FINISHED and records the new
// resource version (preference "ResVersion" and QxAppManager::m_staResVersion) when the batch
// ends well, and offers a retry in the query dialog when it fails. Its parts are the children
// Slider (a progress bar), TipLabel, LengthLabel and PercentLabel, found when it wakes; the
// layout "CommonWindows/UpdateResPanel" holds them. Destroying the panel stops its downloader
// and waits for the worker. Main thread only.
class QxUpdateResPanel : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "CommonWindows/UpdateResPanel";

    engine::Handle<engine::ui::ProgressBar> m_slider;
    engine::Handle<engine::ui::Label> m_tipLabel;
    engine::Handle<engine::ui::Label> m_lengthLabel;
    engine::Handle<engine::ui::Label> m_percentLabel;
    std::unique_ptr<DownloadMgr> m_downloadMgr;
    std::shared_ptr<const protocol::VersionWSC> m_currResInfo;

    // Instantiates the panel's layout under `parent` and attaches the panel; nullptr when the
    // layout cannot be loaded.
    static QxUpdateResPanel* Create(engine::Resources& resources, engine::Scene& scene,
                                    engine::SceneObject* parent);

    // Keeps the reply and runs UpdateResProc; nothing for a null reply.
    void StartUpdateRes(std::shared_ptr<const protocol::VersionWSC> instance);
    // Shows the panel, starts a batch for the kept reply and the polling routine.
    void UpdateResProc();
    // Deletes every pack's archive, replaces the downloader and runs UpdateResProc, so every
    // pack is fetched again.
    void Reupdate();

  private:
    void Awake() override;
    void OnDestroy() override;
    engine::Routine UpdateProgress();
    // One pass of the polling routine; false when the routine is to end.
    bool ShowState();
    void ShowProgress(float value);
    void Finish();
    void SetText(const engine::Handle<engine::ui::Label>& label, const std::string& text);

    engine::RoutineId m_progressRoutine = 0;
};

}  // namespace net
