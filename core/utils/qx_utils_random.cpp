#include <openssl/rand.h>

#include <cstring>

#include "core/utils/qx_utils.h"

namespace core {

std::optional<RandomObject> QxUtils::GetRandomWeight(const std::vector<RandomObject>& list) {
    std::mt19937_64 generator(static_cast<uint64_t>(static_cast<uint32_t>(GetRandomSeed())));
    return GetRandomWeight(list, generator);
}

std::optional<RandomObject> QxUtils::GetRandomWeight(const std::vector<RandomObject>& list,
                                                     std::mt19937_64& generator) {
    if (list.empty()) {
        return std::nullopt;
    }
    // 64-bit sums of non-negative 32-bit weights cannot overflow for any list that fits memory.
    uint64_t total = 0;
    for (const RandomObject& entry : list) {
        total += static_cast<uint64_t>(std::max(entry.Weight, 0));
    }
    if (total == 0) {
        std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
        return list[pick(generator)];
    }
    std::uniform_int_distribution<uint64_t> draw(0, total - 1);
    uint64_t r = draw(generator);
    for (const RandomObject& entry : list) {
        uint64_t weight = static_cast<uint64_t>(std::max(entry.Weight, 0));
        if (r < weight) {
            return entry;
        }
        r -= weight;
    }
    return list.back();  // not reached: r < total
}

int32_t QxUtils::GetRandomSeed() {
    unsigned char bytes[4] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        uint32_t fallback = device();
        std::memcpy(bytes, &fallback, sizeof bytes);
    }
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

}  // namespace core
