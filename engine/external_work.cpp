#include "engine/external_work.h"

#include <atomic>
#include <memory>
#include <utility>

namespace engine {

namespace {

std::atomic<int>& Count() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

bool ExternalWork::Pending() {
    return Count().load() > 0;
}

std::thread ExternalWork::StartThread(std::function<void()> work) {
    // Counted before the thread exists, so no frame sees the work started but not pending.
    auto pending = std::make_shared<Scope>();
    return std::thread([work = std::move(work), pending]() mutable {
        work();
        pending.reset();
    });
}

ExternalWork::Scope::Scope() {
    ++Count();
}

ExternalWork::Scope::~Scope() {
    --Count();
}

}  // namespace engine
