/*
 * Drives a resource update from the version reply to the recorded version. UpdateResProc hands the
 * kept reply to the downloader and starts a routine that calls ShowState at each poll, reading the
 * state the worker publishes and turning it into texts and a bar value. A finished or failed state
 * ends the routine: success goes through Finish, and a failure opens a dialog whose button leads
 * back to UpdateResProc or Reupdate. The kept reply is what lets a retry run without asking the
 * server again.
 */
#include "net/download/qx_update_res_panel.h"

#include <utility>
#include <vector>

#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "core/framework/qx_app_manager.h"
#include "core/utils/qx_parse.h"
#include "core/utils/qx_string_utils.h"
#include "engine/scene_object.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "net/download/size_text.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace net {

namespace {

using State = DownloadMgr::State;
using engine::ui::Localization;

constexpr double kPollSeconds = 1;
constexpr const char* kResVersionKey = "ResVersion";

// The localised format `key` filled with the pack's name, place and count.
std::string PackText(const char* key, const DownloadMgr::UrlInfo& pack) {
    return core::QxStringUtils::Format(
        Localization::Get(key),
        {pack.mFileName, std::to_string(pack.mIndex), std::to_string(pack.mTotal)});
}

}  // namespace

QxUpdateResPanel* QxUpdateResPanel::Create(engine::Resources& resources, engine::Scene& scene,
                                           engine::SceneObject* parent) {
    engine::SceneObject* root = resources.Instantiate(kTemplatePath, scene, parent);
    return root != nullptr ? root->AddComponent<QxUpdateResPanel>() : nullptr;
}

void QxUpdateResPanel::Awake() {
    engine::SceneObject& root = object();
    m_slider = core::PartOf<engine::ui::ProgressBar>(root, "Slider");
    m_tipLabel = core::PartOf<engine::ui::Label>(root, "TipLabel");
    m_lengthLabel = core::PartOf<engine::ui::Label>(root, "LengthLabel");
    m_percentLabel = core::PartOf<engine::ui::Label>(root, "PercentLabel");
    // UpdateResProc makes the downloader too when there is none, so neither call depends on the
    // other having run; an existing one is kept.
    if (!m_downloadMgr) {
        m_downloadMgr = std::make_unique<DownloadMgr>();
    }
    if (engine::ui::ProgressBar* slider = m_slider.Get()) {
        slider->SetValue(0);
    }
}

void QxUpdateResPanel::OnDestroy() {
    if (m_downloadMgr) {
        m_downloadMgr->Stop();
    }
}

void QxUpdateResPanel::StartUpdateRes(std::shared_ptr<const protocol::VersionWSC> instance) {
    if (!instance) {
        return;
    }
    m_currResInfo = std::move(instance);
    UpdateResProc();
}

void QxUpdateResPanel::UpdateResProc() {
    if (!m_currResInfo) {
        return;
    }
    object().SetActive(true);
    if (!m_downloadMgr) {
        m_downloadMgr = std::make_unique<DownloadMgr>();
    }
    m_downloadMgr->Main(*m_currResInfo);
    // A routine left from an earlier batch is stopped first, so two of them never poll the same
    // panel.
    StopRoutine(m_progressRoutine);
    m_progressRoutine = StartRoutine(UpdateProgress());
}

// The way back from a failed unpacking, where the archives themselves are in doubt.
void QxUpdateResPanel::Reupdate() {
    if (m_downloadMgr) {
        // The worker is stopped before the files are deleted, so that it is not still working on
        // them.
        m_downloadMgr->Stop();
        m_downloadMgr->DeleteAllFiles();
    }
    // A new downloader starts without the state of the failed batch.
    m_downloadMgr = std::make_unique<DownloadMgr>();
    UpdateResProc();
}

engine::Routine QxUpdateResPanel::UpdateProgress() {
    // The first pass runs before any wait, so the panel shows the state at once and then once per
    // poll.
    while (ShowState()) {
        co_await engine::WaitSeconds(kPollSeconds);
    }
}

