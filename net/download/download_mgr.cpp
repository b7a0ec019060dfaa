/*
 * Runs one batch of packs from a list to unpacked data. An entry call stops the previous worker,
 * rebuilds the pack list and lets CheckAndDownload reset the counters and choose whether to fetch,
 * unpack at once or do nothing. The worker takes packs from the front of the download list,
 * receives each into a ".tmp" file, renames it when complete and afterwards unpacks the whole list
 * in order. Outcomes travel through mStaStatus; stop requests travel the other way through quit_,
 * which is replaced for each batch once the old worker has been joined.
 */
#include "net/download/download_mgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/qx_file_utils.h"
#include "core/files/qx_zip_archive.h"
#include "core/framework/qx_debugger.h"
#include "engine/external_work.h"
#include "engine/log.h"
#include "engine/relative_path.h"
#include "net/download/pack_transfer.h"
#include "net/download/pack_url.h"
#include "net/unzip/pack_unzip.h"
#include "platform/http/command_url.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr size_t kUnzipBlock = 256 * 1024;  // the shown progress is polled, not drawn per block
// Unzip's result when the archive cannot be opened or its sizes read.
constexpr int kUnreadable = -3;

// Moves `from` to `to`, never replacing an existing `to`.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string* why) {
    // The kernel tests and moves in one step: an existing target makes the call fail with EEXIST
    // and stays as it was.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without the flag
        // A hard link also fails when the target exists, so the fallback keeps the same rule;
        // until the unlink the file has both names.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
    }
    *why = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
    return false;
}

}  // namespace

float DownloadMgr::UrlInfo::GetRecvPercent() const {
    const int64_t received = mCurrRecvLen.load();
    const int64_t size = mFileSize.load();
    if (received <= 0 || size <= 0) {
        return 0;
    }
    // Dividing as doubles keeps the fraction: 1500 of 6000 bytes gives 0.25, where integer
    // division would give 0.
    return static_cast<float>(static_cast<double>(received) / static_cast<double>(size));
}

DownloadMgr::DownloadMgr(Kind kind) : DownloadMgr(kind, DownloadOptions::FromSettings()) {}

DownloadMgr::DownloadMgr(Kind kind, DownloadOptions options) : kind_(kind), options_(options) {}

DownloadMgr::~DownloadMgr() {
    Stop();
}

void DownloadMgr::RequestStop() {
    // The token is null until the first CheckAndDownload, so a stop before that has nothing to
    // cancel.
    if (quit_) {
        quit_->Cancel();
    }
}

void DownloadMgr::Stop() {
    RequestStop();
    // A worker that ended by itself still has to be joined. After the join the thread is no longer
    // joinable, so a repeated Stop returns at once.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void DownloadMgr::Main(const protocol::VersionWSC& instance) {
    Main(instance.res());
}

void DownloadMgr::Main(const protocol::VersionSmallWSC& instance) {
    Main(instance.res());
}

void DownloadMgr::Main(const protocol::wire::RecordList<protocol::VersionItem>& res) {
    Stop();  // the old worker reads the list that is rebuilt here
    mUrlList.clear();
    listError_.clear();
    const std::string data = core::QxFileUtils::GetDataPath();
    const auto total = static_cast<int32_t>(res.size());
    for (int32_t i = 0; i < total; ++i) {
        const protocol::VersionItem* item = res[static_cast<size_t>(i)];
        const std::string url = item != nullptr ? item->url().value_or("") : "";
        std::optional<std::string> name = PackFileNameFromUrl(url);
        // The first problem found is the one reported; the loop still adds the remaining packs, so
        // the list keeps the reply's length and numbering.
        if (!name && listError_.empty()) {
            listError_ =
                "pack " + std::to_string(i + 1) + " (" + UrlForLog(url) + ") names no safe file";
        }
        if (!platform::ServerAddressAllowed(url) && listError_.empty()) {
            listError_ = "pack " + std::to_string(i + 1) + " (" + UrlForLog(url) +
                         ") is not an https address";
        }
        // A pack without a usable name gets an empty path, which DeleteAllFiles passes over. With
        // three packs listed, i = 0 is stored as index 1 of 3.
        AddPack(url, name.value_or(""), name ? data + "/" + *name : "",
                item != nullptr ? item->version().value_or("") : "", i + 1, total);
    }
    CheckAndDownload();
}

void DownloadMgr::PreDownload(const std::string& url, const std::string& fileSubPath) {
    Stop();
    mUrlList.clear();
    listError_.clear();
    // "/a/b.zip" is judged as "a/b.zip", while the final path below appends the original text with
    // its slash to the data folder. Text without the leading slash is judged as an empty path.
    const std::string_view relative =
        fileSubPath.starts_with('/') ? std::string_view(fileSubPath).substr(1) : "";
    if (!engine::IsSafeRelativePath(relative) || relative.ends_with('/') ||
        IsReservedDataName(relative)) {
        listError_ =
            "the pack's path \"" + fileSubPath + "\" is not a safe path in the data folder";
    }
    if (!platform::ServerAddressAllowed(url) && listError_.empty()) {
        listError_ = "the pack (" + UrlForLog(url) + ") is not an https address";
    }
    AddPack(url, PackFileNameFromUrl(url).value_or(""),
            core::QxFileUtils::GetDataPath() + fileSubPath, "", 1, 1);
    CheckAndDownload();
}

