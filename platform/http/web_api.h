#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// A web API reply: {"code": result, "data": {...}}. Code 0 is success.
struct WebApiReply {
    int32_t code = 0;
    nlohmann::json data;  // null when the reply has no "data"
};

// Reads a reply body. Returns std::nullopt, with the reason in `error`, when the body is not a
// JSON object or its "code" is neither an integer nor a text holding one.
std::optional<WebApiReply> ParseWebApiReply(const std::vector<uint8_t>& body, std::string& error);

// Percent-encodes every byte outside the unreserved set (letters, digits, "-._~").
std::string PercentEncode(std::string_view value);

// The paths of the web API, to append to its base address.
std::string GetAccountPath();
std::string ExchangePath(int32_t goodsId);
std::string BindInvCodePath(std::string_view invCode);

}  // namespace platform
