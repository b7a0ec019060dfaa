#pragma once

#include <cstddef>
#include <memory>

namespace protocol::wire {

// Memory for decoded records. A decode makes many small blocks of a few sizes and a released
// record returns them all at once; each thread keeps released blocks by size and hands them to its
// next decode, which is much cheaper than the general allocator's slow paths for the sizes past its
// own small per-thread cache. A thread keeps a bounded number of bytes per size; the rest, and
// everything at thread exit, goes back to the general allocator. A block released on another
// thread joins that thread's store.
class RecordPool {
  public:
    // Blocks up to this size are kept; larger ones go straight to the general allocator.
    static constexpr std::size_t kLargestPooled = 1024;

    static void* Allocate(std::size_t bytes);
    static void Release(void* block, std::size_t bytes) noexcept;
};

// The allocator of decoded records' shared blocks (record, or chunk of records, with its owner).
template <class T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RecordPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RecordPool::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecordAllocator<U>&) const {
        return true;
    }
};

// A new record for reading into. Record classes initialise every member in their declarations, so
// default-initialisation is complete; value-initialisation would clear the memory first for
// nothing.
template <class T>
std::shared_ptr<T> NewRecord() {
    return std::allocate_shared_for_overwrite<T>(RecordAllocator<T>{});
}

}  // namespace protocol::wire