void DownloadMgr::AddPack(const std::string& url, std::string fileName, std::string filePath,
                          std::string version, int32_t index, int32_t total) {
    auto pack = std::make_unique<UrlInfo>();
    pack->mFileName = std::move(fileName);
    pack->mFilePath = std::move(filePath);
    pack->mURL = url;
    pack->mVersion = std::move(version);
    pack->mIndex = index;
    pack->mTotal = total;
    mUrlList.push_back(std::move(pack));
}

void DownloadMgr::CheckAndDownload() {
    // Everything reset below, the token included, is used by the worker, so it must have ended
    // first.
    Stop();
    mCurrDownloadInfo = nullptr;
    mCurrUnzipInfo = nullptr;
    mStaTotalBytes = 0;
    mStaAlreadyRecvedLen = 0;
    mStaStatus = State::E_IDLE;
    mStaUnzipPercent = 0;
    mCurrResVer.clear();
    // A raised token stays raised, so each batch needs a new one.
    quit_ = std::make_unique<CancelToken>();
    // Reported after the reset above, which would otherwise overwrite the error state with E_IDLE.
    if (!listError_.empty()) {
        Fail(State::E_DOWNLOAD_ERROR, listError_);
        return;
    }
    // 1 means packs to fetch, 2 means all are present, -1 means an empty list. The background kind
    // queues every pack and so never gets 2.
    switch (GenDownloadList()) {
        case 1:
            ProceedDownloadList();
            break;
        case 2:
            UnzipImmediate();
            break;
        default:
            if (kind_ == Kind::kBackground) {
                mStaStatus = State::E_DOWNLOAD_FINISHED;
            }
            break;
    }
}

int DownloadMgr::GenDownloadList() {
    if (mUrlList.empty()) {
        return -1;
    }
    mDownloadList.clear();
    for (const auto& pack : mUrlList) {
        std::error_code error;
        // A file system error reads as "not present" here, so the pack is queued for fetching.
        if (kind_ == Kind::kUpdate && fs::exists(pack->mFilePath, error)) {
            mStaAlreadyRecvedLen += pack->mFileSize.load();
        } else {
            mDownloadList.push_back(pack.get());
        }
    }
    return mDownloadList.empty() ? 2 : 1;
}

void DownloadMgr::ProceedDownloadList() {
    if (!mDownloadList.empty()) {
        StartWorker(&DownloadMgr::DownloadAll);
    }
}

void DownloadMgr::UnzipImmediate() {
    StartWorker(&DownloadMgr::UnzipNow);
}

void DownloadMgr::StartWorker(void (DownloadMgr::*body)()) {
    // Set before the thread starts, so IsRunning is already true when the entry call returns.
    // Assigning to worker_ needs the old thread joined: std::thread terminates the program when a
    // joinable one is overwritten.
    running_ = true;
    worker_ = engine::ExternalWork::StartThread([this, body] {
        (this->*body)();
        running_ = false;
    });
}

void DownloadMgr::DownloadAll() {
    while (!mDownloadList.empty()) {
        // On false the state is already settled: FileDownload has reported the failure, or a stop
        // left the state as it was.
        if (!FileDownload(*mDownloadList.front())) {
            return;
        }
        mDownloadList.erase(mDownloadList.begin());
    }
    // A stop during the pause ends it early and skips the unpacking; the renamed archives stay for
    // the next check.
    if (!quit_->Pause(options_.unzip_pause)) {
        return;
    }
    if (kind_ == Kind::kBackground) {
        mStaStatus = State::E_DOWNLOAD_FINISHED;
        return;
    }
    std::string why;
    switch (DownloadCompletedProc(&why)) {
        case UnzipAll::kDone:
            mStaStatus = State::E_DOWNLOAD_FINISHED;
            break;
        case UnzipAll::kFailed:
            mStaStatus = State::E_UNZIP_FAILED;
            break;
        // An archive that cannot be read counts as a bad download here, whereas UnzipNow, which
        // fetched nothing, reports it as E_UNZIP_FAILED.
        case UnzipAll::kUnreadable:
            Fail(State::E_DOWNLOAD_ERROR, why);
            break;
    }
}

