#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace protocol::wire {

// The fields a record received under numbers its class does not define, kept as their encoded bytes
// (key and value exactly as they arrived) so that the next write emits them unchanged.
// Not thread-safe; owned by its record.
class UnknownFieldStore {
  public:
    // The kept bytes, in arrival order.
    std::string_view bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    void Append(const std::uint8_t* data, std::size_t size) {
        // A record's unknown fields come one by one: room for several at the first.
        if (bytes_.capacity() < bytes_.size() + size) {
            bytes_.reserve(std::max<std::size_t>(2 * (bytes_.size() + size), kFirstRoom));
        }
        bytes_.append(reinterpret_cast<const char*>(data), size);
    }
    void Clear() { bytes_.clear(); }

  private:
    static constexpr std::size_t kFirstRoom = 128;

    std::string bytes_;
};

}  // namespace protocol::wire
