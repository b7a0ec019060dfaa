/*
 * Turns the bytes of a web API reply into a checked code and its data, and builds the relative
 * request paths, escaping the text that goes into a query.
 */
#include "platform/http/web_api.h"

#include <charconv>

namespace platform {

std::optional<WebApiReply> ParseWebApiReply(const std::vector<uint8_t>& body, std::string& error) {
    // The last argument turns exceptions off, so malformed text gives a discarded value, tested
    // next.
    nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "reply is not a JSON object";
        return std::nullopt;
    }
    WebApiReply reply;
    const auto code = json.find("code");
    // The round trip through 32 bits must keep the value: 2147483648 would come back as
    // -2147483648, so it is refused as no numeric code.
    if (code != json.end() && code->is_number_integer() &&
        code->get<int64_t>() == static_cast<int32_t>(code->get<int64_t>())) {
        reply.code = static_cast<int32_t>(code->get<int64_t>());
    } else if (code != json.end() && code->is_string()) {
        const std::string& text = code->get_ref<const std::string&>();
        // The whole text must be consumed: "12" gives 12, while "12a" stops at the "a" and is
        // refused.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), reply.code);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
            error = "reply code is not a number";
            return std::nullopt;
        }
    } else {
        error = "reply has no numeric code";
        return std::nullopt;
    }
    if (auto data = json.find("data"); data != json.end()) {
        reply.data = *data;
    }
    return reply;
}

std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15: 0xE9 becomes "%E9".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string GetAccountPath() {
    return "getAccount";
}

std::string ExchangePath(int32_t goodsId) {
    return "exchange?goodsId=" + std::to_string(goodsId);
}

std::string BindInvCodePath(std::string_view invCode) {
    return "bindInvCode?invCode=" + PercentEncode(invCode);
}

}  // namespace platform
