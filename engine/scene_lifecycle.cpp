// Component lifecycle of a Scene: wake, enable, start, disable and destruction.
#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Handles instead of pointers, because a hook run on one component may destroy another before the
// caller reaches it; callers resolve each handle again and skip null.
std::vector<Handle<Component>> ComponentHandles(const SceneObject& object) {
    std::vector<Handle<Component>> handles;
    for (Component* c : object.components()) {
        handles.push_back(c->handle());
    }
    return handles;
}

// Pre-order: an object comes before its descendants. DestroyObjectNow runs hooks in this order and
// frees in the reverse one.
void CollectSubtree(SceneObject* object, std::vector<Handle<SceneObject>>& out) {
    out.push_back(object->handle());
    for (SceneObject* child : object->children()) {
        CollectSubtree(child, out);
    }
}

}  // namespace

// The index goes into the phase lists as well, so a destroyed component leaves a null slot in
// registry_ instead of shifting the others.
void Scene::Register(Component* component) {
    component->registry_index_ = registry_.size();
    registry_.push_back(component);
    for (std::vector<size_t>& slots : phase_slots_) {
        slots.push_back(component->registry_index_);
    }
}

void Scene::Activate(Component* c) {
    if (c->torn_down_) {
        return;
    }
    // Inside a batch the whole activation waits, OnEnable included; EndWakeBatch calls back here
    // once the outermost batch closes.
    if (wake_batch_depth_ > 0) {
        pending_wakes_.push_back(c->handle());
        return;
    }
    if (!c->awake_) {
        // Set before the hook, so that an Activate reached from within Awake cannot run Awake
        // twice.
        c->awake_ = true;
        CallHook(c, "Awake", &Component::Awake);
    }
    // Awake may have disabled, deactivated or destroyed it; its memory is still ours here.
    if (c->enabled_ && !c->enable_notified_ && !c->torn_down_ && c->object_->active_in_hierarchy_) {
        c->enable_notified_ = true;
        CallHook(c, "OnEnable", &Component::OnEnable);
        ScheduleStart(c);
    }
}

void Scene::Deactivate(Component* c) {
    // enable_notified_ pairs the hooks: OnDisable runs only after an OnEnable that has not been
    // answered yet.
    if (c->enable_notified_) {
        c->enable_notified_ = false;
        CallHook(c, "OnDisable", &Component::OnDisable);
    }
}

void Scene::ScheduleStart(Component* c) {
    if (!c->started_ && !c->start_scheduled_) {
        c->start_scheduled_ = true;
        pending_starts_.push_back(c->handle());
    }
}

void Scene::RunPendingStarts() {
    // Index loop: a Start may add components whose Start then runs in this same pass.
    for (size_t i = 0; i < pending_starts_.size(); ++i) {
        // Resolved into a local first, since Start may grow pending_starts_ and move its elements.
        Component* c = pending_starts_[i].Get();
        if (c == nullptr || c->started_ || c->torn_down_) {
            continue;
        }
        // Cleared even when the component is disabled now and misses its Start: its next OnEnable
        // can then queue it again through ScheduleStart.
        c->start_scheduled_ = false;
        if (c->enable_notified_) {
            c->started_ = true;
            CallHook(c, "Start", &Component::Start);
        }
    }
    pending_starts_.clear();
}

void Scene::EndWakeBatch() {
    if (--wake_batch_depth_ > 0) {
        return;
    }
    // Taken out first, because hooks run below may open a batch of their own and append to
    // pending_wakes_. A component queued twice is harmless: Activate checks awake_ and
    // enable_notified_.
    std::vector<Handle<Component>> batch = std::move(pending_wakes_);
    pending_wakes_.clear();
    for (const auto& h : batch) {
        Component* c = h.Get();
        if (c != nullptr && c->object_->active_in_hierarchy_) {
            Activate(c);
        }
    }
}

