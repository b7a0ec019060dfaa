/*
 * Opens, covers, uncovers and closes windows in three layers, found through one shared manager
 * handle that Awake sets and OnDestroy clears. The static operations fetch that manager and pass
 * the work to its private methods. Normal windows go through a stack: the top one is shown, and
 * opening or closing moves focus messages and m_currWindowId along with it. High and low windows
 * go through dictionaries that keep one hidden or shown window per id. Handles are used throughout
 * because a window's object can be destroyed elsewhere, so a lookup may yield nullptr even for a
 * stored entry.
 */
#include "core/windows/qx_ui_window_mgr.h"

#include <string>

#include "core/events/messenger.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/timers/timer_mgr.h"
#include "core/windows/qx_window_table.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "engine/ui/ui_camera.h"

namespace core {

namespace {

// Reparents with the local pose kept, then resets position and scale; the local rotation is left
// as the template made it.
void PlaceUnder(engine::SceneObject& window, engine::SceneObject* root) {
    window.SetParent(root, engine::Reparent::KeepLocalPose);
    window.transform().SetLocalPosition(glm::vec3(0.0f));
    window.transform().SetLocalScale(glm::vec3(1.0f));
}

void SendMsg(QxBaseWindow& window, QxWindowMsgType type) {
    window.MsgProc(static_cast<int>(type), nullptr);
}

}  // namespace

QxUIWindowMgr* QxUIWindowMgr::CreateUIRoot(engine::Scene& scene) {
    engine::Scene::WakeBatch batch(scene);
    engine::SceneObject* root = scene.CreateObject("UIRoot");
    auto* camera = scene.CreateObject("UICamera", root)->AddComponent<engine::ui::UiCamera>();
    // The size is half the visible height: a screen height of 1080 gives 540, so the view spans
    // 1080 units, one per pixel.
    camera->ortho_size = camera->screen_height * 0.5f;
    scene.CreateObject(kNormalRootName, root);
    scene.CreateObject(kHighRootName, root);
    scene.CreateObject(kLowRootName, root);
    // The manager is added last, so the camera and the layer roots already exist below the object
    // when Awake searches for them by name.
    return root->AddComponent<QxUIWindowMgr>();
}

void QxUIWindowMgr::Awake() {
    // The manager that awakes last becomes the shared instance.
    m_self = engine::HandleOf(this);
    scene().DontDestroyOnLoad(&object());
    auto find = [this](engine::Handle<engine::SceneObject>& field, const char* name) {
        // A root assigned beforehand is kept; the search by name only fills a handle that yields
        // no object.
        if (field.Get() == nullptr) {
            if (engine::SceneObject* o = object().FindChild(name)) {
                field = o->handle();
            }
        }
    };
    find(m_normalWndRoot, kNormalRootName);
    find(m_highPriorityWndRoot, kHighRootName);
    find(m_lowPriorityWndRoot, kLowRootName);
    if (m_camera.Get() == nullptr) {
        m_camera = engine::HandleOf(object().GetComponentInChildren<engine::ui::UiCamera>(true));
    }
    Messenger::AddListener<QxMacro::CST_UIWINDOW_CLOSE_ALL>(this, &QxUIWindowMgr::CloseAll);
    Messenger::AddListener<QxMacro::CST_UIWINDOW_VISABLE>(this, &QxUIWindowMgr::SetVisable);
    Messenger::AddListener<QxMacro::CST_UIWINDOW_HIDE_TOP_WINDOW>(this,
                                                                  &QxUIWindowMgr::HideTopWindow);
    Messenger::MarkAsPermanent(QxMacro::CST_UIWINDOW_CLOSE_ALL);
    Messenger::MarkAsPermanent(QxMacro::CST_UIWINDOW_VISABLE);
    Messenger::MarkAsPermanent(QxMacro::CST_UIWINDOW_HIDE_TOP_WINDOW);
    // The listener captures no manager and looks it up on each call, so a focus change after the
    // manager is gone does nothing.
    engine::application::SetFocusListener([](bool focus) {
        if (QxUIWindowMgr* self = SharedInstance()) {
            self->OnApplicationFocus(focus);
        }
    });
}

void QxUIWindowMgr::OnDestroy() {
    Messenger::RemoveListener<QxMacro::CST_UIWINDOW_CLOSE_ALL>(this, &QxUIWindowMgr::CloseAll);
    Messenger::RemoveListener<QxMacro::CST_UIWINDOW_VISABLE>(this, &QxUIWindowMgr::SetVisable);
    Messenger::RemoveListener<QxMacro::CST_UIWINDOW_HIDE_TOP_WINDOW>(this,
                                                                     &QxUIWindowMgr::HideTopWindow);
    // Clears the shared handle only if it still names this manager; another one that awoke later
    // stays in place.
    if (m_self.Get() == this) {
        m_self = {};
    }
}

void QxUIWindowMgr::DelayDeactiveTopWin(engine::SceneObject* go) {
    if (go == nullptr) {
        return;
    }
    // The target is passed as a parameter, which the coroutine keeps in its own frame; a capture
    // would live in the temporary lambda and be gone after the first suspension. The handle lets
    // the routine notice that the object was destroyed in the meantime.
    StartRoutine([](engine::Handle<engine::SceneObject> target) -> engine::Routine {
        co_await engine::NextFrame();
        if (engine::SceneObject* object = target.Get()) {
            object->SetActive(false);
        }
    }(go->handle()));
}

void QxUIWindowMgr::OnApplicationFocus(bool focus) {
    Messenger::Broadcast<QxMacro::E_FOCUS>(focus);
}

// Class-wide operations.

QxBaseWindow* QxUIWindowMgr::CreateWindow(QxWindowID wndID) {
    return CreateWindow(wndID, QxWindowArgs{});
}

QxBaseWindow* QxUIWindowMgr::CreateWindow(QxWindowID wndID, const QxWindowArgs& args) {
    QxUIWindowMgr* self = SharedInstance();
    if (self == nullptr) {
        return nullptr;
    }
    QxBaseWindow* window = self->OpenNormal(static_cast<int>(wndID));
    if (window != nullptr) {
        // Open may close its own window, and outside a frame that destroys it at once. Reading the
        // handle afterwards returns nullptr in that case instead of a dangling pointer.
        auto alive = engine::HandleOf(window);
        window->Open(args);
        return alive.Get();
    }
    return nullptr;
}

void QxUIWindowMgr::CloseWindow(QxWindowID wndID) {
    CloseWindow(static_cast<int>(wndID));
}

void QxUIWindowMgr::CloseWindow(int wndID) {
    if (QxUIWindowMgr* self = SharedInstance()) {
        self->CloseNormal(wndID);
    }
}

QxBaseWindow* QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID wndId) {
    return CreateHighPriorityWindow(wndId, QxWindowArgs{});
}

