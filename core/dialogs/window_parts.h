#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"

namespace core {

// The descendant of `root` at `path` ("a/b"), as a handle; empty when there is none.
inline engine::Handle<engine::SceneObject> ChildOf(engine::SceneObject& root,
                                                   std::string_view path) {
    engine::SceneObject* part = root.FindChild(path);
    return part != nullptr ? part->handle() : engine::Handle<engine::SceneObject>();
}

// The T on the descendant of `root` at `path`; empty when either is missing.
template <class T>
engine::Handle<T> PartOf(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* part = root.FindChild(path);
    return engine::HandleOf(part != nullptr ? part->GetComponent<T>() : nullptr);
}

// The window argument at `index` when it holds a T; nullptr when there are fewer arguments or
// it holds another type. The pointer is good while `args` is.
template <class T>
const T* ArgAt(const std::vector<std::any>& args, std::size_t index) {
    return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}

// Sets the label's text; nothing when the label is missing.
inline void SetText(engine::ui::Label* label, std::string_view text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}
inline void SetText(const engine::Handle<engine::ui::Label>& label, std::string_view text) {
    SetText(label.Get(), text);
}
// The same with a whole number as its decimal text.
inline void SetText(engine::ui::Label* label, int32_t value) {
    SetText(label, std::to_string(value));
}
inline void SetText(const engine::Handle<engine::ui::Label>& label, int32_t value) {
    SetText(label.Get(), std::to_string(value));
}

// Shows or hides `object`; nothing when it is missing.
inline void SetShown(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}
// Shows or hides the object of a handle (an object, or a component's object); nothing when
// it is gone.
template <class T>
void SetShown(const engine::Handle<T>& part, bool shown) {
    if (T* p = part.Get()) {
        if constexpr (std::is_same_v<T, engine::SceneObject>) {
            p->SetActive(shown);
        } else {
            p->object().SetActive(shown);
        }
    }
}

// `value` in fixed notation with `decimals` digits after the point, locale-free ("2.5" for 2.5
// and 1 decimal).
std::string FixedText(float value, int decimals);

}  // namespace core
