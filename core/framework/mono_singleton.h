#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace core {

// The component shape of a manager, made on first use:
// `class M : public MonoSingleton<M>` with `static constexpr std::string_view kTypeName = "M";`.
// GetInstance puts the one M on a new scene object named kTypeName; when that object is
// destroyed the next GetInstance makes a new one. Main thread only.
template <class T>
class MonoSingleton : public engine::Component {
  public:
    // Returns the live instance, or makes it: a new object named T::kTypeName in the scene of
    // `parent` (the current scene when `parent` is null) with a T attached, which wakes before
    // this returns. Without a parent the object is kept across scene loads; with one, it is
    // placed under `parent`. Returns nullptr (and logs an error) when there is no scene. The
    // pointer is valid until the instance's object is destroyed.
    static T* GetInstance(engine::SceneObject* parent = nullptr) {
        if (T* live = m_staInsntace.Get()) {
            return live;
        }
        engine::Scene* scene = parent != nullptr ? &parent->scene() : engine::Scene::Current();
        if (scene == nullptr) {
            engine::log::Error(std::string(T::kTypeName) + ": no scene to create it in");
            return nullptr;
        }
        engine::SceneObject* object = scene->CreateObject(std::string(T::kTypeName), parent);
        if (object == nullptr) {
            return nullptr;
        }
        if (parent == nullptr) {
            scene->DontDestroyOnLoad(object);
        }
        T* created = object->AddComponent<T>();
        m_staInsntace = engine::HandleOf(created);
        return created;
    }

    // Destroys the instance's object (at the end of the frame when called during one) and
    // forgets it; nothing when there is no live instance.
    static void Release() {
        if (T* live = m_staInsntace.Get()) {
            m_staInsntace = {};
            live->scene().Destroy(&live->object());
        }
    }

  protected:
    MonoSingleton() = default;

  private:
    // Reports gone by itself once the component is destroyed.
    static inline engine::Handle<T> m_staInsntace;
};

}  // namespace core
