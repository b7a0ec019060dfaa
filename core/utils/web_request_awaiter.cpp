/*
 * Runs completion callbacks once, whether added before or after the operation finishes, and ties
 * an awaiter to that event without keeping the awaiter's continuation alive.
 */
#include "core/utils/web_request_awaiter.h"

namespace core {

void WebRequestOperation::Complete() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_mutex);
        // Flag and list change under one lock, so a concurrent AddCompleted either lands in the
        // list before the swap or sees the flag and runs its callback itself.
        if (m_done.exchange(true)) {
            return;
        }
        callbacks.swap(m_completed);
    }
    // Run outside the lock, so a callback may call AddCompleted on this operation without
    // deadlocking.
    for (auto& callback : callbacks) {
        callback();
    }
}

void WebRequestOperation::AddCompleted(std::function<void()> callback) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_done.load()) {
            m_completed.push_back(std::move(callback));
            return;
        }
    }
    callback();
}

WebRequestAwaiter::WebRequestAwaiter(std::shared_ptr<WebRequestOperation> operation)
    : asyncOp(std::move(operation)), continuation_(std::make_shared<std::function<void()>>()) {
    if (asyncOp) {
        std::weak_ptr<std::function<void()>> weak = continuation_;
        asyncOp->AddCompleted([weak] {
            if (auto continuation = weak.lock(); continuation && *continuation) {
                (*continuation)();
            }
        });
    }
}

void WebRequestAwaiter::OnCompleted(std::function<void()> continuation) {
    *continuation_ = std::move(continuation);
}

void WebRequestAwaiter::await_suspend(engine::Routine::CoHandle routine) {
    engine::WaitUntil until([operation = asyncOp] { return operation && operation->IsDone(); });
    until.await_suspend(routine);
}

}  // namespace core
