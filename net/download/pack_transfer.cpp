/*
 * Fetches one pack into a temporary file with libcurl, resuming from the bytes already there.
 * FetchPack opens the file and fills an Attempt, which the header, body and progress callbacks
 * share while Run drives the transfer on the token's multi handle. The headers are collected
 * first, Decide judges them once, and only an accepted reply reaches the file and the counters.
 * The outcome is then worked out from the judged status, the libcurl code and the byte counts, in
 * that order; a refused range leads to one fresh start. CancelToken lets another thread raise a
 * stop and wake both the transfer and the pause.
 */
#include "net/download/pack_transfer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "net/download/pack_url.h"
#include "platform/http/curl_library.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlock = 2048;
constexpr size_t kFileBuffer = 64 * 1024;

// What the headers of the final reply said (a redirect's headers are forgotten).
struct ReplyHead {
    // -1 means the header was missing or unreadable, which differs from an announced length of 0.
    int64_t content_length = -1;
    int64_t range_start = -1;  // "Content-Range: bytes START-END/TOTAL"
    int64_t range_total = -1;  // TOTAL, also from "bytes */TOTAL"
};

// One request and its reply, shared with the libcurl callbacks.
struct Attempt {
    const platform::CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    int64_t offset = 0;  // the length already on disk, asked for as a range when above 0
    CancelToken* token = nullptr;
    TransferCounters* counters = nullptr;
    ReplyHead head;
    long status = 0;
    bool decided = false;   // the reply has been judged
    bool accepted = false;  // its body belongs in the file
    bool got_block = false;
    bool cancelled = false;
    bool write_failed = false;
    // libcurl writes here for as long as the easy handle has the buffer set, so the Attempt must
    // outlive the transfer.
    char error[CURL_ERROR_SIZE] = {};
};

// Parsing stops at the first character that is no digit: "1000-4999" gives 1000. Text such as "*"
// or a number too large for int64_t gives -1.
int64_t NumberAt(std::string_view text) {
    int64_t value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data() ? value : -1;
}

// Header lines arrive with their line end, so " 4000\r\n" becomes "4000".
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Header names are case-insensitive. Only `name` is folded, so `wanted` must be given in lower
// case.
bool NameIs(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
}

void ReadContentRange(std::string_view value, ReplyHead& head) {
    if (!value.starts_with("bytes ")) {
        return;
    }
    value.remove_prefix(6);
    const size_t slash = value.find('/');
    if (slash == std::string_view::npos) {
        return;
    }
    head.range_total = NumberAt(value.substr(slash + 1));
    // The slash was found, so the text is not empty and front() may be read.
    if (value.front() != '*') {
        head.range_start = NumberAt(value.substr(0, value.find('-')));
    }
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& attempt = *static_cast<Attempt*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // Each reply in a redirect chain begins with its own status line. Without the reset, a
        // redirect's Content-Length could pass for the pack's.
        attempt.head = ReplyHead{};
        return line.size();
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view name = line.substr(0, colon);
        std::string_view value = Trimmed(line.substr(colon + 1));
        if (NameIs(name, "content-length")) {
            attempt.head.content_length = NumberAt(value);
        } else if (NameIs(name, "content-range")) {
            ReadContentRange(value, attempt.head);
        }
    }
    // Returning any other count would make libcurl abort the transfer.
    return line.size();
}

// Judges the final reply once: a ranged request wants a 206 from the requested offset, a plain
// one any other success. An accepted reply sets the pack's size when it announces a length.
bool Decide(Attempt& a) {
    if (a.decided) {
        return a.accepted;
    }
    a.decided = true;
    a.curl->easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &a.status);
    if (a.offset > 0) {
        // The file is open for appending, so a body starting at another offset would be joined on
        // at the wrong place.
        a.accepted = a.status == 206 && a.head.range_start == a.offset;
    } else {
        // A 206 nobody asked for covers only part of the pack and must not pass as the whole.
        a.accepted = a.status >= 200 && a.status < 300 && a.status != 206;
    }
    if (a.accepted && a.head.content_length >= 0) {
        // The length of a ranged reply covers the remainder only: offset 1000 plus 4000 announced
        // bytes gives a size of 5000.
        a.counters->file_size->store(a.offset + a.head.content_length);
    }
    return a.accepted;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& a = *static_cast<Attempt*>(user);
    const size_t total = size * count;
    if (!Decide(a)) {
        return 0;  // an error page or a reply we do not take: ends the transfer
    }
    // Splitting a delivery keeps the counters and the stop check fine-grained: 5000 bytes go as
    // 2048, 2048 and 904.
    for (size_t at = 0; at < total; at += kBlock) {
        const size_t length = std::min(kBlock, total - at);
        if (std::fwrite(data + at, 1, length, a.file) != length) {
            a.write_failed = true;
            return 0;
        }
        // Counted after the write, so the counters do not include a block that fwrite refused.
        a.counters->received->fetch_add(static_cast<int64_t>(length));
        a.counters->batch_bytes->fetch_add(static_cast<int64_t>(length));
        if (!a.got_block) {
            a.got_block = true;
            if (a.counters->on_first_block) {
                a.counters->on_first_block();
            }
        }
        // Tested after the block is written and counted, so a stop does not cut a block in half.
        if (a.token->IsCancelled()) {
            a.cancelled = true;
            return 0;
        }
    }
    return total;
}