QxBaseWindow* QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID wndId, const QxWindowArgs& args) {
    QxUIWindowMgr* self = SharedInstance();
    if (self == nullptr) {
        return nullptr;
    }
    QxBaseWindow* window = self->OpenHigh(wndId);
    if (window != nullptr) {
        window->Open(args);
    }
    return window;
}

void QxUIWindowMgr::CloseHightPriorityWindow(QxWindowID wndId) {
    QxUIWindowMgr* self = SharedInstance();
    if (self == nullptr) {
        return;
    }
    if (QxBaseWindow* w = self->GetHighPriorityWindow(wndId)) {
        // Only hides: the dictionary entry remains, so the next open shows this same object again
        // with the state it had.
        w->object().SetActive(false);
    }
}

void QxUIWindowMgr::CloseHightPriorityWindow(int wndId) {
    CloseHightPriorityWindow(static_cast<QxWindowID>(wndId));
}

QxBaseWindow* QxUIWindowMgr::CreateLowPriorityWindow(QxWindowID wndId) {
    QxUIWindowMgr* self = SharedInstance();
    return self != nullptr ? self->OpenLow(wndId) : nullptr;
}

void QxUIWindowMgr::CloseLowPriorityWindow(QxWindowID wndId) {
    QxUIWindowMgr* self = SharedInstance();
    if (self == nullptr) {
        return;
    }
    if (QxBaseWindow* w = self->GetLowPriorityWindow(wndId)) {
        w->object().SetActive(false);
    }
}

bool QxUIWindowMgr::IsHideCurrencyBar(QxWindowID wndID) {
    return QxIsHideCurrencyBar(static_cast<int32_t>(wndID));
}

// Lookups.

