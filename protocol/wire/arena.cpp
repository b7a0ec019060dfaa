#include "protocol/wire/arena.h"

#include <algorithm>

namespace protocol::wire {

namespace {

// Block sizes run from kFirst, doubling, to kLargestKept; a thread keeps up to kKeptPerSize
// released blocks of each of these sizes. Larger blocks go back to the general allocator.
constexpr std::size_t kFirst = 4096;
constexpr int kSizes = 7;  // 4 KiB .. 256 KiB
constexpr std::size_t kLargestKept = kFirst << (kSizes - 1);
constexpr int kKeptPerSize = 2;

// Under AddressSanitizer blocks are not kept, so that a record used after its arena is gone is
// still reported. GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeeping = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeeping = false;
#else
constexpr bool kKeeping = true;
#endif
#else
constexpr bool kKeeping = true;
#endif

int SizeIndex(std::size_t size) {
    int i = 0;
    while (i < kSizes && (kFirst << i) != size) {
        ++i;
    }
    return i;
}

}  // namespace

struct Arena::Block {
    Block* next;
    std::size_t size;  // with this header
};

namespace {

struct BlockCache {
    Arena::Block* heads[kSizes] = {};
    int kept[kSizes] = {};
    ~BlockCache();
};

thread_local bool cacheGone = false;

BlockCache& Cache() {
    thread_local BlockCache cache;
    return cache;
}

Arena::Block* TakeKept(std::size_t size) {
    const int i = SizeIndex(size);
    if (!kKeeping || cacheGone || i == kSizes) {
        return nullptr;
    }
    BlockCache& cache = Cache();
    Arena::Block* b = cache.heads[i];
    if (b != nullptr) {
        cache.heads[i] = b->next;
        --cache.kept[i];
    }
    return b;
}
bool Keep(Arena::Block* b) {
    const int i = SizeIndex(b->size);
    if (!kKeeping || cacheGone || i == kSizes) {
        return false;
    }
    BlockCache& cache = Cache();
    if (cache.kept[i] == kKeptPerSize) {
        return false;
    }
    b->next = cache.heads[i];
    cache.heads[i] = b;
    ++cache.kept[i];
    return true;
}

BlockCache::~BlockCache() {
    for (Arena::Block*& head : heads) {
        while (head != nullptr) {
            Arena::Block* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    cacheGone = true;
}

}  // namespace

Arena::~Arena() {
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        if (!Keep(blocks_)) {
            ::operator delete(blocks_);
        }
        blocks_ = next;
    }
}

void* Arena::AllocateSlow(std::size_t bytes) {
    constexpr std::size_t kHeader = (sizeof(Block) + kAlign - 1) & ~(kAlign - 1);
    std::size_t size = std::max(nextSize_, kFirst);
    while (size - kHeader < bytes && size <= kLargestKept) {
        size *= 2;
    }
    if (size - kHeader < bytes) {
        size = kHeader + bytes;
    }
    nextSize_ = std::min(size * 2, kLargestKept);
    Block* b = TakeKept(size);
    if (b == nullptr) {
        b = static_cast<Block*>(::operator new(size));
        b->size = size;
    }
    b->next = blocks_;
    blocks_ = b;
    unsigned char* start = reinterpret_cast<unsigned char*>(b) + kHeader;
    next_ = start + bytes;
    end_ = reinterpret_cast<unsigned char*>(b) + size;
    return start;
}

}  // namespace protocol::wire
