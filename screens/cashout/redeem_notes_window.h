#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Grid;
class ScrollView;
}  // namespace engine::ui

namespace screens {

// The exchange history (window 10010, high layer): one row per saved exchange, newest first,
// rebuilt at every opening with the body back in place; the body slides out on closing.
// Widgets found when it wakes: BodyGo, and below it CloseBtn, OkBtn, NotesView (with its grid
// NotesGrid) and NotesItemPrefab, the hidden row. Main thread only.
class RedeemNotesWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> OkBtn;
    engine::Handle<engine::ui::ScrollView> NotesView;
    engine::Handle<engine::ui::Grid> NotesGrid;
    engine::Handle<engine::SceneObject> NotesItemPrefab;
    engine::Handle<engine::SceneObject> BodyGo;

    void Open(const core::QxWindowArgs& args) override;
    // Slides the body out, then closes.
    void OnClickClose(engine::SceneObject* go);

  private:
    void Awake() override;
};

}  // namespace screens