QxBaseWindow* QxUIWindowMgr::GetWindow(int wndID) const {
    // Searches from the bottom and passes over entries whose window no longer exists, so the
    // lowest living match wins.
    for (const auto& h : m_wndStack.GetDataList()) {
        if (QxBaseWindow* w = h.Get(); w != nullptr && w->m_wndID == wndID) {
            return w;
        }
    }
    return nullptr;
}

std::vector<QxBaseWindow*> QxUIWindowMgr::NormalWindows() const {
    std::vector<QxBaseWindow*> windows;
    for (const auto& h : m_wndStack.GetDataList()) {
        if (QxBaseWindow* w = h.Get()) {
            windows.push_back(w);
        }
    }
    return windows;
}

QxBaseWindow* QxUIWindowMgr::GetHighPriorityWindow(QxWindowID wndId) const {
    auto it = m_highPriorityWndDict.find(wndId);
    return it != m_highPriorityWndDict.end() ? it->second.Get() : nullptr;
}

QxBaseWindow* QxUIWindowMgr::GetLowPriorityWindow(QxWindowID wndId) const {
    auto it = m_lowPriorityWndDict.find(wndId);
    return it != m_lowPriorityWndDict.end() ? it->second.Get() : nullptr;
}

bool QxUIWindowMgr::IsExistHighPriorityWindowActive() const {
    for (const auto& [id, h] : m_highPriorityWndDict) {
        // Tests the whole parent chain: a window that is switched on below a hidden root does not
        // count.
        if (QxBaseWindow* w = h.Get(); w != nullptr && w->object().active_in_hierarchy()) {
            return true;
        }
    }
    return false;
}

QxBaseWindow* QxUIWindowMgr::Top() const {
    // The emptiness test is needed because GetTop throws on an empty stack. nullptr can also mean
    // that the top entry's window is gone while the stack still holds its handle.
    return m_wndStack.IsEmpty() ? nullptr : m_wndStack.GetTop().Get();
}

void QxUIWindowMgr::SetRootActive(const engine::Handle<engine::SceneObject>& root, bool active) {
    if (engine::SceneObject* r = root.Get()) {
        r->SetActive(active);
    }
}

// The normal layer.

engine::Resources& QxUIWindowMgr::resources() const {
    return m_resources != nullptr ? *m_resources : engine::Resources::Global();
}

engine::Resources& QxUIWindowMgr::WindowResources() {
    QxUIWindowMgr* self = SharedInstance();
    return self != nullptr ? self->resources() : engine::Resources::Global();
}

engine::SceneObject* QxUIWindowMgr::MakeFromTemplate(int wndID, engine::SceneObject* root) {
    // An id without a template path and a template that fails to load are logged separately; both
    // return nullptr, which the open methods hand on to the caller.
    std::string_view path = QxWindowTemplatePath(wndID);
    if (path.empty()) {
        engine::log::Error("QxUIWindowMgr: no window template is named for window id " +
                           std::to_string(wndID));
        return nullptr;
    }
    engine::SceneObject* made = resources().Instantiate(path, scene(), root);
    if (made == nullptr) {
        engine::log::Error("QxUIWindowMgr: window id " + std::to_string(wndID) +
                           ": the template \"" + std::string(path) +
                           "\" is missing or invalid; the window is not opened");
    }
    return made;
}

