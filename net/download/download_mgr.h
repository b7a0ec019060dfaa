#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/download/download_options.h"
#include "protocol/wire/record_list.h"

namespace protocol {
class VersionItem;
class VersionWSC;
class VersionSmallWSC;
}  // namespace protocol

namespace net {

class CancelToken;

// Fetches the resource packs a version reply lists into the data folder, one after the other on
// one worker thread per batch, resuming a partly fetched pack from its "<pack>.tmp" file, then
// unpacks every pack of the batch into the data folder and deletes the archives. The entry
// operations are for the main thread; the batch's state, counters and current packs are
// atomics the main thread may read at any time while the worker writes them. A new batch (or
// the destructor) first stops the running worker and waits for it, so two workers never share
// a file. In the background kind (QxBgDownloadMgr) every listed pack is fetched again, present
// or not, and nothing is unpacked.
class DownloadMgr {
  public:
    // One pack of the batch, owned by the pack list; lives as long as the downloader or until
    // the next Main rebuilds the list.
    struct UrlInfo {
        std::atomic<int64_t> mFileSize{0};  // the complete size, once the reply announced it
        std::string mFileName;              // the decoded last URL segment
        std::string mFilePath;              // the archive's final path
        std::string mURL;
        std::string mVersion;
        std::atomic<int64_t> mCurrRecvLen{0};  // bytes on disk, resumed part included
        int32_t mIndex = 0;                    // 1-based place in the reply's list
        int32_t mTotal = 0;                    // packs in the reply's list

        // mCurrRecvLen / mFileSize when both are above 0, else 0.
        float GetRecvPercent() const;
    };

    enum class State : int32_t {
        E_IDLE = 0,               // a check has been made; no block received yet
        E_DOWNLOADING = 1,        // packs are being received
        E_DOWNLOAD_FINISHED = 2,  // every pack is present and unpacked; archives deleted
        E_DOWNLOAD_ERROR = 3,     // a download failed
        E_UNZIP_NOW = 4,          // an archive is being unpacked
        E_UNZIP_FAILED = 5,       // unpacking failed
        E_MAX = 6,
    };

    enum class Kind { kUpdate, kBackground };

    explicit DownloadMgr(Kind kind = Kind::kUpdate);
    DownloadMgr(Kind kind, DownloadOptions options);
    // Stops the running worker, if any, and waits for it.
    ~DownloadMgr();
    DownloadMgr(const DownloadMgr&) = delete;
    DownloadMgr& operator=(const DownloadMgr&) = delete;

    // Builds the pack list from the reply's `res` (in order; each pack stored as
    // "<data folder>/<file name of its URL>") and runs the check: packs whose final file exists
    // are skipped (update kind), the others fetched on a worker; with every pack present the
    // unpacking starts on a worker at once; with none listed the state stays E_IDLE. A pack whose
    // URL gives no safe file name, or is no https address (plain HTTP is allowed to loopback
    // only, under the setting "ServerAddressesLoopbackHttp"), fails the batch with
    // E_DOWNLOAD_ERROR before any request. Returns at once.
    void Main(const protocol::VersionWSC& instance);
    void Main(const protocol::VersionSmallWSC& instance);
    void Main(const protocol::wire::RecordList<protocol::VersionItem>& res);
    // A batch of the one pack at "<data folder><fileSubPath>" (the sub-path must begin with "/"
    // and be a safe relative path after it), then the check. For the background kind.
    void PreDownload(const std::string& url, const std::string& fileSubPath);
    // Deletes the final file of every listed pack (temporary files stay); a missing file is
    // passed over. Call while no batch runs.
    void DeleteAllFiles();
    // Asks the worker to stop after its current block, without waiting.
    void RequestStop();
    // RequestStop, then waits for the worker to end.
    void Stop();

    // The batch's state and counters (worker writes, main thread reads).
    std::atomic<int64_t> mStaTotalBytes{0};
    std::atomic<int64_t> mStaAlreadyRecvedLen{0};  // bytes of the batch on disk
    std::atomic<State> mStaStatus{State::E_IDLE};
    std::atomic<float> mStaUnzipPercent{0};  // progress of the archive being unpacked, 0..1
    std::string mCurrResVer;

    // The pack being fetched and the one being unpacked; null before the first. They point
    // into the pack list, valid until the next Main.
    const UrlInfo* CurrentDownload() const { return mCurrDownloadInfo.load(); }
    const UrlInfo* CurrentUnzip() const { return mCurrUnzipInfo.load(); }
    const std::vector<std::unique_ptr<UrlInfo>>& UrlList() const { return mUrlList; }
    bool IsRunning() const { return running_.load(); }

  private:
    // How unpacking every pack ended.
    enum class UnzipAll { kDone, kFailed, kUnreadable };

    void AddPack(const std::string& url, std::string fileName, std::string filePath,
                 std::string version, int32_t index, int32_t total);
    void CheckAndDownload();
    int GenDownloadList();
    void ProceedDownloadList();
    void StartWorker(void (DownloadMgr::*body)());
    void DownloadAll();
    bool FileDownload(UrlInfo& urlInfo);
    UnzipAll DownloadCompletedProc(std::string* why);
    int Unzip(const std::string& zipPath, const std::string& directoryPath, std::string* why);
    void UnzipImmediate();
    void UnzipNow();
    void Fail(State state, const std::string& why);

    Kind kind_;
    DownloadOptions options_;
    std::vector<std::unique_ptr<UrlInfo>> mUrlList;
    std::vector<UrlInfo*> mDownloadList;  // worker-owned while a batch runs
    std::atomic<UrlInfo*> mCurrDownloadInfo{nullptr};
    std::atomic<UrlInfo*> mCurrUnzipInfo{nullptr};
    std::string mCurrURL;       // worker only
    std::string mCurrFilePath;  // worker only: "<final path>.tmp"
    std::string listError_;     // why the list cannot be fetched, when it cannot
    std::unique_ptr<CancelToken> quit_;
    std::thread worker_;
    std::atomic<bool> running_{false};
};

}  // namespace net
