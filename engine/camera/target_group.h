#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class CameraRig;
class SceneObject;

// A camera target made of several objects: before each brain update it moves to the weighted
// average position of its live members (staying put without any). Its rotation is the game's
// to set through its transform. Main thread only.
class TargetGroup : public Component {
  public:
    struct Member {
        Handle<SceneObject> target;
        float weight = 1;
        float radius = 1;
    };

    // Adds `target` (nullptr ignored; a member already present gets the new values).
    void AddMember(SceneObject* target, float weight = 1, float radius = 1);
    void RemoveMember(SceneObject* target);
    void ClearMembers() { members_.clear(); }
    const std::vector<Member>& members() const { return members_; }
    // Moves the group to its members' weighted average position.
    void UpdatePosition();

  private:
    void OnEnable() final;
    void OnDisable() final;

    friend class CameraRig;
    std::shared_ptr<CameraRig> rig_;
    std::vector<Member> members_;
};

}  // namespace engine