bool QxUpdateResPanel::ShowState() {
    const DownloadMgr& downloader = *m_downloadMgr;
    // Loaded once, so the whole pass acts on one state even if the worker moves on meanwhile.
    const State state = downloader.mStaStatus.load();
    if (state == State::E_DOWNLOAD_FINISHED || state == State::E_DOWNLOAD_ERROR ||
        state == State::E_UNZIP_FAILED) {
        // The routine ends with this pass, so what it starts may start the next routine.
        m_progressRoutine = 0;
    }
    switch (state) {
        case State::E_IDLE:
            SetText(m_tipLabel, Localization::Get("DOWNLOAD_PREPARE"));
            return true;
        case State::E_DOWNLOADING:
            // There may be no current pack yet; the panel then keeps its last texts and the
            // polling goes on.
            if (const DownloadMgr::UrlInfo* pack = downloader.CurrentDownload()) {
                SetText(m_tipLabel, PackText("DOWNLOAD_DOWNLOADING", *pack));
                ShowProgress(pack->GetRecvPercent());
                // The size is 0 until it is known, and the length text waits for it.
                if (const int64_t size = pack->mFileSize.load(); size > 0) {
                    SetText(m_lengthLabel, PackSizeText(pack->mCurrRecvLen.load(), size));
                }
            }
            return true;
        case State::E_DOWNLOAD_FINISHED:
            Finish();
            return false;
        case State::E_DOWNLOAD_ERROR:
            SetText(m_tipLabel, Localization::Get("DOWNLOAD_FAILED"));
            // A retry after a failed download reuses the same downloader and deletes nothing,
            // unlike the one after a failed unpacking.
            core::QxQueryWindow::ShowQueryWindow(
                Localization::Get("UPDATE_RES_FAILED"), Localization::Get("UPDATE_RES_FAILED_1"),
                Localization::Get("RETRY"), "",
                core::Callback<>(this, &QxUpdateResPanel::UpdateResProc), {}, true);
            return false;
        case State::E_UNZIP_NOW:
            // The received size means nothing while unpacking, so the label is emptied.
            SetText(m_lengthLabel, "");
            if (const DownloadMgr::UrlInfo* pack = downloader.CurrentUnzip()) {
                SetText(m_tipLabel, PackText("UNZIP_NOW_EX", *pack));
            }
            ShowProgress(downloader.mStaUnzipPercent.load());
            return true;
        case State::E_UNZIP_FAILED:
            SetText(m_tipLabel, Localization::Get("UNZIP_FAILED"));
            core::QxQueryWindow::ShowQueryWindow(
                Localization::Get("UNZIP_FAILED"), Localization::Get("UNZIP_FAILED_1"),
                Localization::Get("RETRY_UPDATE"), "",
                core::Callback<>(this, &QxUpdateResPanel::Reupdate), {}, true);
            return false;
        case State::E_MAX:
            break;
    }
    return true;
}

// `value` is a fraction of 1. The percentage drops its decimals rather than rounding: 0.425 shows
// as 42%.
void QxUpdateResPanel::ShowProgress(float value) {
    if (engine::ui::ProgressBar* slider = m_slider.Get()) {
        slider->SetValue(value);
        // Read back from the bar, so the percentage agrees with the value the bar holds.
        value = slider->value();
    }
    SetText(m_percentLabel, std::to_string(static_cast<int>(value * 100)) + "%");
}

// Listeners of the broadcast run before the new version is stored, so they still find the previous
// one. The version is that of the last pack in the reply, or 0 when the reply lists none.
void QxUpdateResPanel::Finish() {
    core::Messenger::Broadcast<core::QxMacro::CST_DOWNLOAD_FINISHED>();
    const auto& res = m_currResInfo->res();
    const protocol::VersionItem* last = res.empty() ? nullptr : res.back();
    const int32_t version = last != nullptr ? core::parse::Int(last->version().value_or("")) : 0;
    // Without a preference store the version is kept in memory only.
    if (engine::StorageDb* store = engine::SharedStorage()) {
        store->SetInt(kResVersionKey, version);
    }
    core::QxAppManager::m_staResVersion = version;
}

void QxUpdateResPanel::SetText(const engine::Handle<engine::ui::Label>& label,
                               const std::string& text) {
    if (engine::ui::Label* l = label.Get()) {
        l->SetText(text);
    }
}

}  // namespace net
