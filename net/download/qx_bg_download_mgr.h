#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "net/download/download_mgr.h"

namespace protocol {
class VersionSmallWSC;
}

namespace net {

// The background downloader: a component kept across scene loads that fetches every listed pack
// again, present or not, and never unpacks; no panel polls it, its state is read through
// downloader(). It shares nothing with the update panel's downloader. Main thread only.
class QxBgDownloadMgr : public engine::Component {
  public:
    using UrlInfo = DownloadMgr::UrlInfo;
    using State = DownloadMgr::State;

    // The live instance (set when it starts, cleared when it is destroyed).
    static inline engine::Handle<QxBgDownloadMgr> m_self;

    // Does nothing.
    static void Create() {}
    // When an instance lives: asks its worker to stop and destroys its object (the worker is
    // waited for when the component is destroyed).
    static void Release();

    // A batch of the reply's packs, as DownloadMgr::Main builds it.
    void ProcessMain(const protocol::VersionSmallWSC& instance);
    // A batch of the one pack at "<data folder><fileSubPath>".
    void PreDownload(const std::string& url, const std::string& fileSubPath);

    const DownloadMgr& downloader() const { return *downloader_; }

  private:
    void Start() override;
    void OnDestroy() override;

    std::unique_ptr<DownloadMgr> downloader_ =
        std::make_unique<DownloadMgr>(DownloadMgr::Kind::kBackground);
};

}  // namespace net
