/*
 * Builds the login request's `ext` text: LoginExtText joins six fixed keys with values that each
 * pass through PercentEncodeQueryValue first, so a "&" or "=" inside a password cannot start
 * another field.
 */
#include "net/login/login_ext.h"

namespace net {

std::string PercentEncodeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because the shift below indexes kHex: byte 0xC3 gives 12 and 3, hence "%C3",
        // while a negative char would index before the table.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// An empty value keeps its key, as in "&uid=&token=", so the six keys stand in a fixed order.
std::string LoginExtText(std::string_view platform, std::string_view account,
                         std::string_view password, std::string_view subChannel,
                         std::string_view uid, std::string_view token) {
    return "pt=" + PercentEncodeQueryValue(platform) +
           "&account=" + PercentEncodeQueryValue(account) +
           "&password=" + PercentEncodeQueryValue(password) +
           "&subPt=" + PercentEncodeQueryValue(subChannel) +
           "&uid=" + PercentEncodeQueryValue(uid) + "&token=" + PercentEncodeQueryValue(token);
}

}  // namespace net
