/*
 * Expands the id list macro into a table in declaration order and sorts a copy by value at compile
 * time. ProtocolIdMembers exposes the first, and ProtocolIdName searches the second by bisection.
 */
#include "net/protocol_id/protocol_id.h"

#include <algorithm>
#include <array>

namespace net {
namespace {

constexpr ProtocolIdMember kMembers[] = {
#define QX_PROTOCOL_ID_MEMBER(name, value) {#name, ProtocolId::name},
    QX_PROTOCOL_ID_LIST(QX_PROTOCOL_ID_MEMBER)
#undef QX_PROTOCOL_ID_MEMBER
};
constexpr size_t kCount = std::size(kMembers);

// The members by value (declaration order among equal values), for the name lookup.
constexpr std::array<ProtocolIdMember, kCount> kByValue = [] {
    // Insertion sort: stable, and usable at compile time.
    std::array<ProtocolIdMember, kCount> sorted{};
    for (size_t i = 0; i < kCount; ++i) {
        size_t j = i;
        // The strict comparison keeps equal values in declaration order, which fixes the order of
        // a joined name.
        for (; j > 0 && ToInt(sorted[j - 1].id) > ToInt(kMembers[i].id); --j) {
            sorted[j] = sorted[j - 1];
        }
        sorted[j] = kMembers[i];
    }
    return sorted;
}();

}  // namespace

std::span<const ProtocolIdMember> ProtocolIdMembers() {
    return kMembers;
}

std::string ProtocolIdName(std::int32_t id) {
    auto it =
        std::lower_bound(kByValue.begin(), kByValue.end(), id,
                         [](const ProtocolIdMember& m, std::int32_t v) { return ToInt(m.id) < v; });
    // lower_bound stops at the first entry not below `id`, which may be a larger value, hence the
    // equality test.
    if (it == kByValue.end() || ToInt(it->id) != id) {
        return std::to_string(id);
    }
    std::string name(it->name);
    // Equal values are neighbours after the sort, so further names follow directly.
    for (++it; it != kByValue.end() && ToInt(it->id) == id; ++it) {
        name.append("/").append(it->name);
    }
    return name;
}

}  // namespace net
