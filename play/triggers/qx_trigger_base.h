#pragma once

#include <glm/vec3.hpp>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "play/game_entity_type.h"

namespace engine {
class SceneObject;
}

namespace play {

// The component base of the track objects (obstacles, gates, items, walls, planks, doors and
// the markers): it tells its kind, starts its movement at the first GAME_START after it was
// built, and flies to the player during a burst. What a contact does is the player's business
// (its contact dispatch looks at EntityType). Main thread only.
//
// Engine hooks: when it wakes, OnAwake, then the GAME_START subscription; every frame, the
// flight step, then OnUpdate; when destroyed, DestroyObj (which also unsubscribes).
class QxTriggerBase : public engine::Component, public GameEntityType {
  public:
    using FlyCallback = engine::Callback<QxTriggerBase*>;

    // Flight to the player: the offset from the target decays by the frame time x this factor.
    static constexpr float kFlyFactor = 5.0f;
    // World distance to the target below which the flight has arrived.
    static constexpr float kFlyArrival = 0.1f;

    // True before the first GAME_START: movers do not move, gems do not spin.
    bool m_isPause = true;
    // Flying to the player in a burst.
    bool m_isFly = false;
    // Called with this trigger every frame while its flight is within kFlyArrival of the target
    // (the reactions destroy it at the first call).
    FlyCallback m_finishFlyBcak;

    bool IsFly() const { return m_isFly; }

    virtual void Reset() {}
    virtual void OnAwake() {}
    virtual void OnUpdate() {}
    // The object's own reaction when the player takes it; nothing in the base.
    virtual void Trigger() {}
    // Called by a related trigger (a switch opens its door); nothing in the base.
    virtual void RelatedHandle() {}
    // The movement that starts with the run; nothing in the base.
    virtual void StartAction() {}

    // The first call clears m_isPause and runs StartAction; later calls do nothing.
    void OnGameStart();
    // Starts the flight towards `target` (the player): the object stays where it is in the
    // hierarchy, so it is destroyed with its level, its colliders are switched off so that no
    // contact takes it a second time, and it keeps its offset from the target decaying towards
    // zero. `callback` is called as m_finishFlyBcak describes. A null target stops nothing and
    // starts nothing.
    void DoFly(FlyCallback callback, engine::SceneObject* target);
    // Destroys the trigger's object (at the end of the frame).
    void DestroyTri();

  protected:
    // Run when the object is destroyed; unsubscribes. Subclasses that override it call it.
    virtual void DestroyObj();

  private:
    void Awake() final;
    void Update() final;
    void OnDestroy() final;
    void FlyStep();

    engine::Handle<engine::SceneObject> m_flyTarget;
    glm::vec3 m_flyOffset{0.0f};  // from the target, in world axes
};

}  // namespace play
