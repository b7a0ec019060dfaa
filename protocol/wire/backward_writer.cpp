#include "protocol/wire/backward_writer.h"

namespace protocol::wire {

std::uint8_t* BackwardWriter::Grow(std::uint8_t* p, std::size_t n) {
    const std::size_t used = Mark(p);
    std::size_t next = buf_.size() < 256 ? 512 : buf_.size() * 2;
    if (next < used + n) {
        next = used + n;
    }
    std::vector<std::uint8_t> grown(next);
    if (used != 0) {
        std::memcpy(grown.data() + next - used, p, used);
    }
    buf_ = std::move(grown);
    return end() - used;
}

// The text is left out here and copied straight from the string by CopyOut; its room stays, so
// lengths and marks count it.
std::uint8_t* BackwardWriter::PutLongString(std::uint8_t* p, std::uint32_t key,
                                            std::string_view s) {
    p = Ensure(p, s.size() + kScalarField);
    p -= s.size();
    holes_.push_back({Mark(p), s.data(), s.size()});
    return PutVarint(PutVarint(p, s.size()), key);
}

void BackwardWriter::CopyOut(const std::uint8_t* p, std::uint8_t* out) const {
    const std::uint8_t* end = buf_.data() + buf_.size();
    // Holes were made back to front: the last one is the first in the bytes.
    for (auto hole = holes_.rbegin(); hole != holes_.rend(); ++hole) {
        const std::uint8_t* at = end - hole->mark;
        const auto before = static_cast<std::size_t>(at - p);
        if (before != 0) {
            std::memcpy(out, p, before);
        }
        std::memcpy(out + before, hole->text, hole->size);
        out += before + hole->size;
        p = at + hole->size;
    }
    if (p != end) {
        std::memcpy(out, p, static_cast<std::size_t>(end - p));
    }
}

std::uint8_t* BackwardWriter::PutLongVarint(std::uint8_t* p, std::uint64_t v) {
    return PutVarint(p, v);
}

void BackwardWriter::FailDepth() {
    depth_ = 0;
    Fail(ErrorKind::Depth, "Maximum nesting depth of records exceeded while writing");
}

}  // namespace protocol::wire