void Scene::RefreshActive(SceneObject* object) {
    bool now = object->active_self_ &&
               (object->parent_ == nullptr || object->parent_->active_in_hierarchy_);
    // An unchanged result ends the walk here. Switching active_self_ under an inactive parent, for
    // example, gives false both before and after, so no hook runs.
    if (now == object->active_in_hierarchy_) {
        return;
    }
    object->active_in_hierarchy_ = now;
    for (const auto& h : ComponentHandles(*object)) {
        Component* c = h.Get();
        if (c == nullptr || object->active_in_hierarchy_ != now) {
            continue;  // gone, or a hook has flipped the object again
        }
        if (now) {
            Activate(c);
        } else {
            Deactivate(c);
            if (c->routine_count_ > 0) {
                routines_.StopAll(*c);
            }
        }
    }
    std::vector<Handle<SceneObject>> children;
    for (SceneObject* child : object->children_) {
        children.push_back(child->handle());
    }
    for (const auto& h : children) {
        // A hook may have moved the child elsewhere; SetParent has then refreshed it under its new
        // parent.
        if (SceneObject* child = h.Get(); child != nullptr && child->parent_ == object) {
            RefreshActive(child);
        }
    }
}

void Scene::TearDown(Component* c) {
    if (c->torn_down_) {
        return;
    }
    // Set before the hooks, which also stops a second TearDown requested from inside them.
    c->torn_down_ = true;  // from here on it refuses routines and re-enabling
    ++hierarchy_version_;
    Deactivate(c);
    if (c->routine_count_ > 0) {
        routines_.StopAll(*c);
    }
    // A component that never woke, say on an object that was never active, gets no OnDestroy.
    if (c->awake_) {
        CallHook(c, "OnDestroy", &Component::OnDestroy);
    }
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->torn_down_) {
        return;
    }
    TearDown(c);
    SceneObject* object = c->object_;
    registry_[c->registry_index_] = nullptr;
    ++registry_holes_;
    auto it = std::find_if(object->components_.begin(), object->components_.end(),
                           [&](const auto& owned) { return owned.get() == c; });
    // Ownership moves to a local, so the component is already out of the object's list and its
    // life ended when its destructor runs on return.
    std::unique_ptr<Component> owned = std::move(*it);
    object->components_.erase(it);
    owned->life_.End();
}

void Scene::DestroyObjectNow(SceneObject* object) {
    if (object->torn_down_) {
        return;
    }
    std::vector<Handle<SceneObject>> subtree;
    CollectSubtree(object, subtree);
    for (const auto& h : subtree) {
        h.Get()->torn_down_ = true;  // frozen: no children, components or parent changes
    }
    for (const auto& h : subtree) {
        if (SceneObject* o = h.Get()) {
            for (const auto& ch : ComponentHandles(*o)) {
                if (Component* c = ch.Get()) {
                    TearDown(c);
                }
            }
        }
    }
    // Must precede clearing parent_, which Siblings() uses to pick the list. The descendants need
    // no unlinking, as their parents go with them.
    std::erase(object->Siblings(), object);
    object->parent_ = nullptr;
    ++hierarchy_version_;
    object->transform_.Invalidate();
    // Backwards through the pre-order list, so children are freed before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = it->Get();
        if (o == nullptr) {
            continue;
        }
        while (!o->components_.empty()) {
            std::unique_ptr<Component> owned = std::move(o->components_.back());
            o->components_.pop_back();
            registry_[owned->registry_index_] = nullptr;
            ++registry_holes_;
            owned->life_.End();
        }
        // Swap and pop: removing slot 1 of 5 moves the object in slot 4 to slot 1 and sets its
        // storage_index_ to 1. For the last slot the swap changes nothing.
        size_t index = o->storage_index_;
        std::swap(objects_[index], objects_.back());
        objects_[index]->storage_index_ = index;
        objects_.pop_back();  // frees `o`
    }
}

}  // namespace engine
