#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/utils/crypto_library.h"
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
    // Sums and scores in 64 bits: 32-bit weights near their limit cannot overflow them.
    int64_t total = 0;
    for (const RandomObject& entry : list) {
        total += static_cast<int64_t>(entry.Weight) + 1;
    }
    // Every entry's score is its weight + 1 plus its own draw below the total; the highest
    // wins, the first in the list on a tie. A total below 1 (negative weights) draws 0 each.
    std::uniform_int_distribution<int64_t> draw(0, std::max<int64_t>(total - 1, 0));
    const RandomObject* best = nullptr;
    int64_t best_score = 0;
    for (const RandomObject& entry : list) {
        const int64_t score = static_cast<int64_t>(entry.Weight) + draw(generator) + 1;
        if (best == nullptr || score > best_score) {
            best = &entry;
            best_score = score;
        }
    }
    return *best;
}

int32_t QxUtils::GetRandomSeed() {
    unsigned char bytes[4] = {};
    const CryptoLibrary* crypto = LoadCrypto(nullptr);
    if (crypto == nullptr || crypto->bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        uint32_t fallback = device();
        std::memcpy(bytes, &fallback, sizeof bytes);
    }
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

}  // namespace core
