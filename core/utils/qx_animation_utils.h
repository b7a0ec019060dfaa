#pragma once

#include <string_view>

namespace engine {
class LegacyAnimation;
class SceneObject;
}  // namespace engine

namespace core {

// Shortcuts for legacy clip components; missing components are no error. Main thread only.
class QxAnimationUtils {
  public:
    QxAnimationUtils() = delete;

    // Stops every clip and plays `name` from its start (looping with `loop`) when the component
    // has such a clip. Returns false only when `animation` is nullptr.
    static bool Play(engine::LegacyAnimation* animation, std::string_view name, bool loop);
    // The same with the object's own legacy animation; false when it has none.
    static bool Play(engine::SceneObject* object, std::string_view name, bool loop);
    static bool PlayOnce(engine::LegacyAnimation* animation, std::string_view name) {
        return Play(animation, name, false);
    }
    static bool PlayOnce(engine::SceneObject* object, std::string_view name) {
        return Play(object, name, false);
    }
    // True when the component exists and is playing the clip `name`.
    static bool IsPlaying(const engine::LegacyAnimation* animation, std::string_view name);
    static bool IsPlaying(const engine::SceneObject* object, std::string_view name);
};

}  // namespace core
