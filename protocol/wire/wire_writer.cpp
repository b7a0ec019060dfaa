#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

void Writer::Grow(std::size_t n) {
    std::size_t want = pos_ + n;
    std::size_t next = buf_.size() < 64 ? 128 : buf_.size() * 2;
    if (next < want)
        next = want;
    buf_.resize(next);
}

void Writer::MoveForLength(std::size_t lengthAt, std::size_t length) {
    std::size_t lengthBytes = 1;
    for (std::size_t v = length; v >= 0x80; v >>= 7)
        ++lengthBytes;
    Ensure(lengthBytes - 1);
    std::uint8_t* base = buf_.data() + lengthAt;
    std::memmove(base + lengthBytes, base + 1, length);
    std::size_t v = length;
    for (std::size_t i = 0; i + 1 < lengthBytes; ++i) {
        base[i] = static_cast<std::uint8_t>(v) | 0x80;
        v >>= 7;
    }
    base[lengthBytes - 1] = static_cast<std::uint8_t>(v);
    pos_ += lengthBytes - 1;
}

void Writer::FailDepth() {
    depth_ = 0;
    Fail(ErrorKind::Depth, "Maximum nesting depth of records exceeded while writing");
}

}  // namespace protocol::wire
