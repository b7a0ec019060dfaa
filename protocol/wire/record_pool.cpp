#include "protocol/wire/record_pool.h"

#include <new>

namespace protocol::wire {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = RecordPool::kLargestPooled;
constexpr std::size_t kClasses = kLargest / kGranule;
// Bytes a thread keeps per size, so a thread that once decoded a huge message holds little.
constexpr std::size_t kKeptBytesPerClass = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct ThreadStore {
    FreeBlock* heads[kClasses] = {};
    std::size_t kept[kClasses] = {};

    ~ThreadStore();
};

// Set once the thread's store is gone; blocks released after that (records destroyed by later
// thread-exit work) go straight back to the general allocator.
thread_local bool storeGone = false;

ThreadStore::~ThreadStore() {
    for (FreeBlock*& head : heads) {
        while (head != nullptr) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    storeGone = true;
}

ThreadStore& Store() {
    thread_local ThreadStore store;
    return store;
}

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule - 1;
}

std::size_t BlockSize(std::size_t sizeClass) {
    return (sizeClass + 1) * kGranule;
}

}  // namespace

// Under AddressSanitizer every block goes through the general allocator, so that a record used
// after its release is still reported. GCC says so with __SANITIZE_ADDRESS__, clang through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QX_WIRE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_WIRE_ASAN 1
#endif
#endif
#if defined(QX_WIRE_ASAN)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

void* RecordPool::Allocate(std::size_t bytes) {
    if (!kPooling || bytes == 0 || bytes > kLargest || storeGone) {
        return ::operator new(bytes);
    }
    const std::size_t c = ClassOf(bytes);
    ThreadStore& store = Store();
    if (FreeBlock* block = store.heads[c]) {
        store.heads[c] = block->next;
        store.kept[c] -= BlockSize(c);
        return block;
    }
    return ::operator new(BlockSize(c));
}

void RecordPool::Release(void* block, std::size_t bytes) noexcept {
    if (!kPooling || bytes == 0 || bytes > kLargest || storeGone) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    const std::size_t size = BlockSize(c);
    ThreadStore& store = Store();
    if (store.kept[c] + size > kKeptBytesPerClass) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = store.heads[c];
    store.heads[c] = free;
    store.kept[c] += size;
}

}  // namespace protocol::wire
