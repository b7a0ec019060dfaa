/*
 * Finds a row's child widgets on waking and lets Init write one user's data into them.
 */
#include "screens/invite/invite_notes_item.h"

#include "engine/ui/label.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void InviteNotesItem::Awake() {
    CodeLabel = PartOf<engine::ui::Label>(object(), "CodeLabel");
    Bg = ChildOf(object(), "Bg");
    ActiveState = ChildOf(object(), "ActiveState");
    UnActiveState = ChildOf(object(), "UnActiveState");
}

void InviteNotesItem::Init(const std::string& user, bool isActive, int32_t index) {
    if (engine::ui::Label* label = CodeLabel.Get()) {
        label->SetText(user);
    }
    // Both marks are written on every call, so a row filled again drops its former state.
    SetShown(ActiveState.Get(), isActive);
    SetShown(UnActiveState.Get(), !isActive);
    SetShown(Bg.Get(), index % 2 != 0);
}

}  // namespace screens
