#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <vector>

#include "core/framework/singleton.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "play/state_machine/telegram.h"

// A small messaging layer beside the state machines: entities with ids, a registry of them and
// a dispatcher of immediate and delayed telegrams. Nothing in the game registers an entity or
// sends a message through it. Main thread only.
namespace play::MyStateMachine {

// An engine component that can receive telegrams once it has an id and is registered.
class BaseGameEntity : public engine::Component {
  public:
    // Gives this entity the next id of the class-wide counter (1 first) and raises the counter.
    void SetId() { mId = m_idCount++; }
    int64_t GetId() const { return mId; }
    // True when the entity handled the telegram; false by default.
    virtual bool HandleMessage(const Telegram& telegram) {
        (void)telegram;
        return false;
    }

  private:
    void Update() override {}

    int64_t mId = 0;
    static inline int64_t m_idCount = 1;
};

// The registered entities by id.
class EntityManager : public core::Singleton<EntityManager> {
  public:
    // Adds a live entity under its id. An id already present is refused with an engine-log
    // error, and a null or destroyed entity is ignored.
    void RegisterEntity(BaseGameEntity* entity);
    // Removes a live entity's id; nothing for a null or destroyed one.
    void RemoveEntity(BaseGameEntity* entity);
    // The entity registered under `id`, or nullptr when there is none or it is gone.
    BaseGameEntity* GetEntityFromId(int64_t id) const;

  private:
    friend class core::Singleton<EntityManager>;
    EntityManager() = default;
    std::map<int64_t, engine::Handle<BaseGameEntity>> mEntityList;
};

// Hands telegrams to their receivers, at once or when they are due on real time.
class EntityMessageDispatcher : public core::Singleton<EntityMessageDispatcher> {
  public:
    // Drops the message when the receiver is not registered. Otherwise, with `delay` <= 0 the
    // receiver handles it before this returns; else it is queued until real time since
    // start-up + `delay`.
    void DispatchMessage(float delay, int64_t sender, int64_t receiver, int32_t msgId,
                         std::any userData);
    // The entity's HandleMessage; with no entity the engine log gets an error.
    void Discharge(BaseGameEntity* entity, const Telegram& telegram);
    // Hands over, in queue order, every due telegram whose receiver is registered and alive,
    // and removes it; a due telegram whose receiver is missing stays queued.
    void DispatchDelayedMessages();
    size_t QueuedCount() const { return mPriorityQ.size(); }

  private:
    friend class core::Singleton<EntityMessageDispatcher>;
    EntityMessageDispatcher() = default;
    std::vector<Telegram> mPriorityQ;
};

// The component that sends delayed telegrams when they are due, every frame.
class EntityMessageManager : public engine::Component {
  public:
    // The manager that woke last and is not destroyed, or nullptr.
    static EntityMessageManager* Self() { return m_self.Get(); }
    static void SendMsg(int64_t sender, int64_t receiver, int32_t msgId, std::any userData);
    static void SendMsg(float delay, int64_t sender, int64_t receiver, int32_t msgId,
                        std::any userData);

  private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static inline engine::Handle<EntityMessageManager> m_self;
};

}  // namespace play::MyStateMachine
