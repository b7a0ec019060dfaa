#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/routine.h"

namespace core {

// The asynchronous operation of one web request, as waiters see it: a done flag and a
// completion event. The HTTP client marks it complete on the main thread; IsDone is safe from
// any thread.
class WebRequestOperation {
  public:
    bool IsDone() const { return m_done.load(); }
    // Marks the operation done and runs each completion callback once, in the order added.
    // Later calls do nothing.
    void Complete();
    // Runs `callback` on completion (at once when already done).
    void AddCompleted(std::function<void()> callback);

  private:
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_completed;
};

// Lets a routine wait for a web request without blocking the frame: poll IsCompleted, or
// `co_await` it inside an engine routine (it resumes in the routine phase after completion).
// The awaiter may be dropped before the request completes. Main thread only.
class WebRequestAwaiter {
  public:
    // Subscribes to the operation's completion; a null operation never completes.
    explicit WebRequestAwaiter(std::shared_ptr<WebRequestOperation> operation);

    bool IsCompleted() const { return asyncOp && asyncOp->IsDone(); }
    // Stores the action to run on completion (a later call replaces it).
    void OnCompleted(std::function<void()> continuation);
    // Nothing: the awaiting routine reads the request itself.
    void GetResult() const {}

    bool await_ready() const { return IsCompleted(); }
    void await_suspend(engine::Routine::CoHandle routine);
    void await_resume() const {}

    std::shared_ptr<WebRequestOperation> asyncOp;

  private:
    // Shared with the operation's completion callback, which must not outlive the awaiter.
    std::shared_ptr<std::function<void()>> continuation_;
};

namespace ExtensionMethods {
// A new awaiter for the operation.
inline WebRequestAwaiter GetAwaiter(std::shared_ptr<WebRequestOperation> operation) {
    return WebRequestAwaiter(std::move(operation));
}
}  // namespace ExtensionMethods

}  // namespace core
