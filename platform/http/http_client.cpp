/*
 * Sends POST requests through libcurl's multi interface from one worker thread and hands the
 * outcomes back to the thread that drains them. Post wraps a request in a Job and queues it; Run
 * takes the queue, turns each Job into an easy handle, drives the transfers and puts their results
 * on a second queue. DrainCompleted empties that queue and finishes the calls, so their callbacks
 * run on the draining thread. The mutex guards both queues, the in-flight count and the stop flag;
 * the library table and the multi handle are set before the worker starts and are read without it.
 */
#include "platform/http/http_client.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/http/curl_library.h"

namespace platform {

// libcurl keeps raw pointers to the Job and its error buffer while a transfer runs, so a Job must
// not change address. It is held by unique_ptr, and moving that from the queue to the running map
// leaves the Job in place.
struct HttpClient::Job {
    HttpRequest request;
    std::shared_ptr<HttpCall> call;
    std::vector<uint8_t> reply;
    curl_slist* headers = nullptr;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t n = size * count;
    const size_t limit = job->request.max_reply_bytes;
    // Subtracting the smaller of the two sizes keeps the unsigned result from wrapping. With a
    // limit of 10 and 8 bytes held, 2 more fit, while a chunk of 3 exceeds 10 - 8 and ends the
    // transfer.
    if (limit != 0 && n > limit - std::min(limit, job->reply.size())) {
        // Any count other than n makes libcurl end the transfer.
        job->too_large = true;
        return 0;
    }
    job->reply.insert(job->reply.end(), data, data + n);
    return n;
}

CURL* MakeEasy(const CurlLibrary& curl, HttpClient::Job& job);

}  // namespace

void HttpCall::OnDone(std::function<void(const HttpResult&)> fn) {
    if (done_) {
        fn(result_);
    } else {
        waiting_.push_back(std::move(fn));
    }
}

void HttpCall::Finish(HttpResult result) {
    result_ = std::move(result);
    done_ = true;
    // The list is emptied before the callbacks run, and done_ is already true, so a callback that
    // calls OnDone again is served at once instead of growing the list being walked.
    for (auto& fn : std::exchange(waiting_, {})) {
        fn(result_);
    }
    operation_->Complete();
}

HttpClient::HttpClient() : HttpClient(kCurlLibraryFile) {}

HttpClient::HttpClient(std::string curl_file) : curl_file_(std::move(curl_file)) {}

HttpClient::~HttpClient() {
    if (!worker_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The wake-up ends a poll that could otherwise last 200 ms. The multi handle is cleaned up
    // only after the join, because the worker detaches its remaining transfers from it on the way
    // out.
    curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

bool HttpClient::Start(std::string* why) {
    if (worker_.joinable()) {
        return true;
    }
    if (!start_error_.empty()) {
        *why = start_error_;
        return false;
    }
    curl_ = LoadCurl(&start_error_, curl_file_);
    multi_ = curl_ != nullptr ? curl_->multi_init() : nullptr;
    if (multi_ == nullptr) {
        if (start_error_.empty()) {
            start_error_ = "libcurl could not make a transfer set";
        }
        *why = start_error_;
        return false;
    }
    worker_ = std::thread([this] { Run(); });
    return true;
}

std::shared_ptr<HttpCall> HttpClient::Post(HttpRequest request) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->call = std::make_shared<HttpCall>();
    std::shared_ptr<HttpCall> call = job->call;
    std::string why;
    if (!Start(&why)) {
        // Completed by the next drain, as every outcome is.
        HttpResult failed;
        failed.error = "HTTP: " + why;
        std::lock_guard lock(mutex_);
        finished_.emplace_back(call, std::move(failed));
        ++in_flight_;
        return call;
    }
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
        ++in_flight_;
    }
    curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    return call;
}

size_t HttpClient::DrainCompleted() {
    std::deque<std::pair<std::shared_ptr<HttpCall>, HttpResult>> done;
    {
        // Only the swap and the count need the lock. The callbacks run after it is released, so
        // they may call Post or InFlight, which take the same mutex.
        std::lock_guard lock(mutex_);
        done.swap(finished_);
        in_flight_ -= done.size();
    }
    for (auto& [call, result] : done) {
        call->Finish(std::move(result));
    }
    return done.size();
}

