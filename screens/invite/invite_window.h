#pragma once

#include <string>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Grid;
class InputField;
class Label;
class ScrollView;
}  // namespace engine::ui
namespace platform {
struct WebApiCall;
}

namespace screens {

// The invitation window (window 262, high layer): the player types a friend's invitation code
// and binds it through the web API; once bound, the invite button hides and the code field
// takes no more touches while the window lives. One bind request at a time; an empty code is
// not sent. The reward button opens the invitation quests (263). The body is put back in place
// on opening and slides out on closing.
//
// Widgets found when it wakes: BodyGo, and below it CodeInput (the code field, whose label is
// InviteCodeLabel), InviteBtn, QuestLabel, CloseBtn, RewardListBtn, InviteView with InviteGrid,
// NotesItemPrefab and CodeLabel (a text field that keeps showing m_content). Main thread only.
class InviteWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> CodeInput;
    engine::Handle<engine::ui::Label> InviteCodeLabel;
    engine::Handle<engine::SceneObject> InviteBtn;
    engine::Handle<engine::ui::Label> QuestLabel;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> RewardListBtn;
    engine::Handle<engine::ui::ScrollView> InviteView;
    engine::Handle<engine::ui::Grid> InviteGrid;
    engine::Handle<engine::SceneObject> NotesItemPrefab;
    engine::Handle<engine::ui::InputField> CodeLabel;
    std::string m_content;
    engine::Handle<engine::SceneObject> BodyGo;

    void Open(const core::QxWindowArgs& args) override;
    void OnInvite(engine::SceneObject* go);
    void OnRewardList(engine::SceneObject* go);
    void OnSubmit();
    void OnClickClose(engine::SceneObject* go);

    // True while a bind request waits for its reply.
    bool BindOpen() const { return m_bindOpen; }

  private:
    void Awake() override;
    void OnBindReply(const platform::WebApiCall& call);

    bool m_bindOpen = false;
};

}  // namespace screens
