#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/windows/qx_window_id.h"
#include "data/save_records.h"

namespace screens {

// The way into the cash-out list (260) and the invitation window (262): asks the web API for
// the player's account ("getAccount") and opens the window in the high layer when the reply's
// code is 0 and it carries its invited users; otherwise nothing opens and the tips window says
// why. False when nothing was sent (no user id, or no client); any other id than 260 and 262
// sends nothing. Main thread only.
bool OpenAfterAccount(core::QxWindowID window);

// The invited users of an account reply's data ("invitedUsers": [{"uid", "actived"}]; a user is
// active when the text form of "actived" is "true" or "1"); nothing when the member is missing
// or not a list of such objects.
std::optional<std::vector<data::InviteUser>> ReadInvitedUsers(const nlohmann::json& data);

}  // namespace screens