QxBaseWindow* QxUIWindowMgr::OpenNormal(int wndID) {
    // Both messages go out before the lookup, so listeners also get them when the window is merely
    // re-shown or its template turns out to be missing. The lookup then sees whatever the
    // listeners changed in the stack.
    Messenger::Broadcast<QxMacro::CST_UIWINDOW_CREATE>();
    Messenger::Broadcast<QxMacro::CST_UIWINDOW_CREATE_STOP>(static_cast<int32_t>(wndID));
    QxBaseWindow* existing = GetWindow(wndID);
    SetRootActive(m_normalWndRoot, true);
    if (existing != nullptr) {
        QxBaseWindow* top = Top();
        // With the stack [A, B, C], opening A closes and hides C and leaves [B, C, A]. When the
        // window is already on top, or is the sole entry, the order stays and it is only
        // activated. This path sends no window messages; the caller still runs Open.
        if (m_wndStack.GetStackSize() >= 2 && top != existing) {
            if (top != nullptr) {
                top->Close();
                top->object().SetActive(false);
            }
            m_wndStack.MoveToTop(engine::HandleOf(existing));
        }
        existing->object().SetActive(true);
        m_currWindowId = static_cast<QxWindowID>(wndID);
        return existing;
    }
    engine::SceneObject* made = MakeFromTemplate(wndID, m_normalWndRoot.Get());
    if (made == nullptr) {
        return nullptr;
    }
    QxBaseWindow* window = made->GetComponent<QxBaseWindow>();
    if (window == nullptr) {
        // A template without a window component gets a plain QxBaseWindow, so the stack can track
        // and close it like the others.
        window = made->AddComponent<QxBaseWindow>();
    }
    object().SetActive(true);
    made->SetActive(true);
    PlaceUnder(*made, m_normalWndRoot.Get());
    // The old top must be read and covered before the push below, otherwise the new window would
    // be found here and hide itself. It loses focus first, then gets Close, then is hidden, but it
    // stays in the stack.
    if (QxBaseWindow* top = Top()) {
        SendMsg(*top, QxWindowMsgType::E_MSG_WINDOW_LOSE_FOCUS);
        top->Close();
        top->object().SetActive(false);
    }
    // The id must be set before the create message, so that a handler can already read it, and
    // because GetWindow matches on it.
    window->m_wndID = wndID;
    m_wndStack.Push(engine::HandleOf(window));
    SendMsg(*window, QxWindowMsgType::E_MSG_WINDOW_CREATE);
    SendMsg(*window, QxWindowMsgType::E_MSG_WINDOW_ON_FOCUS);
    m_currWindowId = static_cast<QxWindowID>(wndID);
    Messenger::Broadcast<QxMacro::CST_HIDE_CURRENCY_PANEL>(
        IsHideCurrencyBar(static_cast<QxWindowID>(wndID)));
    Messenger::Broadcast<QxMacro::E_ACTIVE_SCENE_CAMERA>(true);
    return window;
}

void QxUIWindowMgr::CloseNormal(int wndID) {
    if (QxBaseWindow* window = GetWindow(wndID)) {
        // Must be read before the removal, after which Top() names the next window down.
        bool was_top = Top() == window;
        m_wndStack.Remove(engine::HandleOf(window));
        SendMsg(*window, QxWindowMsgType::E_MSG_WINDOW_CLOSE);
        // Close() before the destroy request: outside a frame the destroy happens at once.
        window->Close();
        scene().Destroy(&window->object());
        // With no window left, the current id becomes E_WINDOW_ID_MAX, the value used for "none".
        // The message about the empty stack is sent after a short wait rather than from within
        // this call.
        if (was_top && m_wndStack.IsEmpty()) {
            m_currWindowId = QxWindowID::E_WINDOW_ID_MAX;
            StartRoutine([](QxUIWindowMgr* self) -> engine::Routine {
                co_await engine::WaitSeconds(0.001);
                self->DelayToSendTutorialMsg();
            }(this));
        } else if (was_top) {
            // With the stack [A, B], closing B shows A, makes it current and sends it focus.
            // Closing A instead only takes it out of the stack, since B keeps the focus.
            if (QxBaseWindow* top = Top()) {
                top->object().SetActive(true);
                m_currWindowId = static_cast<QxWindowID>(top->m_wndID);
                SendMsg(*top, QxWindowMsgType::E_MSG_WINDOW_ON_FOCUS);
            }
        }
    }
    // The steps from here on also run when no window had the id.
    if (m_wndStack.IsEmpty()) {
        SetRootActive(m_normalWndRoot, false);
    }
    Messenger::Broadcast<QxMacro::CST_HIDE_CURRENCY_PANEL>(IsHideCurrencyBar(m_currWindowId));
    Messenger::Broadcast<QxMacro::E_ACTIVE_SCENE_CAMERA>(true);
    // Freeing memory is left to a timer instead of being done within the close call.
    TimerMgr::StartTimer(TimerCallBack(this, &QxUIWindowMgr::ReleaseUnusedMem), 0.1f);
}

void QxUIWindowMgr::DelayToSendTutorialMsg() {
    Messenger::Broadcast<QxMacro::CST_UIWINDOW_EMPTY_BY_CLOSE>();
}

void QxUIWindowMgr::ReleaseUnusedMem() {
    QxResourceMgr::ReleaseUnusedMem();
}

