#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "net/download/download_options.h"

namespace platform {
struct CurlLibrary;
}

namespace net {

// The quit request of one batch of downloads: raised from any thread, seen by the batch's
// transfer after each block and at once while it waits on the network, and by its pauses.
// Owns the network wait of the transfers run under it (loading libcurl when it is first made;
// without it every transfer under the token fails, saying why). Not copyable.
class CancelToken {
  public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Raises the request and wakes a transfer or a pause waiting under this token.
    void Cancel();
    bool IsCancelled() const { return cancelled_.load(); }
    // Waits up to `pause`; false when the request was raised (before or during the wait).
    bool Pause(std::chrono::milliseconds pause);
    // The libcurl multi handle the transfers of this token run on (internal); nullptr when
    // libcurl could not be loaded, why_no_curl() then saying why.
    void* multi() const { return multi_; }
    const platform::CurlLibrary* curl() const { return curl_; }
    const std::string& why_no_curl() const { return why_no_curl_; }

  private:
    std::atomic<bool> cancelled_{false};
    std::string why_no_curl_;
    const platform::CurlLibrary* curl_;
    void* multi_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
};

// The counters one transfer keeps up to date for the main thread to read.
struct TransferCounters {
    std::atomic<int64_t>* received = nullptr;   // bytes of this pack on disk, resumed part included
    std::atomic<int64_t>* file_size = nullptr;  // size of the complete pack once known, else 0
    std::atomic<int64_t>* batch_bytes = nullptr;  // bytes of the whole batch on disk
    std::function<void()> on_first_block;         // after the first block read from the reply
};

// How fetching one pack ended.
struct FetchResult {
    enum class End {
        kComplete,   // the temporary file holds the whole pack
        kCancelled,  // the token was raised; the temporary file keeps what was written
        kShort,      // the reply ended before the announced length, or announced none
        kFailed,     // a network, HTTP status or file error; `error` says which
    };
    End end = End::kFailed;
    std::string error;  // never carries the URL's query
};

// Fetches `url` (HTTP or HTTPS, certificates checked, redirects followed) into the temporary
// file `temp`, appending to what an earlier attempt left there: the request then asks for the
// rest with a range from the file's length L. The reply is read in blocks of up to 2048
// bytes, each appended to the file and added to the counters; the pack's size is L plus the
// reply's content length. A server that ignores the range (a whole-file reply, or a range
// that starts elsewhere), or that answers "416 Range Not Satisfiable" for a length other than
// L, has the temporary file emptied and the pack fetched again from byte 0, once; a 416 whose
// total equals L means the file was complete already. Runs on the caller's (worker) thread and
// blocks until the transfer ends.
FetchResult FetchPack(const std::string& url, const std::filesystem::path& temp,
                      const DownloadOptions& options, CancelToken& token,
                      TransferCounters& counters);

}  // namespace net
