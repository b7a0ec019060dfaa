#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/callback.h"
#include "platform/http/http_mgr.h"

namespace screens {

// Sends the web API request `path` ("exchange?goodsId=3") under the web API's base address for
// the player whose user id the save holds; `onReply` runs on the main thread with the finished
// call while its owner lives. Nothing is sent without a user id or without a scene to run the
// client in: the tips window then says why and the result is false. Main thread only.
bool SendWebApi(const std::string& path, engine::Callback<const platform::WebApiCall&> onReply);

// The reply of a finished call when its code is 0 or one of `handled`. Otherwise the tips
// window says why the request came to nothing (no answer, an answer that cannot be read, or a
// refusal with its code) and the result is nullptr. The pointer lives as long as `call`.
const platform::WebApiReply* ReplyOrTip(const platform::WebApiCall& call,
                                        std::initializer_list<int32_t> handled = {});

// The text form of the member `name` of a reply's data: a text as it stands, a whole number
// in decimal; nothing when the data has no such member or it is of another kind.
std::optional<std::string> DataText(const platform::WebApiReply& reply, std::string_view name);

// Opens the tips window (10012) with `text`, or with the localised text of `key`.
void ShowTip(const std::string& text);
void ShowTipOf(std::string_view key);

}  // namespace screens
