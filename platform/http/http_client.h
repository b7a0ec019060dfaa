#pragma once

#include <any>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/web_request_awaiter.h"
#include "platform/http/tls_policy.h"

namespace platform {

// One POST to send. Certificates are always checked on HTTPS.
struct HttpRequest {
    std::string url;
    std::vector<uint8_t> body;
    // "Name: value" lines; "Name;" sends a header with an empty value.
    std::vector<std::string> headers;
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
    // A reply body longer than this fails the request as soon as it is announced or exceeded:
    // the transfer stops and nothing beyond the limit is kept; 0: no limit.
    size_t max_reply_bytes = 0;
    // How the server's certificate is checked (never not at all).
    TlsPolicy tls;
    // Run on the worker thread over a reply that arrived whole (never on the main thread, so a
    // long parse stalls no frame); its value becomes HttpResult::digested. It must not touch
    // the game's state. An error text it sets fails the call.
    std::function<std::any(const std::vector<uint8_t>& body, std::string& error)> digest;
};

// How a request ended. `error` is set (and `ok` false) on a network error, a failed
// certificate check, a time-out, a reply over the request's size limit, an HTTP status of 400
// or above or a digest that failed.
struct HttpResult {
    bool ok = false;
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;
    // What the request's digest made of the body (empty without a digest).
    std::any digested;
};

// The state of one request as the main thread sees it. Main thread only.
class HttpCall {
  public:
    bool IsDone() const { return done_; }
    // The outcome; meaningful once IsDone().
    const HttpResult& result() const { return result_; }
    // Runs `fn` with the outcome when the call is done (at once when it already is).
    void OnDone(std::function<void(const HttpResult&)> fn);
    // Completed together with the call, for routines that await it with WebRequestAwaiter.
    const std::shared_ptr<core::WebRequestOperation>& operation() const { return operation_; }

  private:
    friend class HttpClient;
    void Finish(HttpResult result);

    bool done_ = false;
    HttpResult result_;
    std::vector<std::function<void(const HttpResult&)>> waiting_;
    std::shared_ptr<core::WebRequestOperation> operation_ =
        std::make_shared<core::WebRequestOperation>();
};

struct CurlLibrary;

// An HTTP client over libcurl's multi interface: one worker thread sends every request, the
// outcomes wait in a queue until the main thread drains it, so no frame ever blocks on the
// network. libcurl is loaded and the worker started by the first Post, so a run that sends
// nothing pays for neither; when libcurl cannot be loaded every call fails with the reason.
// Post and DrainCompleted are for the main thread; the worker is internal.
class HttpClient {
  public:
    // Over the system's libcurl.
    HttpClient();
    // Over the libcurl of `curl_file` (a name the dynamic loader looks up, or a path).
    explicit HttpClient(std::string curl_file);
    // Stops the worker; requests still in flight are dropped without completing.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request and returns its call, completed by a later DrainCompleted (failed,
    // saying why, when libcurl cannot be loaded).
    std::shared_ptr<HttpCall> Post(HttpRequest request);
    // Completes every call whose outcome has arrived, in arrival order; returns how many.
    size_t DrainCompleted();
    // Calls still waiting for DrainCompleted to complete them.
    size_t InFlight() const;

    // One request on the worker (internal).
    struct Job;

  private:
    // Loads libcurl and starts the worker, once; false with `why` set when it cannot.
    bool Start(std::string* why);
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queued_;
    std::deque<std::pair<std::shared_ptr<HttpCall>, HttpResult>> finished_;
    size_t in_flight_ = 0;
    bool stopping_ = false;
    std::string curl_file_;
    std::string start_error_;  // why Start failed; it is not tried again
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    std::thread worker_;
};

}  // namespace platform