// libcurl also calls this while no data arrives, so a stop is noticed during connecting or a
// stall; a nonzero return aborts the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& a = *static_cast<Attempt*>(user);
    if (a.token->IsCancelled()) {
        a.cancelled = true;
        return 1;
    }
    return 0;
}

void Configure(Attempt& a, const std::string& url, const DownloadOptions& options) {
    const platform::CurlLibrary& curl = *a.curl;
    CURL* easy = a.easy;
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    // A pack fetched over https is never redirected to plain HTTP (the policy's rule).
    options.tls.ApplyTo(curl, easy, url);
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its time-outs, which would be unsound on a worker
    // thread.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_limit);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options.low_speed_time_s);
    if (a.offset > 0) {
        // An offset of 1000 asks for everything from byte 1000 to the end.
        curl.easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(a.offset));
    }
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &a);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &a);
    // libcurl skips the progress callback unless this is switched to 0.
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &a);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, a.error);
}

// Runs the request on the token's multi handle until it ends or the token is raised.
CURLcode Run(Attempt& a) {
    const platform::CurlLibrary& curl = *a.curl;
    auto* multi = static_cast<CURLM*>(a.token->multi());
    if (curl.multi_add_handle(multi, a.easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl.multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            break;
        }
        if (a.token->IsCancelled()) {
            a.cancelled = true;
            break;
        }
        // Sleeps for up to a second until there is traffic. The wakeup sent by Cancel ends the
        // wait early, even when it arrives just before the poll begins.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    // The multi interface delivers the transfer's result as a message, which must be read before
    // the handle is removed because removal invalidates it.
    while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == a.easy) {
            code = msg->data.result;
        }
    }
    curl.multi_remove_handle(multi, a.easy);
    return code;
}

}  // namespace

CancelToken::CancelToken() : curl_(platform::LoadCurl(&why_no_curl_)) {
    // A null multi handle stands for both failures, a missing libcurl and a failed set-up;
    // FetchPack tests it before using the library.
    multi_ = curl_ != nullptr ? curl_->multi_init() : nullptr;
    if (curl_ != nullptr && multi_ == nullptr) {
        why_no_curl_ = "libcurl could not make a transfer set";
    }
}

