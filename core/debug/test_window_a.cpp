/*
 * Chains three windows for a manual test: TestCase_Window opens window A, whose button opens a
 * query dialog, whose confirm callback opens the waiting window. Each step starts only from the
 * one before it.
 */
#include "core/debug/test_window_a.h"

#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/qx_waiting_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"

namespace core {

namespace {
constexpr float kWaitingBtnDelay = 2;
}

void TestWindowA::Start() {
    // A button handle that is already set wins over the lookup by child name; with neither, the
    // window stays open without a click action.
    if (m_testBtn.Get() == nullptr) {
        if (engine::SceneObject* btn = object().FindChild("TestBtn")) {
            m_testBtn = btn->handle();
        }
    }
    engine::SceneObject* btn = m_testBtn.Get();
    if (btn == nullptr) {
        return;
    }
    engine::ui::ClickListener::Get(*btn)->on_click = {
        this, [this](engine::SceneObject& go) { OnBtnClickEvent(&go); }};
}

void TestWindowA::OnBtnClickEvent(engine::SceneObject*) {
    QxQueryWindow::ShowQueryWindow("", "WindowA", "", "",
                                   Callback<>(this, &TestWindowA::ShowWaitingWindow), Callback<>(),
                                   true);
}

void TestWindowA::ShowWaitingWindow() {
    QxWaitingWindow::ShowWaitingWindow(kWaitingBtnDelay);
}

void TestCase_Window::Start() {
    QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_TEST_A);
}

}  // namespace core
