#pragma once

#include <any>
#include <vector>

#include "core/windows/qx_window_id.h"
#include "engine/component.h"

namespace engine {
class SceneObject;
}

namespace core {

// The arguments a caller hands to a window when it opens it.
using QxWindowArgs = std::vector<std::any>;

// The base of every window: an engine component on the window's root object with the id and
// the layer the window manager gave it. Windows override Open to take their arguments.
// Main thread only.
class QxBaseWindow : public engine::Component {
  public:
    enum class PriorityType : int32_t { E_LOW = 0, E_NORMAL = 1, E_HIGH = 2 };

    int m_wndID = 0;
    PriorityType m_priorityType = PriorityType::E_NORMAL;

    // A notification from the window manager (`msgID` a QxWindowMsgType); empty here.
    virtual void MsgProc(int msgID, engine::SceneObject* userData);
    // Called after every create or re-show in the normal and high layers; empty here.
    virtual void Open(const QxWindowArgs& args);
    // Called when a normal window is closed one by one or covered; empty here.
    virtual void Close();
    // Click handler of a close button: CloseWindow().
    virtual void OnCloseBtnEvent(engine::SceneObject* go);
    // Click handler: broadcasts CST_UIWINDOW_CLOSE_ALL.
    virtual void OnBackToCityBtnEvent(engine::SceneObject* go);

    int WndID() const { return m_wndID; }
    void SetWndID(int id) { m_wndID = id; }
    void SetPriorityType(PriorityType type) { m_priorityType = type; }
    // Closes this window in its own layer (the normal one is destroyed at the end of the frame,
    // the others hidden).
    void CloseWindow();
};

}  // namespace core
