/*
 * Lets the player bind a friend's invitation code and opens the quest list. OnInvite sends the
 * typed code and marks the request as open; OnBindReply clears that mark and either shows a tip or
 * locks the controls. Closing runs through the body's slide-out.
 */
#include "screens/invite/invite_window.h"

#include "core/windows/qx_ui_window_mgr.h"
#include "engine/ui/grid.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "platform/http/web_api.h"
#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"
#include "screens/common/web_api_request.h"

namespace screens {

namespace {

// The reply code that this window answers with its own tip, INVITATION_8, in place of the general
// refusal text.
constexpr int32_t kCodeRefused = 201;

}  // namespace

void InviteWindow::Awake() {
    SetPriorityType(PriorityType::E_NORMAL);
    BodyGo = ChildOf(object(), "BodyGo");
    CodeInput = ChildOf(object(), "BodyGo/CodeInput");
    InviteCodeLabel = PartOf<engine::ui::Label>(object(), "BodyGo/CodeInput/InviteCodeLabel");
    InviteBtn = ChildOf(object(), "BodyGo/InviteBtn");
    QuestLabel = PartOf<engine::ui::Label>(object(), "BodyGo/QuestLabel");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    RewardListBtn = ChildOf(object(), "BodyGo/RewardListBtn");
    InviteView = PartOf<engine::ui::ScrollView>(object(), "BodyGo/InviteView");
    InviteGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/InviteView/InviteGrid");
    NotesItemPrefab = ChildOf(object(), "BodyGo/NotesItemPrefab");
    CodeLabel = PartOf<engine::ui::InputField>(object(), "BodyGo/CodeLabel");
    // Connects the input field on CodeInput with the separate label whose text OnInvite later
    // reads.
    if (engine::ui::InputField* field = PartOf<engine::ui::InputField>(object(), "BodyGo/CodeInput").Get()) {
        field->label = InviteCodeLabel;
    }
    if (engine::ui::InputField* own = CodeLabel.Get()) {
        // This field displays through a label on its own object, unlike CodeInput.
        own->label = engine::HandleOf(own->object().GetComponent<engine::ui::Label>());
    }
    OnClick(InviteBtn.Get(), this, &InviteWindow::OnInvite);
    OnClick(RewardListBtn.Get(), this, &InviteWindow::OnRewardList);
    OnClick(CloseBtn.Get(), this, &InviteWindow::OnClickClose);
    if (engine::ui::InputField* own = CodeLabel.Get()) {
        // The submitted text is ignored, since OnSubmit writes m_content back into the field.
        own->on_submit = {this, [this](const std::string&) { OnSubmit(); }};
    }
}

void InviteWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    PlaceBody(BodyGo.Get());  // a slide-out left it below the screen
}

void InviteWindow::OnInvite(engine::SceneObject*) {
    const engine::ui::Label* typed = InviteCodeLabel.Get();
    // A second touch while a reply is pending is dropped, so two binds cannot overlap.
    if (m_bindOpen || typed == nullptr) {
        return;
    }
    if (typed->text().empty()) {
        ShowTipOf("INVITE_CODE_EMPTY");
        return;
    }
    // The result is false when nothing was sent. No reply will come then, so the mark must stay
    // clear for the player to try again.
    m_bindOpen = SendWebApi(platform::BindInvCodePath(typed->text()),
                            {this, &InviteWindow::OnBindReply});
}

void InviteWindow::OnBindReply(const platform::WebApiCall& call) {
    // Cleared before the early returns; otherwise a failed or refused request would block each
    // later attempt.
    m_bindOpen = false;
    // Naming the refusal code here lets it through to the check below. For other failures
    // ReplyOrTip has already shown a tip.
    const platform::WebApiReply* reply = ReplyOrTip(call, {kCodeRefused});
    if (reply == nullptr) {
        return;
    }
    if (reply->code == kCodeRefused) {
        ShowTipOf("INVITATION_8");
        return;
    }
    // Reached only with code 0, as the other outcomes have returned by now.
    SetShown(InviteBtn.Get(), false);
    SetTouchable(CodeInput.Get(), false);
}

void InviteWindow::OnRewardList(engine::SceneObject*) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_INVITE_QUEST_WINDOW);
}

void InviteWindow::OnSubmit() {
    if (engine::ui::InputField* own = CodeLabel.Get()) {
        own->SetValue(m_content);
    }
}

void InviteWindow::OnClickClose(engine::SceneObject*) {
    SlideBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
