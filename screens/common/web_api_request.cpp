/*
 * Sends web API requests and sorts their outcomes, telling the player about failures through the
 * tips window. SendWebApi reports whether a request went out, ReplyOrTip passes on a reply the
 * caller can use, and DataText reads one field from it.
 */
#include "screens/common/web_api_request.h"

#include <algorithm>
#include <vector>

#include "core/utils/qx_string_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "engine/log.h"
#include "engine/ui/localization.h"

namespace screens {

bool SendWebApi(const std::string& path, engine::Callback<const platform::WebApiCall&> onReply) {
    if (data::QxLocalDataMgr::GetInstance().GetUid().empty()) {
        ShowTipOf("WEB_NO_ACCOUNT");
        return false;
    }
    // Loaded before the base address is read for the request.
    platform::HttpMgr::LoadSettings();
    if (platform::HttpMgr::Request(platform::HttpMgr::m_tinyGameUrl + path, std::move(onReply)) ==
        nullptr) {
        // No request was started, so the caller gets false and should not wait for a reply.
        ShowTipOf("WEB_NO_REPLY");
        return false;
    }
    return true;
}

const platform::WebApiReply* ReplyOrTip(const platform::WebApiCall& call,
                                        std::initializer_list<int32_t> handled) {
    if (!call.reply) {
        engine::log::Warning("web API: " + call.error);
        ShowTipOf(call.answered ? "WEB_BAD_REPLY" : "WEB_NO_REPLY");
        return nullptr;
    }
    const int32_t code = call.reply->code;
    // Code 0 and the handled codes go through: with {7} handled, 7 reaches the caller, while 8
    // shows a tip with its number and gives nullptr.
    if (code != 0 && std::find(handled.begin(), handled.end(), code) == handled.end()) {
        ShowTip(core::QxStringUtils::Format(engine::ui::Localization::Get("WEB_REFUSED"),
                                            {std::to_string(code)}));
        return nullptr;
    }
    // Points into `call`, so it must not be kept longer than the call lives.
    return &*call.reply;
}

std::optional<std::string> DataText(const platform::WebApiReply& reply, std::string_view name) {
    if (!reply.data.is_object()) {
        return std::nullopt;
    }
    const auto it = reply.data.find(name);
    if (it == reply.data.end()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    // An integer 42 becomes "42"; fractions, booleans, null and nested values give nothing.
    if (it->is_number_integer()) {
        return it->dump();
    }
    return std::nullopt;
}

void ShowTip(const std::string& text) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_TIPS_WINDOW, {text});
}

void ShowTipOf(std::string_view key) {
    ShowTip(engine::ui::Localization::Get(key));
}

}  // namespace screens
