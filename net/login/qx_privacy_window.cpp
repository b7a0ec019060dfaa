/*
 * Shows legal texts in a window and passes the player's agreement back to the caller. Create
 * instantiates the layout and hands callback and show type to SetInfo, which fills the labels that
 * Awake looked up. The agree button then either turns the page or finishes, with m_step and
 * m_showType together deciding which.
 */
#include "net/login/qx_privacy_window.h"

#include <utility>

#include "core/dialogs/window_parts.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/application.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/resources.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/scroll_view.h"

namespace net {

namespace {

// Show types 0 and 1 (compared unsigned) open on the user agreement.
bool OpensOnAgreement(int showType) {
    // The cast turns a negative type into a large number, so -1 opens on the privacy policy just
    // as 2 does.
    return static_cast<unsigned>(showType) <= 1u;
}

}  // namespace

QxPrivacyWindow* QxPrivacyWindow::Create(core::Callback<> cb, int showType) {
    engine::Scene* scene = engine::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    engine::SceneObject* made =
        core::QxUIWindowMgr::WindowResources().Instantiate(kTemplatePath, *scene, nullptr);
    // A layout without this component also yields nullptr, and then the callback is dropped
    // uncalled.
    QxPrivacyWindow* window = made != nullptr ? made->GetComponent<QxPrivacyWindow>() : nullptr;
    if (window != nullptr) {
        window->SetInfo(std::move(cb), showType);
    }
    return window;
}

void QxPrivacyWindow::Awake() {
    engine::SceneObject& root = object();
    m_quitBtn = core::ChildOf(root, "QuitBtn");
    m_agreeBtn = core::ChildOf(root, "AgreeBtn");
    m_tipsLb = core::PartOf<engine::ui::Label>(root, "ScrollView/TipsLabel");
    m_titleLb = core::PartOf<engine::ui::Label>(root, "TitleLabel");
    if (engine::SceneObject* quit = m_quitBtn.Get()) {
        engine::ui::ClickListener::Get(*quit)->on_click = {this, &QxPrivacyWindow::OnQuitBtnEvent};
    }
    if (engine::SceneObject* agree = m_agreeBtn.Get()) {
        engine::ui::ClickListener::Get(*agree)->on_click = {this,
                                                            &QxPrivacyWindow::OnAgreeBtnEvent};
    }
}

void QxPrivacyWindow::SetInfo(core::Callback<> cb, int showType) {
    m_onAgreeCb = std::move(cb);
    m_showType = showType;
    ShowPage(!OpensOnAgreement(showType));
}

void QxPrivacyWindow::ShowPage(bool privacyPolicy) {
    // Both pages share these labels; a label that was not found is skipped, leaving the other one
    // to be filled.
    if (engine::ui::Label* body = m_tipsLb.Get()) {
        body->SetText(privacyPolicy ? engine::ui::Localization::Get("PRIVACY_TIPS") : m_texAsset);
    }
    if (engine::ui::Label* title = m_titleLb.Get()) {
        title->SetText(engine::ui::Localization::Get(privacyPolicy ? "PRIVACY" : "PRIVACY_USER"));
    }
}

bool QxPrivacyWindow::ShowsPrivacyPolicy() const {
    // Type 0 gives false at step 0 and true at step 1; type 1 stays false because its step never
    // advances.
    return m_step == 1 || !OpensOnAgreement(m_showType);
}

void QxPrivacyWindow::OnAgreeBtnEvent(engine::SceneObject&) {
    // Only type 0 turns a page here; the callback waits for the second click, when m_step is 1.
    if (m_step == 0 && m_showType == 0) {
        m_step = 1;
        ShowPage(true);
        if (engine::ui::Label* body = m_tipsLb.Get()) {
            if (auto* scroll = body->object().GetComponentInParent<engine::ui::ScrollView>()) {
                // The shared scroll view would otherwise keep the offset reached while reading the
                // agreement.
                scroll->ResetPosition();
            }
        }
        return;
    }
    // Consent is to the privacy policy: a page of the user agreement alone does not give it.
    const bool consent = ShowsPrivacyPolicy();
    // The callback runs before the preference is written, so it cannot rely on finding the new
    // consent stored.
    m_onAgreeCb();
    scene().Destroy(&object());
    // Uses the local taken earlier, so no member is read after Destroy.
    if (consent) {
        if (engine::StorageDb* store = engine::SharedStorage()) {
            store->SetInt(kConsentKey, 1);
        }
    }
}

void QxPrivacyWindow::OnQuitBtnEvent(engine::SceneObject&) {
    engine::application::Quit();
}

}  // namespace net
