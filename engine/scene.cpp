/*
 * Creates, finds, loads and destroys the objects of a scene. A destroy requested during a frame,
 * or while the target's own code runs, is queued as a handle, and RunDeferredDestroys later
 * resolves it. A load requested during a frame waits in its own queue; LoadNow calls Destroy on
 * the roots not kept, then runs the builder with wake hooks held back. The in_frame_ flag decides
 * between acting now and queuing, so the frame loop must keep it right.
 */
#include "engine/scene.h"

#include <string>

#include "engine/log.h"

namespace engine {
namespace {

Scene* g_current = nullptr;

// An inactive object is skipped with its whole subtree, as nothing below it can be active in the
// hierarchy.
SceneObject* FindActiveDepthFirst(const std::vector<SceneObject*>& objects, std::string_view name) {
    for (SceneObject* o : objects) {
        if (!o->active_in_hierarchy()) {
            continue;
        }
        if (o->name() == name) {
            return o;
        }
        if (SceneObject* found = FindActiveDepthFirst(o->children(), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Scene::Scene() {
    if (g_current == nullptr) {
        g_current = this;
    }
}

Scene::~Scene() {
    // Set first so that CreateObject refuses calls from destroy hooks; otherwise they could keep
    // adding roots to the loop below.
    tearing_down_scene_ = true;
    // Reads the front anew each time, since a hook may destroy other roots. The loop ends because
    // DestroyObjectNow takes the object out of roots_.
    while (!roots_.empty()) {
        DestroyObjectNow(roots_.front());
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

Scene* Scene::Current() {
    return g_current;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    if (tearing_down_scene_) {
        log::Error("CreateObject: the scene is being torn down; '" + name + "' not created");
        return nullptr;
    }
    if (parent != nullptr && (&parent->scene_ != this || parent->torn_down_)) {
        log::Error("CreateObject: the parent of '" + name +
                   "' is destroyed or in another scene; not created");
        return nullptr;
    }
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* object = owned.get();
    // Taken before the push, so it is the index the object gets in objects_.
    object->storage_index_ = objects_.size();
    objects_.push_back(std::move(owned));
    object->parent_ = parent;
    (parent != nullptr ? parent->children_ : roots_).push_back(object);
    // A new object is active itself, so only the parent matters: under an inactive parent it
    // starts inactive in the hierarchy.
    object->active_in_hierarchy_ = parent == nullptr || parent->active_in_hierarchy_;
    return object;
}

void Scene::Destroy(SceneObject* object) {
    if (object == nullptr || object->IsDestroying() || &object->scene_ != this) {
        return;
    }
    // Code of the target can run outside a frame too, for example a wake hook during a load; the
    // request then waits in the queue.
    if (!in_frame_ && !calls_.TouchesSubtree(object)) {
        DestroyObjectNow(object);
        return;
    }
    object->destroy_requested_ = true;
    destroy_queue_.push_back({object->handle(), {}});
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || component->IsDestroying() || &component->object_->scene_ != this) {
        return;
    }
    if (!in_frame_ && !calls_.IsRunning(component)) {
        DestroyComponentNow(component);
        return;
    }
    component->destroy_requested_ = true;
    // The component now counts as being destroyed, so cached look-ups that may hold it have to be
    // redone.
    ++hierarchy_version_;
    destroy_queue_.push_back({{}, component->handle()});
}

void Scene::DestroyImmediate(SceneObject* object) {
    // Tests torn_down_ and not IsDestroying, so an object already queued by Destroy can still be
    // destroyed at once.
    if (object == nullptr || object->torn_down_ || &object->scene_ != this) {
        return;
    }
    if (calls_.TouchesSubtree(object)) {
        log::Warning("DestroyImmediate: '" + object->name_ +
                     "' has a hook running; destroyed at the end of the frame instead");
        // An earlier Destroy may have queued it already; one request is enough.
        if (!object->destroy_requested_) {
            object->destroy_requested_ = true;
            destroy_queue_.push_back({object->handle(), {}});
        }
        return;
    }
    DestroyObjectNow(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (component == nullptr || component->torn_down_ || &component->object_->scene_ != this) {
        return;
    }
    if (calls_.IsRunning(component)) {
        log::Warning("DestroyImmediate: a component of '" + component->object_->name_ +
                     "' has a hook running; destroyed at the end of the frame instead");
        if (!component->destroy_requested_) {
            component->destroy_requested_ = true;
            ++hierarchy_version_;
            destroy_queue_.push_back({{}, component->handle()});
        }
        return;
    }
    DestroyComponentNow(component);
}

void Scene::RunDeferredDestroys() {
    // Index loop: OnDestroy may request further destroys, handled in this same pass.
    for (size_t i = 0; i < destroy_queue_.size(); ++i) {
        // Copied because a hook may append to the queue and move its elements.
        DestroyRequest request = destroy_queue_[i];
        // A target that went earlier, such as a child of an object destroyed in this pass,
        // resolves to null and is passed over.
        if (SceneObject* object = request.object.Get()) {
            DestroyObjectNow(object);
        } else if (Component* component = request.component.Get()) {
            DestroyComponentNow(component);
        }
    }
    destroy_queue_.clear();
}

void Scene::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr || object->IsDestroying()) {
        return;
    }
    // Only the root is marked, because LoadNow reads the flag on roots alone.
    SceneObject* root = object;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    root->kept_on_load_ = true;
}

void Scene::LoadScene(std::string name, SceneBuilder builder) {
    if (in_frame_) {
        pending_loads_.push_back({std::move(name), std::move(builder)});
        return;
    }
    LoadNow(std::move(name), std::move(builder));
}

void Scene::LoadNow(std::string name, SceneBuilder builder) {
    // Handles are collected first: destroying a root changes roots_, and its hooks may destroy
    // other roots in the list.
    std::vector<Handle<SceneObject>> unloaded;
    for (SceneObject* root : roots_) {
        if (!root->kept_on_load_) {
            unloaded.push_back(root->handle());
        }
    }
    for (const auto& h : unloaded) {
        Destroy(h.Get());
    }
    name_ = std::move(name);
    {
        // The batch closes before the deferred destroys below, so the held wake hooks run first,
        // even when the builder throws. Objects built before the exception stay in the scene.
        WakeBatch batch(*this);
        try {
            if (builder) {
                builder(*this);
            }
        } catch (const std::exception& e) {
            log::Error("LoadScene: building '" + name_ + "' failed: " + e.what());
        }
    }
    // Handles destroys that were queued because the target's code was running during the load,
    // without waiting for the next frame.
    if (!in_frame_) {
        RunDeferredDestroys();
    }
}

// A plain name matches at any depth, but the first part of a path must be a root: "a/b/c" looks
// for "b/c" below each active root "a". If the match under one root is missing or inactive, the
// next root of that name is tried.
SceneObject* Scene::Find(std::string_view name_or_path) const {
    size_t slash = name_or_path.find('/');
    if (slash == std::string_view::npos) {
        return FindActiveDepthFirst(roots_, name_or_path);
    }
    std::string_view root_name = name_or_path.substr(0, slash);
    std::string_view rest = name_or_path.substr(slash + 1);
    for (SceneObject* root : roots_) {
        if (root->name() != root_name || !root->active_in_hierarchy()) {
            continue;
        }
        if (SceneObject* found = root->FindChild(rest); found && found->active_in_hierarchy()) {
            return found;
        }
    }
    return nullptr;
}

Scene::WakeBatch::WakeBatch(Scene& scene) : scene_(scene) {
    ++scene_.wake_batch_depth_;
}

// Ending the batch is left to EndWakeBatch, so the scene must outlive the batch.
Scene::WakeBatch::~WakeBatch() {
    scene_.EndWakeBatch();
}

}  // namespace engine
