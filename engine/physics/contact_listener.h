#pragma once

namespace engine {

class Collider;

// Implemented by a component that wants trigger contacts. A contact is delivered to every
// active and enabled ContactListener on the object of the collider's rigid body and, when the
// collider sits on another object, on the collider's own object. Called by the physics world
// after a fixed step, main thread only; `other` is valid for the call only.
class ContactListener {
  public:
    virtual ~ContactListener() = default;

    // A trigger contact began: one of the two colliders is a trigger.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    // A trigger contact ended. Not sent when either collider is destroyed or deactivated.
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace engine
