/*
 * Puts an account request in front of two windows. OpenAfterAccount sends it and returns at once;
 * the window opens later, from the reply's callback, if ReadInvitedUsers accepts the data. The
 * list read there serves as a check of the reply and is then dropped, so it is not handed to the
 * window.
 */
#include "screens/cashout/account_entry.h"

#include <nlohmann/json.hpp>

#include "core/windows/qx_ui_window_mgr.h"
#include "engine/log.h"
#include "platform/http/web_api.h"
#include "screens/common/web_api_request.h"

namespace screens {

namespace {

// The text form of a JSON value as the account reply writes its members.
std::optional<std::string> TextForm(const nlohmann::json& value) {
    // Strings pass unchanged, true becomes "true" and 1 becomes "1", so an id or a flag may come
    // in any of these forms. A fraction, null, array or object has no text form, and
    // ReadInvitedUsers then refuses the list.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number_integer()) {
        return value.dump();
    }
    return std::nullopt;
}

// Other spellings, such as "yes" or "2", mean inactive and are not an error.
bool IsTrueText(const std::string& text) {
    return text == "1" || text == "true" || text == "True" || text == "TRUE";
}

}  // namespace

std::optional<std::vector<data::InviteUser>> ReadInvitedUsers(const nlohmann::json& data) {
    if (!data.is_object()) {
        return std::nullopt;
    }
    const auto list = data.find("invitedUsers");
    if (list == data.end() || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<data::InviteUser> users;
    for (const nlohmann::json& entry : *list) {
        // Both members are checked before they are read, because operator[] on a const JSON object
        // must not be given a missing key. One bad entry refuses the whole list, while an empty
        // array is valid and gives an empty vector.
        if (!entry.is_object() || !entry.contains("uid") || !entry.contains("actived")) {
            return std::nullopt;
        }
        std::optional<std::string> uid = TextForm(entry["uid"]);
        std::optional<std::string> active = TextForm(entry["actived"]);
        if (!uid || !active) {
            return std::nullopt;
        }
        users.push_back({*uid, IsTrueText(*active)});
    }
    return users;
}

bool OpenAfterAccount(core::QxWindowID window) {
    core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
    if (mgr == nullptr || (window != core::QxWindowID::E_WINDOW_ID_REDEEM_LIST_WINDOW &&
                           window != core::QxWindowID::E_WINDOW_ID_INVITE_WINDOW)) {
        return false;
    }
    // The window manager lives as long as the program, so it owns the reply's handling.
    return SendWebApi(platform::GetAccountPath(),
                      {mgr, [window](const platform::WebApiCall& call) {
                           const platform::WebApiReply* reply = ReplyOrTip(call);
                           if (reply == nullptr) {
                               return;
                           }
                           if (!ReadInvitedUsers(reply->data)) {
                               engine::log::Warning("web API: an account reply without its users");
                               ShowTipOf("WEB_BAD_REPLY");
                               return;
                           }
                           core::QxUIWindowMgr::CreateHighPriorityWindow(window);
                       }});
}

}  // namespace screens
