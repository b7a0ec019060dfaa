#pragma once

#include <string>

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
}  // namespace ui
}  // namespace engine

namespace net {

// The privacy consent window: shows the user agreement and the privacy policy and records the
// player's consent. Show type 0 is a consent run of two pages (the user agreement, then the
// privacy policy), 1 the user agreement alone, 2 (and any other value) the privacy policy alone.
// Agreeing on the last page calls the agree callback, destroys the window and, when the privacy
// policy was on that page, stores consent (preference "PrivacyVal" = 1); quitting ends the
// program on every page. Each Create makes a new, independent window at the top level of the
// scene from the layout "CommonWindows/PrivacyWindow_UI", whose parts are the children QuitBtn,
// AgreeBtn, TitleLabel and ScrollView/TipsLabel; `m_texAsset` holds the user agreement's text.
// Main thread only.
class QxPrivacyWindow : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "CommonWindows/PrivacyWindow_UI";
    static constexpr const char* kConsentKey = "PrivacyVal";

    engine::Handle<engine::SceneObject> m_quitBtn;
    engine::Handle<engine::SceneObject> m_agreeBtn;
    std::string m_texAsset;
    engine::Handle<engine::ui::Label> m_tipsLb;
    engine::Handle<engine::ui::Label> m_titleLb;

    // Makes a window and fills its first page; nullptr when the layout cannot be made.
    static QxPrivacyWindow* Create(core::Callback<> cb, int showType);
    // Keeps the callback and the show type and fills the first page.
    void SetInfo(core::Callback<> cb, int showType);
    // Click handlers of the two buttons.
    void OnAgreeBtnEvent(engine::SceneObject& go);
    void OnQuitBtnEvent(engine::SceneObject& go);

    // True while the policy page is shown (the second page of a consent run, or type 2).
    bool ShowsPrivacyPolicy() const;

  private:
    void Awake() override;
    void ShowPage(bool privacyPolicy);

    core::Callback<> m_onAgreeCb;
    int m_step = 0;
    int m_showType = 0;
};

}  // namespace net