void QxUIWindowMgr::CloseAll() {
    for (QxBaseWindow* window : NormalWindows()) {
        // Windows get the close message but no Close() call here, unlike in CloseNormal.
        SendMsg(*window, QxWindowMsgType::E_MSG_WINDOW_CLOSE);
        // Hidden now, destroyed at the end of the frame: the click that closes everything may
        // still be running inside one of these windows.
        window->object().SetActive(false);
        scene().Destroy(&window->object());
    }
    // Dropping the handles at once makes the layer count as empty even though the objects may live
    // until the end of the frame. This path does not send the message about the empty stack that
    // CloseNormal schedules.
    m_wndStack.Clear();
    QxResourceMgr::UnloadUnusedAssets();
    m_currWindowId = QxWindowID::E_WINDOW_ID_MAX;
    Messenger::Broadcast<QxMacro::CST_HIDE_CURRENCY_PANEL>(false);
    Messenger::Broadcast<QxMacro::E_ACTIVE_SCENE_CAMERA>(true);
}

void QxUIWindowMgr::SetVisable(bool visable) {
    // Showing is refused while the stack is empty, so the root that CloseNormal switched off stays
    // off; hiding always goes through.
    if (visable && m_wndStack.IsEmpty()) {
        return;
    }
    SetRootActive(m_normalWndRoot, visable);
}

void QxUIWindowMgr::HideTopWindow(bool hide) {
    QxBaseWindow* top = Top();
    if (top == nullptr) {
        return;
    }
    // Hiding leaves the window in the stack and m_currWindowId unchanged, so a later call with
    // false can bring the same window back and give it focus again.
    if (hide) {
        top->object().SetActive(false);
        return;
    }
    m_currWindowId = static_cast<QxWindowID>(top->m_wndID);
    top->object().SetActive(true);
    SendMsg(*top, QxWindowMsgType::E_MSG_WINDOW_ON_FOCUS);
}

// The high and low layers.

QxBaseWindow* QxUIWindowMgr::Cache(engine::SceneObject* made, engine::SceneObject* root,
                                   WindowDict& dict, QxWindowID wndId,
                                   QxBaseWindow::PriorityType layer) {
    if (made == nullptr) {
        return nullptr;
    }
    PlaceUnder(*made, root);
    // An object without a window stays where it was placed; no window comes back.
    QxBaseWindow* window = made->GetComponent<QxBaseWindow>();
    if (window == nullptr) {
        return nullptr;
    }
    // Assigning through the index also replaces an old entry whose window has been destroyed.
    dict[wndId] = engine::HandleOf(window);
    // The id and layer stored here are what QxBaseWindow::CloseWindow uses to pick the matching
    // close operation; without the layer, a cached window would be looked up in the normal stack.
    window->m_wndID = static_cast<int>(wndId);
    window->SetPriorityType(layer);
    return window;
}

QxBaseWindow* QxUIWindowMgr::OpenHigh(QxWindowID wndId) {
    // A cached handle whose window is gone yields nullptr, so the window is then built anew and
    // its entry replaced.
    if (QxBaseWindow* cached = GetHighPriorityWindow(wndId)) {
        cached->object().SetActive(true);
        return cached;
    }
    engine::SceneObject* made =
        MakeFromTemplate(static_cast<int>(wndId), m_highPriorityWndRoot.Get());
    return Cache(made, m_highPriorityWndRoot.Get(), m_highPriorityWndDict, wndId,
                 QxBaseWindow::PriorityType::E_HIGH);
}

QxBaseWindow* QxUIWindowMgr::OpenLow(QxWindowID wndId) {
    if (QxBaseWindow* cached = GetLowPriorityWindow(wndId)) {
        cached->object().SetActive(true);
        return cached;
    }
    // Low windows come from UI bundles through QxResourceMgr instead of window templates. An id
    // without a bundle path, or an absent resource manager, gives nullptr here without a log
    // entry.
    std::string_view path = QxLowWindowBundlePath(static_cast<int32_t>(wndId));
    QxResourceMgr* resources = QxResourceMgr::GetInstance();
    if (path.empty() || resources == nullptr) {
        return nullptr;
    }
    engine::SceneObject* made = resources->CreateUIPrefab(path, m_lowPriorityWndRoot.Get());
    return Cache(made, m_lowPriorityWndRoot.Get(), m_lowPriorityWndDict, wndId,
                 QxBaseWindow::PriorityType::E_LOW);
}

}  // namespace core
