/*
 * Enlarges the writer's buffer, at least doubling it so that many small appends cause few
 * reallocations.
 */
#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

void Writer::Grow(std::size_t n) {
    std::size_t want = pos_ + n;
    std::size_t next = buf_.size() < 64 ? 128 : buf_.size() * 2;
    if (next < want) {
        next = want;
    }
    buf_.resize(next);
}

}  // namespace protocol::wire
