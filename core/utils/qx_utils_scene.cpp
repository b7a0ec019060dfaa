/*
 * Carries out the scene-object shortcuts on top of the engine's scene, component and resource
 * calls. The public methods deal with missing objects first and then hand over to recursive
 * helpers in the unnamed namespace, which take a real object for granted. Those helpers walk in
 * two ways: the name search, the box switch and the layer change leave out inactive branches,
 * while the shader walk visits inactive objects as well. The shader methods all end in
 * ResetShader, and both screen-point methods end in the camera's own conversion.
 */
#include <glm/gtc/quaternion.hpp>

#include "core/utils/qx_scene_object_utils.h"
#include "core/utils/qx_utils.h"
#include "engine/animation/legacy_animation.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_lookup.h"
#include "engine/scene.h"
#include "engine/templates/asset_bundle.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "engine/ui/ui_camera.h"

namespace core {

std::shared_ptr<engine::AssetBundle> QxUtils::LoadAssetBundle(const std::string& path) {
    return engine::AssetBundle::LoadFromFile(path);
}

namespace {

// Depth first: an object is tested before its children, and one child's whole branch before the
// next sibling. With children B and X, where B also holds an X, the X below B is returned. An
// inactive object ends its branch, so a match beneath it is not found.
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

// The active test comes first, so an inactive starting object changes nothing, not even its own
// boxes. One object may carry several boxes, and each of them is switched.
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

void ResetShader(engine::Renderer& renderer) {
    if (const std::shared_ptr<engine::Material>& material = renderer.shared_material()) {
        // The material is held by shared pointer, so the new shader shows in everything else that
        // holds the same material. The lookup starts from the shader the material has now.
        material->SetShader(engine::FindShader(material->shader()));
    }
}

// Every renderer of kind R in the hierarchy, inactive objects included.
template <class R>
void ResetShadersBelow(engine::SceneObject& object) {
    for (R* renderer : object.GetComponents<R>()) {
        ResetShader(*renderer);
    }
    for (engine::SceneObject* child : object.children()) {
        ResetShadersBelow<R>(*child);
    }
}

// The starting object gets the layer without an active test; only its descendants are tested. A
// caller can therefore set the layer of an object that is switched off.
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
    // A parent decides the scene, so the new object lands in the same one; the current scene
    // serves only when no parent is given.
    engine::Scene* scene = parent != nullptr ? &parent->scene() : engine::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    engine::SceneObject* object = engine::Resources::Global().Instantiate(path, *scene, parent);
    if (object != nullptr) {
        // Replaces whatever local placement the template brought along, so the object sits exactly
        // on its parent's origin.
        object->transform().ResetLocal();
    }
    return object;
}

engine::SceneObject* QxUtils::InstantiateGo(engine::SceneObject* original,
                                            engine::SceneObject* parent) {
    engine::SceneObject* clone =
        engine::Instantiate(original, parent, engine::ComponentRegistry::Global());
    if (clone != nullptr) {
        // Position and scale are set but rotation is not touched here, unlike CreateSceneObject,
        // so the clone keeps the rotation that Instantiate gave it.
        clone->transform().SetLocalPosition(glm::vec3(0.0f));
        clone->transform().SetLocalScale(glm::vec3(1.0f));
        // Done whatever the state of the original, so an inactive object can serve as the pattern
        // for visible clones. It comes after the placement, so the clone is already in position
        // when this call switches it on.
        clone->SetActive(true);
    }
    return clone;
}

engine::SceneObject* QxUtils::GetTransform(engine::SceneObject* root, std::string_view name) {
    if (root == nullptr) {
        return nullptr;
    }
    // Looks one level down and takes inactive children too, whereas FindChildInTransform goes
    // deeper, tests the starting object itself and skips inactive ones.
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
    // The caller's list is emptied so that no pointers to destroyed objects stay behind in it.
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
    // The search may find no animation; the overload accepts a null component, so no test is
    // needed before the call.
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
    // The vector is not normalised, so the result grows with distance and is no cosine: a forward
    // of (0, 0, 1) and a target offset of (3, 0, 5) give 5. Compare its sign, or normalise before
    // comparing it with an angle limit.
    glm::vec3 to_target = target->transform().Position() - self->transform().Position();
    return glm::dot(self->transform().Forward(), to_target);
}

void QxUtils::RendererResetShaders(engine::SceneObject* object) {
    if (object != nullptr) {
        ResetShadersBelow<engine::Renderer>(*object);
    }
}

void QxUtils::MeshRendererResetMaterialsInChrildren(engine::SceneObject* object) {
    if (object != nullptr) {
        ResetShadersBelow<engine::MeshRenderer>(*object);
    }
}

void QxUtils::MeshRendererResetMaterials(engine::MeshRenderer* renderer) {
    if (renderer != nullptr) {
        ResetShader(*renderer);
    }
}

void QxUtils::MeshRendererResetMaterials(engine::SceneObject* object) {
    if (object != nullptr) {
        MeshRendererResetMaterials(object->GetComponent<engine::MeshRenderer>());
    }
}

glm::vec3 QxUtils::GetScreenPos(const engine::SceneObject* object) {
    if (object == nullptr) {
        // Takes the path without a camera on purpose, so a missing object logs the same error and
        // gives the same zero vector as a missing camera.
        return GetScreenPos(nullptr, glm::vec3(0));
    }
    const engine::SceneObject* root = object;
    // Climbs to the topmost ancestor first, because the camera may sit in a different branch from
    // the object.
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    return GetScreenPos(root->GetComponentInChildren<engine::ui::UiCamera>(true),
                        object->transform().Position());
}

glm::vec3 QxUtils::GetScreenPos(const engine::ui::UiCamera* camera, const glm::vec3& world) {
    if (camera == nullptr) {
        engine::log::Error("GetScreenPos, can not find the camera");
        return glm::vec3(0);
    }
    return camera->WorldToScreenPoint(world);
}

}  // namespace core