CancelToken::~CancelToken() {
    if (multi_ != nullptr) {
        curl_->multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

void CancelToken::Cancel() {
    {
        // Setting the flag under the mutex keeps Pause from testing it, missing the notification
        // and then sleeping the full time.
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
    if (multi_ != nullptr) {
        // This is a multi call libcurl allows from another thread while the worker is polling.
        curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    }
}

bool CancelToken::Pause(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    // True means the pause ran its full length; a token already raised gives false without
    // waiting.
    return !wake_.wait_for(lock, pause, [this] { return cancelled_.load(); });
}

FetchResult FetchPack(const std::string& url, const fs::path& temp, const DownloadOptions& options,
                      CancelToken& token, TransferCounters& counters) {
    using End = FetchResult::End;
    const std::string where = UrlForLog(url) + ": ";
    if (token.multi() == nullptr) {
        return {End::kFailed, where + token.why_no_curl()};
    }
    const platform::CurlLibrary& curl = *token.curl();
    bool restarted = false;
    for (;;) {
        // Each round starts from zero, so a restart does not carry over the refused attempt's
        // numbers.
        counters.received->store(0);
        counters.file_size->store(0);
        std::error_code error;
        int64_t offset = 0;
        if (fs::exists(temp, error)) {
            const auto length = fs::file_size(temp, error);
            if (error) {
                return {End::kFailed, where + "cannot read the length of " + temp.string()};
            }
            offset = static_cast<int64_t>(length);
            // The resumed part counts as received for the batch: a 1000-byte partial file adds
            // 1000 here, and the restart below takes it back.
            counters.batch_bytes->fetch_add(offset);
        }
        fs::create_directories(temp.parent_path(), error);
        // Appending keeps the partial file; with nothing to resume the file is created or emptied.
        std::FILE* file = std::fopen(temp.c_str(), offset > 0 ? "ab" : "wb");
        if (file == nullptr) {
            return {End::kFailed, where + "cannot open " + temp.string()};
        }
        // Buffering may only be changed before the first operation on the stream.
        std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
        counters.received->store(offset);

        Attempt a;
        a.curl = &curl;
        a.easy = curl.easy_init();
        a.file = file;
        a.offset = offset;
        a.token = &token;
        a.counters = &counters;
        // Stays in force when easy_init returns null, so that case ends in the general error
        // return below.
        CURLcode code = CURLE_FAILED_INIT;
        if (a.easy != nullptr) {
            Configure(a, url, options);
            code = Run(a);
            // libcurl can end a reply without calling OnBody, for instance when it finds a range
            // refused; the tests below still need its status.
            if (!a.decided) {
                curl.easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &a.status);
            }
        }
        // Buffered data may reach the disk only now, so a full disk can show up here although each
        // fwrite succeeded.
        const bool flushed = std::fclose(file) == 0;
        // Comes before the other results because an aborted transfer also leaves an error code.
        // The partial file is kept for resuming.
        if (a.cancelled || token.IsCancelled()) {
            curl.easy_cleanup(a.easy);
            return {End::kCancelled, ""};
        }
        if (code == CURLE_OK && !a.decided) {
            // Must run before the cleanup, since it reads the status from the handle.
            Decide(a);  // a reply without a body
        }
        curl.easy_cleanup(a.easy);
        if (a.write_failed || !flushed) {
            return {End::kFailed, where + "cannot write " + temp.string()};
        }

        // A ranged request the server did not honour, or a 416 for another length: the
        // partial file cannot be trusted, so the pack starts again from byte 0, once.
        const bool complete_already = offset > 0 && a.status == 416 && a.head.range_total == offset;
        // Other statuses, such as 404 or 503, say nothing about the partial file, so it is kept
        // and the fetch just fails.
        const bool range_refused =
            offset > 0 && !a.accepted && !complete_already &&
            (code == CURLE_RANGE_ERROR || a.status == 200 || a.status == 206 || a.status == 416);
        if (complete_already) {
            counters.file_size->store(offset);
            return {End::kComplete, ""};
        }
        if (range_refused) {
            // After a restart the offset is normally 0 and this cannot be reached; it ends the
            // loop if the partial file could not be removed.
            if (restarted) {
                return {End::kFailed,
                        where + "the server does not honour the range request (HTTP status " +
                            std::to_string(a.status) + ")"};
            }
            restarted = true;
            counters.batch_bytes->fetch_sub(offset);
            fs::remove(temp, error);
            continue;
        }
        // Precedes the code check because refusing a body makes libcurl report a write error,
        // which would hide the HTTP status.
        if (a.decided && !a.accepted) {
            return {End::kFailed, where + "HTTP status " + std::to_string(a.status)};
        }
        if (code != CURLE_OK) {
            return {End::kFailed,
                    where + (a.error[0] != '\0' ? std::string(a.error) : curl.easy_strerror(code))};
        }
        // Without an announced length nothing can confirm that the body is whole, so it is not
        // reported as complete.
        if (a.head.content_length < 0) {
            return {End::kShort, where + "the reply announced no length"};
        }
        const int64_t received = counters.received->load();
        const int64_t size = counters.file_size->load();
        // Both numbers include the resumed part: 1000 on disk plus 4000 received matches a size of
        // 5000.
        if (received != size) {
            return {End::kShort, where + "the transfer ended after " + std::to_string(received) +
                                     " of " + std::to_string(size) + " bytes"};
        }
        return {End::kComplete, ""};
    }
}

}  // namespace net
