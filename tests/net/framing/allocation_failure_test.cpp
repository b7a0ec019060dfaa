// A reply whose body buffer cannot be allocated is refused with its log line. The program's
// operator new is replaced here so that one thread can make large allocations fail on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/log.h"
#include "net/framing/qx_protocol.h"
#include "tests/net/framing/frame_peer.h"

namespace {

// Allocations of at least this many bytes fail on this thread; 0: none fails.
thread_local std::size_t failFrom = 0;

class LargeAllocationsFail {
  public:
    explicit LargeAllocationsFail(std::size_t bytes) { failFrom = bytes; }
    ~LargeAllocationsFail() { failFrom = 0; }
};

}  // namespace

// Every plain form is replaced, the nothrow and array ones included: a form left to the
// runtime (a sanitizer's allocator) would hand out memory that these deletes cannot free.
namespace {
void* Allocate(std::size_t size) noexcept {
    if (failFrom != 0 && size >= failFrom) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

TEST(ReplyWithoutMemory, IsRefusedWithItsLogLineAndNothingElse) {
    const frame_peer::Bytes body(1 << 20, 0x5A);
    const frame_peer::Bytes reply = frame_peer::Join(
        {frame_peer::Frame(1002, 0, frame_peer::ToBytes("ok")), frame_peer::Frame(1002, 0, body)});
    engine::log::Capture log;
    std::optional<std::vector<net::RspMsgCntx>> frames;
    {
        LargeAllocationsFail fail(body.size());
        frames = net::QxProtocol::ParseRspCmd(reply);
    }
    EXPECT_FALSE(frames.has_value());
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "ParseCmd Not enough memory....");
    // The same reply parses whole when memory is there.
    frames = net::QxProtocol::ParseRspCmd(reply);
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(frames->back().cmdLen, 1 << 20);
}

}  // namespace
