/*
 * Ties a background downloader to a component's lifetime, passing batches on to it and publishing
 * the started instance through a shared handle.
 */
#include "net/download/qx_bg_download_mgr.h"

#include "engine/scene.h"
#include "engine/scene_object.h"

namespace net {

void QxBgDownloadMgr::Release() {
    if (QxBgDownloadMgr* self = m_self.Get()) {
        self->downloader_->RequestStop();
        self->scene().Destroy(&self->object());
    }
}

void QxBgDownloadMgr::ProcessMain(const protocol::VersionSmallWSC& instance) {
    downloader_->Main(instance);
}

void QxBgDownloadMgr::PreDownload(const std::string& url, const std::string& fileSubPath) {
    downloader_->PreDownload(url, fileSubPath);
}

void QxBgDownloadMgr::Start() {
    scene().DontDestroyOnLoad(&object());
    m_self = engine::HandleOf(this);
}

void QxBgDownloadMgr::OnDestroy() {
    // An instance destroyed after another has taken over the handle leaves it alone; a handle that
    // no longer resolves is reset.
    if (m_self.Get() == this || m_self.Get() == nullptr) {
        m_self = {};
    }
    downloader_->Stop();
}

}  // namespace net
