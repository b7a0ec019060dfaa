#pragma once

#include <cstdint>
#include <map>

#include "core/windows/qx_base_window.h"
#include "core/windows/qx_stack.h"
#include "core/windows/qx_window_id.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Resources;
class SceneObject;
namespace ui {
class UiCamera;
}
}  // namespace engine

namespace core {

// The window manager: creates windows by id from their templates and keeps them in three
// layers. The normal layer is a stack (opening covers the top window, closing the top uncovers
// the next; closed windows are destroyed at the end of the frame); the high and low layers
// create each window once and then only hide and show it. A component placed in the first
// scene with its three layer roots and the UI camera; every class-wide operation does nothing
// and returns nullptr while no manager exists. Main thread only.
class QxUIWindowMgr : public engine::Component {
  public:
    // The names of the layer roots and the camera that Awake looks up below its object when
    // the fields are not set.
    static constexpr const char* kNormalRootName = "NormalRoot";
    static constexpr const char* kHighRootName = "HighPriorityRoot";
    static constexpr const char* kLowRootName = "LowPriorityRoot";

    // Builds a UI root in `scene`: an object "UIRoot" carrying the manager, with the UI camera
    // (one unit per screen pixel) and the three layer roots below it. Returns the manager.
    static QxUIWindowMgr* CreateUIRoot(engine::Scene& scene);

    static QxUIWindowMgr* SharedInstance() { return m_self.Get(); }

    // Opens the window in the normal layer and calls its Open with no or the given arguments.
    // Returns the window (valid until it is closed) or nullptr.
    static QxBaseWindow* CreateWindow(QxWindowID wndID);
    static QxBaseWindow* CreateWindow(QxWindowID wndID, const QxWindowArgs& args);
    // Closes the lowest normal window of the id; its object goes at the end of the frame.
    static void CloseWindow(QxWindowID wndID);
    static void CloseWindow(int wndID);
    // Opens (creates once, then re-shows) the high-layer window and calls its Open.
    static QxBaseWindow* CreateHighPriorityWindow(QxWindowID wndId);
    static QxBaseWindow* CreateHighPriorityWindow(QxWindowID wndId, const QxWindowArgs& args);
    // Hides the cached high-layer window of the id; nothing when there is none.
    static void CloseHightPriorityWindow(QxWindowID wndId);
    static void CloseHightPriorityWindow(int wndId);
    // Opens the low-layer window (ids 5 and 4, from their UI bundles); no Open call.
    static QxBaseWindow* CreateLowPriorityWindow(QxWindowID wndId);
    static void CloseLowPriorityWindow(QxWindowID wndId);

    QxWindowID GetCurrWindowId() const { return m_currWindowId; }
    // The lowest window of the normal stack with the id, or nullptr.
    QxBaseWindow* GetWindow(int wndID) const;
    bool IsExist(QxWindowID wndID) const { return GetWindow(static_cast<int>(wndID)) != nullptr; }
    bool IsEmpty() const { return m_wndStack.IsEmpty(); }
    bool IsExistHighPriorityWindowActive() const;
    // The cached high- or low-layer window of the id, or nullptr.
    QxBaseWindow* GetHighPriorityWindow(QxWindowID wndId) const;
    QxBaseWindow* GetLowPriorityWindow(QxWindowID wndId) const;
    // Every window of the normal stack, bottom first.
    std::vector<QxBaseWindow*> NormalWindows() const;

    // Closes every normal window (on CST_UIWINDOW_CLOSE_ALL); their objects go at the end of
    // the frame, so a window whose own handler asked for it is not destroyed under itself.
    void CloseAll();
    void SetVisable(bool visable);
    void HideTopWindow(bool hide);
    static bool IsHideCurrencyBar(QxWindowID wndID);
    static bool IsHideSceneCamera(QxWindowID) { return false; }
    // Deactivates `go` in the next frame (nothing when it is gone by then).
    void DelayDeactiveTopWin(engine::SceneObject* go);
    // Tells the program that the app gained or lost focus (broadcasts E_FOCUS); the manager
    // awake hears engine::application::FocusChanged.
    void OnApplicationFocus(bool focus);

    engine::SceneObject* normalRoot() const { return m_normalWndRoot.Get(); }
    engine::SceneObject* highRoot() const { return m_highPriorityWndRoot.Get(); }
    engine::SceneObject* lowRoot() const { return m_lowPriorityWndRoot.Get(); }
    engine::ui::UiCamera* camera() const { return m_camera.Get(); }
    // Where window templates come from (the global resources folder when never set).
    void SetResources(engine::Resources* resources) { m_resources = resources; }
    engine::Resources& resources() const;
    // The resources of the manager, or the global folder while no manager exists; what the
    // windows load their own parts from.
    static engine::Resources& WindowResources();

    engine::Handle<engine::SceneObject> m_normalWndRoot;
    engine::Handle<engine::SceneObject> m_highPriorityWndRoot;
    engine::Handle<engine::SceneObject> m_lowPriorityWndRoot;
    engine::Handle<engine::ui::UiCamera> m_camera;

  private:
    void Awake() override;
    void OnDestroy() override;

    QxBaseWindow* OpenNormal(int wndID);
    void CloseNormal(int wndID);
    QxBaseWindow* OpenHigh(QxWindowID wndId);
    QxBaseWindow* OpenLow(QxWindowID wndId);
    using WindowDict = std::map<QxWindowID, engine::Handle<QxBaseWindow>>;
    // Places a new high- or low-layer window under its root and caches it; nullptr when
    // `made` is nullptr or carries no window.
    QxBaseWindow* Cache(engine::SceneObject* made, engine::SceneObject* root, WindowDict& dict,
                        QxWindowID wndId, QxBaseWindow::PriorityType layer);
    engine::SceneObject* MakeFromTemplate(int wndID, engine::SceneObject* root);
    QxBaseWindow* Top() const;
    void DelayToSendTutorialMsg();
    void ReleaseUnusedMem();
    void SetRootActive(const engine::Handle<engine::SceneObject>& root, bool active);

    static inline engine::Handle<QxUIWindowMgr> m_self;
    QxStack<engine::Handle<QxBaseWindow>> m_wndStack;
    QxWindowID m_currWindowId = QxWindowID::E_WINDOW_ID_START;
    WindowDict m_highPriorityWndDict;
    WindowDict m_lowPriorityWndDict;
    engine::Resources* m_resources = nullptr;
};

}  // namespace core
