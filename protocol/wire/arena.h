#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "protocol/wire/record_pool.h"

namespace protocol::wire {

// Memory of one decoded message: its records and their lists' storage, bumped out of a few blocks
// in the order they are read and given back all at once. It runs no destructors: whoever places
// an object here destroys it (the lists of records destroy their elements). Blocks come from a
// bounded per-thread cache, so a steady stream of decodes allocates nothing. Not thread-safe.
class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    void* Allocate(std::size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (static_cast<std::size_t>(end_ - next_) < bytes) {
            return AllocateSlow(bytes);
        }
        void* p = next_;
        next_ += bytes;
        return p;
    }

    template <class T, class... Args>
    T* Make(Args&&... args) {
        static_assert(alignof(T) <= kAlign);
        return ::new (Allocate(sizeof(T))) T(std::forward<Args>(args)...);
    }

    // One block of memory, its header in front (the arena's own type).
    struct Block;

  private:
    static constexpr std::size_t kAlign = 16;

    void* AllocateSlow(std::size_t bytes);

    unsigned char* next_ = nullptr;
    unsigned char* end_ = nullptr;
    Block* blocks_ = nullptr;
    std::size_t nextSize_ = 0;
};

namespace detail {

// A root record and the arena that holds it and everything decoded into it.
template <class T>
struct ArenaRoot {
    Arena arena;
    T* record;

    ArenaRoot() : record(arena.Make<T>(&arena)) {}
    ArenaRoot(const ArenaRoot&) = delete;
    ArenaRoot& operator=(const ArenaRoot&) = delete;
    ~ArenaRoot() { record->~T(); }
};

}  // namespace detail

// A new record at its initial values in an arena of its own, for decoding into: the records read
// into its lists go into the same arena, and the arena lives as long as the returned pointer or
// any copy (or alias, std::shared_ptr<U>(root, element)) of it. An element taken from one of its
// lists by plain pointer is valid only while the root is held; moving a record out of the arena
// (T kept = std::move(*element)) gives a record that owns everything it holds.
template <class T>
std::shared_ptr<T> NewArenaRecord() {
    auto root = std::allocate_shared<detail::ArenaRoot<T>>(RecordAllocator<detail::ArenaRoot<T>>{});
    T* record = root->record;
    return std::shared_ptr<T>(std::move(root), record);
}

}  // namespace protocol::wire