bool DownloadMgr::FileDownload(UrlInfo& urlInfo) {
    mCurrDownloadInfo = &urlInfo;
    mCurrURL = urlInfo.mURL;
    // The final name appears only after a complete transfer; GenDownloadList relies on this when
    // it takes an existing file as a finished pack.
    mCurrFilePath = urlInfo.mFilePath + ".tmp";
    TransferCounters counters{&urlInfo.mCurrRecvLen, &urlInfo.mFileSize, &mStaAlreadyRecvedLen,
                              [this] { mStaStatus = State::E_DOWNLOADING; }};
    FetchResult fetched = FetchPack(mCurrURL, mCurrFilePath, options_, *quit_, counters);
    if (fetched.end == FetchResult::End::kCancelled) {
        return false;
    }
    // A short transfer fails as well. The ".tmp" file is left in place, so a later batch can
    // resume from it.
    if (fetched.end != FetchResult::End::kComplete) {
        Fail(State::E_DOWNLOAD_ERROR, fetched.error);
        return false;
    }
    std::string why;
    if (!RenameNoReplace(mCurrFilePath, urlInfo.mFilePath, &why)) {
        Fail(State::E_DOWNLOAD_ERROR, why);
        return false;
    }
    return true;
}

DownloadMgr::UnzipAll DownloadMgr::DownloadCompletedProc(std::string* why) {
    const std::string target = core::QxFileUtils::GetDataPath() + "/";
    for (const auto& pack : mUrlList) {
        mCurrUnzipInfo = pack.get();
        // Unzip returns 1 when done, 0 for an empty path, -1 when stopped or failed, -2 for an
        // archive recording no content and kUnreadable. A stop therefore also ends as kFailed.
        const int result = Unzip(pack->mFilePath, target, why);
        if (result == kUnreadable) {
            return UnzipAll::kUnreadable;
        }
        if (result != 1) {
            return UnzipAll::kFailed;
        }
    }
    // Archives are deleted only once all are unpacked. After a stop halfway they are still
    // present, and the next update check can unpack them without fetching.
    for (const auto& pack : mUrlList) {
        std::error_code error;
        fs::remove(pack->mFilePath, error);
    }
    return UnzipAll::kDone;
}

int DownloadMgr::Unzip(const std::string& zipPath, const std::string& directoryPath,
                       std::string* why) {
    mStaUnzipPercent = 0;
    mStaStatus = State::E_UNZIP_NOW;
    if (zipPath.empty()) {
        return 0;
    }
    if (quit_->IsCancelled()) {
        return -1;
    }
    std::unique_ptr<core::QxZipArchive> archive = core::QxZipArchive::Open(zipPath);
    if (!archive) {
        *why = "cannot open the archive " + zipPath;
        return kUnreadable;
    }
    const int64_t total = RecordedContentSize(*archive);
    // Besides marking an empty archive, this keeps the progress division below from dividing by
    // zero.
    if (total == 0) {
        engine::log::Error("unzip error: e=" + zipPath + " records no content");
        return -2;
    }
    UnpackOutcome outcome =
        UnpackArchive(*archive, directoryPath, kUnzipBlock, [this, total](uint64_t written) {
            // With a total of 1048576 bytes, 262144 written gives 0.25. The return value tells the
            // unpacker whether to go on.
            mStaUnzipPercent =
                static_cast<float>(static_cast<double>(written) / static_cast<double>(total));
            return !quit_->IsCancelled();
        });
    // Releases the archive object before its file may be removed below.
    archive.reset();
    switch (outcome.end) {
        case UnpackOutcome::End::kDone:
            return 1;
        case UnpackOutcome::End::kStopped:
            return -1;
        case UnpackOutcome::End::kFailed:
            break;
    }
    std::error_code error;
    // Removing the archive that failed makes the next update check fetch it again; a stopped one
    // returned above and is kept.
    fs::remove(zipPath, error);
    engine::log::Error("unzip error: e=" + outcome.error);
    mStaStatus = State::E_UNZIP_FAILED;
    return -1;
}

void DownloadMgr::UnzipNow() {
    std::string why;
    UnzipAll result = DownloadCompletedProc(&why);
    if (result == UnzipAll::kDone) {
        mStaStatus = State::E_DOWNLOAD_FINISHED;
    } else if (result == UnzipAll::kUnreadable) {
        Fail(State::E_UNZIP_FAILED, why);
    } else {
        mStaStatus = State::E_UNZIP_FAILED;
    }
}

void DownloadMgr::Fail(State state, const std::string& why) {
    if (kind_ == Kind::kBackground) {
        engine::log::Error("DownloadError, e=" + why);
    } else {
        core::QxDebugger::LogError("DownlaodMgr, error = " + why);
    }
    // Stored after the log call, so whoever sees the failure state finds the reason already
    // logged.
    mStaStatus = state;
}

void DownloadMgr::DeleteAllFiles() {
    for (const auto& pack : mUrlList) {
        std::error_code error;
        if (!pack->mFilePath.empty()) {
            fs::remove(pack->mFilePath, error);
        }
    }
}

}  // namespace net
