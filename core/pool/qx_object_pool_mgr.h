#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "core/framework/mono_singleton.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
}

namespace core {

// Named pools of idle scene objects cloned from a template object. The idle objects live,
// inactive, under the manager's own object. A component on its own object, kept across scene
// loads, created on first GetInstance (MonoSingleton). Main thread only.
class QxObjectPoolMgr : public MonoSingleton<QxObjectPoolMgr> {
  public:
    static constexpr std::string_view kTypeName = "QxObjectPoolMgr";

    // Makes a pool of `count` inactive clones of `original`, each named `name`. Returns false
    // and changes nothing when the pool exists or `original` is nullptr.
    bool CreatePool(const std::string& name, const engine::SceneObject* original, int count);
    // Removes and returns the pool's first idle object, still inactive and under the manager's
    // object (the caller activates and places it); nullptr when the pool is missing or empty.
    // Objects destroyed while idle are skipped.
    engine::SceneObject* GetObject(std::string_view name);
    // Deactivates `object` and appends it to the pool (its parent is left as it is). Returns
    // false, leaving the object alone, when no such pool exists, `object` is nullptr or it is
    // idle in a pool already (logged: it would be handed out twice).
    bool ReturnObject(std::string_view name, engine::SceneObject* object);
    // Destroys every idle object of every pool, then removes the pools.
    void ClearAllPools();

  private:
    std::map<std::string, std::deque<engine::Handle<engine::SceneObject>>, std::less<>> m_poolDict;
};

}  // namespace core
