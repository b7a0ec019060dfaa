#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"

namespace core {

// The scene shape of a manager: a component placed in a scene, `class M : public
// SingletonMonoMgr<M>`. The newest M to wake is the registered one: when it wakes, the object
// of the M registered before is destroyed at once (deferred to the end of the frame while code
// of that object is running). Managers put their own wake work in OnAwake, which runs after
// the registration. Main thread only.
template <class T>
class SingletonMonoMgr : public engine::Component {
  public:
    // The registered instance, or nullptr before one has woken and after its object is
    // destroyed. Do not keep the pointer past the current call.
    static T* Instance() { return m_instance.Get(); }

  protected:
    SingletonMonoMgr() = default;

    // The manager's own wake work, after it has registered.
    virtual void OnAwake() {}

  private:
    void Awake() final {
        T* self = static_cast<T*>(this);
        if (T* older = m_instance.Get(); older != nullptr && older != self) {
            m_instance = {};
            older->scene().DestroyImmediate(&older->object());
        }
        m_instance = engine::HandleOf(self);
        OnAwake();
    }

    static inline engine::Handle<T> m_instance;
};

}  // namespace core
