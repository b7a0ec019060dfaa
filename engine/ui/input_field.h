#pragma once

#include <string>
#include <string_view>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/pointer_target.h"

namespace engine::ui {

class Label;

// A text input: a click selects it, typed text is appended while it is selected (up to
// `character_limit` characters, 0 for none), Submit() reports the value. The label, when
// set, shows the value, or one "*" per character with `hide_value` (a password). Main thread
// only.
class InputField : public Component, public PointerTarget {
  public:
    Handle<Label> label;
    int character_limit = 0;
    bool hide_value = false;
    Callback<const std::string&> on_change;
    Callback<const std::string&> on_submit;

    // The selected field of the program, or nullptr.
    static InputField* Selected();

    const std::string& value() const { return value_; }
    // Replaces the value (cut at the limit); calls on_change when it changed.
    void SetValue(std::string_view value);
    bool selected() const { return Selected() == this; }
    void Select();
    // Appends to the selected field's value; false when no field is selected.
    static bool Type(std::string_view text);
    // Calls on_submit with the value and deselects the field.
    void Submit();

    void OnPointerClick(const PointerEvent&) override { Select(); }

    // What the label shows for the value.
    std::string Shown() const;

  private:
    void OnDisable() override;
    std::string value_;
};

}  // namespace engine::ui
