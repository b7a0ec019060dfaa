#pragma once

#include <memory>

namespace core {

// The plain-object shape of a manager: `class M : public Singleton<M>`. The one instance is made
// with M's parameterless constructor on the first GetInstance and lives until Release (nothing
// in the game releases one). M may keep its constructor private and befriend Singleton<M>.
// Main thread only.
template <class T>
class Singleton {
  public:
    // Returns the instance, making it (and running its OnCreate once) on the first call. The
    // reference stays valid until Release.
    static T& GetInstance() { return GetInstance(false); }

    // Runs OnRemove of the instance and drops it; nothing when there is none. References from
    // GetInstance are dangling afterwards.
    static void Release() {
        if (m_staInstance) {
            std::unique_ptr<T> old = std::move(m_staInstance);
            static_cast<Singleton&>(*old).OnRemove();
        }
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  protected:
    Singleton() = default;
    virtual ~Singleton() = default;

    // Called once, right after the instance is made and before GetInstance returns it.
    virtual void OnCreate() {}
    // Called by Release before the instance is dropped.
    virtual void OnRemove() {}

    // With `create` true, releases a stored instance and makes a new one.
    static T& GetInstance(bool create) {
        if (!m_staInstance || create) {
            Release();
            m_staInstance.reset(new T());
            static_cast<Singleton&>(*m_staInstance).OnCreate();
        }
        return *m_staInstance;
    }

  private:
    static inline std::unique_ptr<T> m_staInstance;
};

}  // namespace core
