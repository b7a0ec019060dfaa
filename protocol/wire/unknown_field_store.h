#pragma once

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
        bytes_.append(reinterpret_cast<const char*>(data), size);
    }
    void Clear() { bytes_.clear(); }

  private:
    std::string bytes_;
};

}  // namespace protocol::wire
