/*
 * Keeps one object's place in the scene tree and its list of components, and hands the
 * consequences to the Scene. The parent pointer and the sibling lists (a parent's children or the
 * scene's roots) describe the same tree and must change together. Changes of the active flag or
 * the parent end in Scene::RefreshActive, which runs the hooks; a new component is linked and
 * registered before the Scene may wake it.
 */
#include "engine/scene_object.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    life_.End();
}

bool SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        log::Error("SetLayer: layer " + std::to_string(layer) + " of '" + name_ +
                   "' is outside 0..31");
        return false;
    }
    layer_ = layer;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (torn_down_ || active_self_ == active) {
        return;
    }
    active_self_ = active;
    scene_.RefreshActive(this);
}

// Every refusal comes before the first change, so a false return leaves the tree as it was. Asking
// for the current parent succeeds at once, without reordering siblings or applying `mode`.
bool SceneObject::SetParent(SceneObject* parent, Reparent mode) {
    if (parent == parent_) {
        return true;
    }
    if (torn_down_ || (parent != nullptr && parent->torn_down_)) {
        log::Error("SetParent: '" + name_ + "' or its new parent is being destroyed");
        return false;
    }
    if (parent != nullptr && &parent->scene_ != &scene_) {
        log::Error("SetParent: '" + name_ + "' and its new parent are in different scenes");
        return false;
    }
    // The walk starts at the new parent itself, so parenting an object to itself is caught as well
    // as parenting it to a descendant.
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            log::Error("SetParent: '" + name_ + "' cannot become its own descendant");
            return false;
        }
    }
    // Read while still linked to the old parent, since the world pose depends on it.
    Transform::Pose pose = transform_.WorldPose();
    // Siblings() follows parent_: this call finds the old list, the one after the assignment the
    // new list.
    std::erase(Siblings(), this);
    parent_ = parent;
    Siblings().push_back(this);
    ++scene_.hierarchy_version_;
    transform_.Invalidate();
    if (mode == Reparent::KeepWorldPose) {
        transform_.SetWorldPose(pose);
    } else if (mode == Reparent::ResetLocalPose) {
        transform_.ResetLocal();
    }
    // The new parent may differ in activity from the old one, so hooks can run before this
    // returns.
    scene_.RefreshActive(this);
    return true;
}

std::vector<SceneObject*>& SceneObject::Siblings() {
    return parent_ != nullptr ? parent_->children_ : scene_.roots_;
}

const std::vector<SceneObject*>& SceneObject::Siblings() const {
    return parent_ != nullptr ? parent_->children_ : scene_.roots_;
}

size_t SceneObject::SiblingIndex() const {
    const auto& siblings = Siblings();
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) -
                               siblings.begin());
}

void SceneObject::SetSiblingIndex(size_t index) {
    auto& siblings = Siblings();
    std::erase(siblings, this);
    // Clamped after the removal, so `index` is the final place. With A, B, C, D, moving A to 2
    // gives B, C, A, D; moving it to 9 clamps to 3 and puts it last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// Takes one path part a round: "a/b" finds child "a", then looks for "b" under it. The first match
// is final, so a second child named "a" is not tried when the first has no "b".
SceneObject* SceneObject::FindChild(std::string_view name_or_path) const {
    const SceneObject* current = this;
    while (current != nullptr) {
        size_t slash = name_or_path.find('/');
        std::string_view part = name_or_path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : current->children_) {
            if (child->name_ == part) {
                next = child;
                break;
            }
        }
        if (slash == std::string_view::npos || next == nullptr) {
            return const_cast<SceneObject*>(next);
        }
        current = next;
        name_or_path.remove_prefix(slash + 1);
    }
    return nullptr;
}

std::vector<Component*> SceneObject::components() const {
    std::vector<Component*> all;
    all.reserve(components_.size());
    for (const auto& c : components_) {
        all.push_back(c.get());
    }
    return all;
}

bool SceneObject::CanAttach() const {
    if (IsDestroying()) {
        log::Error("AddComponent: '" + name_ + "' is destroyed; no component added");
        return false;
    }
    return true;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before Activate, which reads object_. On an inactive object the component stays asleep
    // until RefreshActive reaches it.
    raw->object_ = this;
    components_.push_back(std::move(component));
    ++scene_.hierarchy_version_;
    scene_.Register(raw);
    if (active_in_hierarchy_) {
        scene_.Activate(raw);
    }
}

}  // namespace engine
