/*
 * Keeps a text value, mirrors it in a label and tracks the one selected field that typed text goes
 * to. Type appends through SetValue, so the limit, the label and on_change are handled in one
 * place.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/label.h"

namespace engine::ui {

namespace {
Handle<InputField>& SelectedField() {
    static Handle<InputField> selected;
    return selected;
}
}  // namespace

InputField* InputField::Selected() {
    return SelectedField().Get();
}

void InputField::SetValue(std::string_view value) {
    std::string next(value);
    if (character_limit > 0 && next.size() > static_cast<size_t>(character_limit)) {
        // Never cut a UTF-8 sequence in two.
        size_t cut = static_cast<size_t>(character_limit);
        // next[cut] is the first byte to go. If it continues a character, the cut steps back to
        // that character's first byte and drops it whole.
        while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        next.resize(cut);
    }
    if (next == value_) {
        return;
    }
    value_ = std::move(next);
    if (Label* l = label.Get()) {
        l->SetText(Shown());
    }
    on_change(value_);
}

std::string InputField::Shown() const {
    if (!hide_value) {
        return value_;
    }
    size_t characters = 0;
    for (const char c : value_) {
        // Counts only bytes that start a UTF-8 character, so a two-byte letter gives one star.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::string(characters, '*');
}

void InputField::Select() {
    SelectedField() = HandleOf(this);
}

bool InputField::Type(std::string_view text) {
    InputField* field = Selected();
    if (field == nullptr) {
        return false;
    }
    field->SetValue(field->value_ + std::string(text));
    return true;
}

void InputField::Submit() {
    // Deselecting before on_submit lets the handler select another field without that choice being
    // undone.
    if (selected()) {
        SelectedField() = {};
    }
    on_submit(value_);
}

void InputField::OnDisable() {
    // A disabled field must not go on receiving typed text; another field's selection is left
    // alone.
    if (selected()) {
        SelectedField() = {};
    }
}

}  // namespace engine::ui
