#pragma once

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Grid;
class Label;
class TextureWidget;
}  // namespace ui
}  // namespace engine

namespace protocol {
class LoginWSC;
}

namespace net {

// The login server's notice in the login window: its text and its pictures (the first on
// NoticeTexture, each further one on a copy of TexModel in TexGrid, whose parent scrolls).
// Pictures are the files "/AssetBundles/Textures/<name>" of the data folder (the name up to
// its first "." , ".png" added); a name that would leave that folder is refused and its widget
// stays without a picture. Showing a notice replaces the pictures of the one shown before.
// Show does not change whether the panel is visible; the close button hides it and calls the
// close callback. Its parts are the children NoticeTexture, NoticeLabel, CloseBtn,
// ScrollView/TexGrid and TexModel, found when it wakes or is first shown. Main thread only.
class QxLoginNoticePanel : public engine::Component {
  public:
    engine::Handle<engine::ui::Grid> TexGrid;
    engine::Handle<engine::SceneObject> TexModel;
    engine::Handle<engine::ui::TextureWidget> NoticeTexture;
    engine::Handle<engine::ui::Label> m_noticeLabel;
    engine::Handle<engine::SceneObject> m_closeBtn;
    core::Callback<> m_closeCallback;

    // Fills the panel from the reply's notice and picture names and keeps `closeCb`.
    void Show(const protocol::LoginWSC& loginInfo, core::Callback<> closeCb);
    // Click handler of the close button.
    void ClosebtnListen(engine::SceneObject& go);

  private:
    void Awake() override;
    void FindParts();

    bool m_partsFound = false;
};

}  // namespace net