size_t HttpClient::InFlight() const {
    std::lock_guard lock(mutex_);
    return in_flight_;
}

namespace {

CURL* MakeEasy(const CurlLibrary& curl, HttpClient::Job& job) {
    CURL* easy = curl.easy_init();
    if (easy == nullptr) {
        return nullptr;
    }
    const HttpRequest& r = job.request;
    curl.easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    r.tls.ApplyTo(curl, easy, r.url);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_POST, 1L);
    // The size has to be set before the copy: libcurl then copies exactly that many bytes, where
    // it would otherwise stop at the first zero byte of a binary body.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
    curl.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS,
                     r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.connect_timeout_ms);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.total_timeout_ms);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    // A reply that announces its length is refused before any of it is read.
    if (r.max_reply_bytes != 0) {
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(r.max_reply_bytes));
    }
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, job.error);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, &job);
    // The client adds no header of its own: no default content type, no "Expect".
    job.headers = curl.slist_append(job.headers, "Content-Type:");
    job.headers = curl.slist_append(job.headers, "Expect:");
    for (const std::string& header : r.headers) {
        job.headers = curl.slist_append(job.headers, header.c_str());
    }
    // libcurl does not copy this list, so it is freed only after the easy handle is cleaned up.
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers);
    return easy;
}

HttpResult ResultOf(const CurlLibrary& curl, CURL* easy, CURLcode code, HttpClient::Job& job) {
    HttpResult result;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(job.reply);
    // A transfer stopped by CollectBody ends with a write error, so the flag is tested ahead of
    // the code to report the size instead.
    if (job.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        result.body.clear();
        result.error =
            "reply larger than " + std::to_string(job.request.max_reply_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = job.error[0] != '\0' ? job.error : curl.easy_strerror(code);
    } else if (result.status >= 400) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else if (job.request.digest) {
        std::string why;
        // An exception leaving the worker's thread function would end the program, so it becomes
        // the call's error text.
        try {
            result.digested = job.request.digest(result.body, why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        result.ok = why.empty();
        result.error = std::move(why);
    } else {
        result.ok = true;
    }
    return result;
}

}  // namespace

void HttpClient::Run() {
    const CurlLibrary& curl = *curl_;
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Job>> running;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
            fresh.swap(queued_);
        }
        for (auto& job : fresh) {
            CURL* easy = MakeEasy(curl, *job);
            if (easy == nullptr || curl.multi_add_handle(multi, easy) != CURLM_OK) {
                if (easy != nullptr) {
                    curl.easy_cleanup(easy);
                }
                curl.slist_free_all(job->headers);
                HttpResult failed;
                failed.error = "could not start the request";
                std::lock_guard lock(mutex_);
                finished_.emplace_back(job->call, std::move(failed));
                continue;
            }
            running.emplace(easy, std::move(job));
        }
        int still_running = 0;
        curl.multi_perform(multi, &still_running);
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = msg->easy_handle;
            auto it = running.find(easy);
            // The result is built first, because the message is no longer valid once its handle is
            // removed, and the status is read from the handle. The digest runs in here too,
            // outside the lock, so a long parse does not hold up Post.
            HttpResult result = ResultOf(curl, easy, msg->data.result, *it->second);
            curl.multi_remove_handle(multi, easy);
            curl.easy_cleanup(easy);
            curl.slist_free_all(it->second->headers);
            {
                std::lock_guard lock(mutex_);
                finished_.emplace_back(it->second->call, std::move(result));
            }
            running.erase(it);
        }
        // Returns on network activity, on a wake-up from Post or the destructor, or after 200 ms.
        curl.multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& [easy, job] : running) {
        curl.multi_remove_handle(multi, easy);
        curl.easy_cleanup(easy);
        curl.slist_free_all(job->headers);
    }
}

}  // namespace platform
