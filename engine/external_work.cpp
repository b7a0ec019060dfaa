#include "engine/external_work.h"

#include <atomic>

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

ExternalWork::Scope::Scope() {
    ++Count();
}

ExternalWork::Scope::~Scope() {
    --Count();
}

}  // namespace engine
