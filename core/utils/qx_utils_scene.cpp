#include <glm/gtc/quaternion.hpp>

#include "core/utils/qx_scene_object_utils.h"
#include "core/utils/qx_utils.h"
#include "engine/animation/legacy_animation.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"

namespace core {

namespace {

engine::SceneObject* FindActive(engine::SceneObject* object, std::string_view name) {
    if (!object->active_in_hierarchy()) {
        return nullptr;
    }
    if (object->name() == name) {
        return object;
    }
    for (engine::SceneObject* child : object->children()) {
        if (engine::SceneObject* found = FindActive(child, name)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void EnableOwn(engine::SceneObject* object, bool enabled) {
    if (object != nullptr) {
        if (T* component = object->GetComponent<T>()) {
            component->SetEnabled(enabled);
        }
    }
}

void EnableBoxesInActive(engine::SceneObject* object, bool enabled) {
    if (!object->active_in_hierarchy()) {
        return;
    }
    for (engine::BoxCollider* box : object->GetComponents<engine::BoxCollider>()) {
        box->SetEnabled(enabled);
    }
    for (engine::SceneObject* child : object->children()) {
        EnableBoxesInActive(child, enabled);
    }
}

void SetLayerInActive(engine::SceneObject* object, int layer) {
    object->SetLayer(layer);
    for (engine::SceneObject* child : object->children()) {
        if (child->active_in_hierarchy()) {
            SetLayerInActive(child, layer);
        }
    }
}

}  // namespace

void QxUtils::ActiveSceneObjects(const std::vector<engine::SceneObject*>& objects, bool active) {
    for (engine::SceneObject* object : objects) {
        QxSceneObjectUtils::SetActive(object, active);
    }
}

void QxUtils::ActiveSceneObject(engine::SceneObject* object, bool active) {
    QxSceneObjectUtils::SetActive(object, active);
}

engine::SceneObject* QxUtils::CreateSceneObject(std::string_view path,
                                                engine::SceneObject* parent) {
    engine::Scene* scene = parent != nullptr ? &parent->scene() : engine::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    engine::SceneObject* object = engine::Resources::Global().Instantiate(path, *scene, parent);
    if (object != nullptr) {
        object->transform().ResetLocal();
    }
    return object;
}

engine::SceneObject* QxUtils::InstantiateGo(engine::SceneObject* original,
                                            engine::SceneObject* parent) {
    engine::SceneObject* clone =
        engine::Instantiate(original, parent, engine::ComponentRegistry::Global());
    if (clone != nullptr) {
        clone->transform().SetLocalPosition(glm::vec3(0.0f));
        clone->transform().SetLocalScale(glm::vec3(1.0f));
        clone->SetActive(true);
    }
    return clone;
}

engine::SceneObject* QxUtils::GetTransform(engine::SceneObject* root, std::string_view name) {
    if (root == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* child : root->children()) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

engine::SceneObject* QxUtils::FindChildInTransform(engine::SceneObject* parent,
                                                   std::string_view name) {
    return parent != nullptr ? FindActive(parent, name) : nullptr;
}

void QxUtils::DestroyGo(engine::SceneObject* object) {
    QxSceneObjectUtils::Destroy(object);
}

void QxUtils::DestroyGoList(std::vector<engine::SceneObject*>& objects) {
    QxSceneObjectUtils::Destroy(objects);
    objects.clear();
}

void QxUtils::DestroyGoListImmediate(std::vector<engine::SceneObject*>& objects) {
    QxSceneObjectUtils::DestroyImmediate(objects);
    objects.clear();
}

void QxUtils::ClearChildObj(engine::SceneObject* parent) {
    if (parent != nullptr) {
        std::vector<engine::SceneObject*> children = parent->children();  // shrinks as we go
        QxSceneObjectUtils::Destroy(children);
    }
}

void QxUtils::SetLayer(engine::SceneObject* object, int layer) {
    if (object != nullptr) {
        SetLayerInActive(object, layer);
    }
}

void QxUtils::SetBoxColliderUsable(engine::SceneObject* object, bool usable) {
    EnableOwn<engine::BoxCollider>(object, usable);
}

void QxUtils::SetCapsuleColliderUsable(engine::SceneObject* object, bool usable) {
    EnableOwn<engine::CapsuleCollider>(object, usable);
}

void QxUtils::SetBoxCollidersUsableInChildren(engine::SceneObject* object, bool usable) {
    if (object != nullptr) {
        EnableBoxesInActive(object, usable);
    }
}

engine::LegacyAnimation* QxUtils::PlayAnimation(engine::SceneObject* object, std::string_view clip,
                                                bool loop) {
    if (object == nullptr) {
        return nullptr;
    }
    engine::LegacyAnimation* animation = object->GetComponentInChildren<engine::LegacyAnimation>();
    PlayAnimation(animation, clip, loop);
    return animation;
}

void QxUtils::PlayAnimation(engine::LegacyAnimation* animation, std::string_view clip, bool loop) {
    if (animation != nullptr) {
        animation->Play(clip, loop);
    }
}

float QxUtils::DirectionInspection(const engine::SceneObject* self,
                                   const engine::SceneObject* target) {
    if (self == nullptr || target == nullptr) {
        return 0.0f;
    }
    glm::vec3 to_target = target->transform().Position() - self->transform().Position();
    return glm::dot(self->transform().Forward(), to_target);
}

}  // namespace core
