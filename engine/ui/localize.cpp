/*
 * Copies the localized text of a key into the label on the same object, and repeats it in Update
 * only when the version or the key differs from the last one noted.
 */
#include "engine/ui/localize.h"

#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"

namespace engine::ui {

void Localize::Update() {
    if (seen_version_ != Localization::version() || shown_key_ != key) {
        Refresh();
    }
}

void Localize::Refresh() {
    // Noted even without a label or key, so Update does not retry on every call.
    seen_version_ = Localization::version();
    shown_key_ = key;
    if (Label* label = object().GetComponent<Label>(); label != nullptr && !key.empty()) {
        label->SetText(Localization::Get(key));
    }
}

}  // namespace engine::ui
