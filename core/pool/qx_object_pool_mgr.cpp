/*
 * Keeps handles to idle scene objects in one deque per pool name. CreatePool fills a deque with
 * inactive clones, GetObject takes from the front and ReturnObject appends to the back, so objects
 * are reused first in, first out. An object that has been handed out is not tracked here, so
 * ClearAllPools does not reach it.
 */
#include "core/pool/qx_object_pool_mgr.h"

#include "core/utils/qx_scene_object_utils.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"

namespace core {

bool QxObjectPoolMgr::CreatePool(const std::string& name, const engine::SceneObject* original,
                                 int count) {
    if (original == nullptr || m_poolDict.contains(name)) {
        return false;
    }
    // The entry exists before any clone is made, so a count of 0 or a failed first clone still
    // leaves an empty pool, and a later CreatePool with that name returns false.
    auto& pool = m_poolDict[name];
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* clone =
            engine::Instantiate(original, &object(), engine::ComponentRegistry::Global());
        if (clone == nullptr) {
            break;
        }
        clone->SetName(name);
        clone->SetActive(false);
        pool.push_back(clone->handle());
    }
    return true;
}

engine::SceneObject* QxObjectPoolMgr::GetObject(std::string_view name) {
    auto found = m_poolDict.find(name);
    if (found == m_poolDict.end()) {
        return nullptr;
    }
    auto& pool = found->second;
    // Dead handles are dropped on the way: with two destroyed objects ahead of a live one, a
    // single call removes three entries and returns the third.
    while (!pool.empty()) {
        engine::SceneObject* idle = pool.front().Get();
        pool.pop_front();
        if (idle != nullptr && !idle->IsDestroying()) {
            return idle;
        }
    }
    return nullptr;
}

bool QxObjectPoolMgr::ReturnObject(std::string_view name, engine::SceneObject* object) {
    auto found = m_poolDict.find(name);
    if (found == m_poolDict.end() || object == nullptr) {
        return false;
    }
    // An object handed back twice would be handed out twice.
    for (const auto& [pool_name, pool] : m_poolDict) {
        for (const auto& idle : pool) {
            if (idle.Get() == object) {
                engine::log::Error("object pool: '" + object->name() + "' is idle in pool '" +
                                   pool_name + "' already; not taken back again");
                return false;
            }
        }
    }
    object->SetActive(false);
    found->second.push_back(object->handle());
    return true;
}

void QxObjectPoolMgr::ClearAllPools() {
    for (auto& [name, pool] : m_poolDict) {
        for (const auto& idle : pool) {
            QxSceneObjectUtils::Destroy(idle.Get());
        }
    }
    m_poolDict.clear();
}

}  // namespace core
