/*
 * Routes telegrams between entities by id. A send looks the receiver up in EntityManager, then
 * either calls its HandleMessage at once or stores the telegram with an absolute due time. Stored
 * telegrams move only when an EntityMessageManager's Update drains the queue, so delayed sending
 * needs such a component in the scene. The registry and the queue are singletons shared by all
 * callers, and entities are held through handles that read as null once the object is gone.
 */
#include "play/state_machine/entity_messaging.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/scene.h"

namespace play::MyStateMachine {
namespace {

// Also turns away an entity whose destruction has begun, although its pointer is still valid.
bool Alive(const BaseGameEntity* entity) {
    return entity != nullptr && !entity->IsDestroying();
}

double RealTimeSinceStartup() {
    engine::Scene* scene = engine::Scene::Current();
    return scene != nullptr ? scene->clock().real_time_since_startup : 0.0;
}

}  // namespace

void EntityManager::RegisterEntity(BaseGameEntity* entity) {
    if (!Alive(entity)) {
        return;
    }
    const int64_t id = entity->GetId();
    // Only a live holder blocks the id; an entry whose entity is gone is overwritten below.
    // Entities that skipped SetId all carry id 0, so the second of them is refused while the first
    // lives.
    if (auto it = mEntityList.find(id); it != mEntityList.end() && it->second) {
        engine::log::Error("EntityManager: an entity with id " + std::to_string(id) +
                           " is already registered");
        return;
    }
    mEntityList.insert_or_assign(id, engine::HandleOf(entity));
}

void EntityManager::RemoveEntity(BaseGameEntity* entity) {
    if (Alive(entity)) {
        mEntityList.erase(entity->GetId());
    }
}

BaseGameEntity* EntityManager::GetEntityFromId(int64_t id) const {
    auto it = mEntityList.find(id);
    return it != mEntityList.end() ? it->second.Get() : nullptr;
}

void EntityMessageDispatcher::DispatchMessage(float delay, int64_t sender, int64_t receiver,
                                              int32_t msgId, std::any userData) {
    // Checked before the delay, so a delayed message to an unknown receiver is dropped now and not
    // queued.
    BaseGameEntity* entity = EntityManager::GetInstance().GetEntityFromId(receiver);
    if (entity == nullptr) {
        return;
    }
    Telegram telegram(delay, sender, receiver, msgId, std::move(userData));
    if (delay <= 0) {
        Discharge(entity, telegram);
        return;
    }
    // The delay becomes a point in time: sent at 12.0 with a delay of 1.5, the telegram is due at
    // 13.5.
    telegram.mDispatchTime = static_cast<float>(RealTimeSinceStartup() + delay);
    mPriorityQ.push_back(std::move(telegram));
}

void EntityMessageDispatcher::Discharge(BaseGameEntity* entity, const Telegram& telegram) {
    if (!Alive(entity)) {
        engine::log::Error("Discharge...param error..!");
        return;
    }
    entity->HandleMessage(telegram);
}

void EntityMessageDispatcher::DispatchDelayedMessages() {
    const double now = RealTimeSinceStartup();
    // Due telegrams leave the queue before they are handled, so a handler may send more.
    std::vector<Telegram> due;
    for (auto it = mPriorityQ.begin(); it != mPriorityQ.end();) {
        // Telegrams sit in sending order, not by due time, so the whole queue is scanned. One sent
        // with delay 5 and a later one with delay 1 go out in that order if both are due in the
        // same pass.
        if (it->mDispatchTime <= now + engine::kTimeEpsilon &&
            EntityManager::GetInstance().GetEntityFromId(it->mReceiver) != nullptr) {
            due.push_back(std::move(*it));
            it = mPriorityQ.erase(it);
        } else {
            ++it;
        }
    }
    for (const Telegram& telegram : due) {
        // The receiver is looked up again because an earlier handler in this loop may have removed
        // or destroyed it. Discharge then gets null and logs an error, and the telegram is lost,
        // having already left the queue.
        Discharge(EntityManager::GetInstance().GetEntityFromId(telegram.mReceiver), telegram);
    }
}

void EntityMessageManager::SendMsg(int64_t sender, int64_t receiver, int32_t msgId,
                                   std::any userData) {
    SendMsg(0.0f, sender, receiver, msgId, std::move(userData));
}

void EntityMessageManager::SendMsg(float delay, int64_t sender, int64_t receiver, int32_t msgId,
                                   std::any userData) {
    EntityMessageDispatcher::GetInstance().DispatchMessage(delay, sender, receiver, msgId,
                                                           std::move(userData));
}

void EntityMessageManager::Awake() {
    m_self = engine::HandleOf(this);
}

void EntityMessageManager::Update() {
    EntityMessageDispatcher::GetInstance().DispatchDelayedMessages();
}

void EntityMessageManager::OnDestroy() {
    // Destroying an older manager leaves a newer one in place; the handle is cleared only if it
    // refers to this object or to one already gone.
    if (m_self.Get() == this || m_self.IsGone()) {
        m_self = {};
    }
}

}  // namespace play::MyStateMachine
