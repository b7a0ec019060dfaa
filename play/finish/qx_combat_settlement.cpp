/*
 * Builds a still row of finish segments and merges their surfaces into one object that is drawn as
 * a combined mesh. Awake has to come first, since it loads the template and its length, on which
 * the placing rests. Init then creates the segments and sets the wall, and ShowSegment merges the
 * surfaces before it shows the display. The merge destroys the surface objects it takes, while the
 * rest of each segment, such as its label, stays.
 */
#include "play/finish/qx_combat_settlement.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/combined_mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "play/finish/qx_finish_segment.h"

namespace play {

namespace {

constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

void QxCombatSettlement::Awake() {
    m_prefab =
        FinishSegmentGo.empty() ? nullptr : engine::Resources::Global().Load(FinishSegmentGo);
    m_segmentLength = m_prefab ? FinishSegmentLength(*m_prefab) : 0.0f;
}

void QxCombatSettlement::Init(int32_t lv) {
    CreateFinishSegment(lv);
}

void QxCombatSettlement::CreateFinishSegment(int32_t lv) {
    engine::SceneObject* display = DisPlayGo.Get();
    if (!m_prefab || display == nullptr) {
        return;
    }
    // Each position comes from the index, so a copy that cannot be made leaves a gap and does not
    // shift the later ones.
    for (int32_t index = 0; index < lv; ++index) {
        engine::SceneObject* copy = engine::Instantiate(*m_prefab, display->scene(), display,
                                                        engine::ComponentRegistry::Global());
        if (copy == nullptr) {
            continue;
        }
        copy->transform().SetLocalScale(glm::vec3(1.0f));
        copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        if (QxFinishSegment* segment = copy->GetComponent<QxFinishSegment>()) {
            segment->Init(index);
        }
        copy->transform().SetLocalPosition(
            glm::vec3(0.0f, 0.0f, m_segmentLength * static_cast<float>(index)));
    }
    if (engine::SceneObject* wall = FinishWall.Get()) {
        // For 5 segments of length 10 the last stands at z 40 and the wall at 45.
        wall->transform().SetLocalPosition(glm::vec3(
            0.0f, 0.0f, m_segmentLength * static_cast<float>(lv) - m_segmentLength / 2.0f));
    }
}

void QxCombatSettlement::ShowSegment() {
    // Merged while the display may still be hidden, so the separate surfaces need not be seen
    // first.
    RoadMeshCombine();
    if (engine::SceneObject* display = DisPlayGo.Get()) {
        display->SetActive(true);
    }
}

void QxCombatSettlement::RoadMeshCombine() {
    engine::SceneObject* display = DisPlayGo.Get();
    if (display == nullptr) {
        return;
    }
    // Takes world space into the display's own space. Multiplied by a surface's world matrix it
    // gives the surface's pose relative to the display, which is what the child "road" needs to
    // draw it in its old place.
    const glm::mat4 into_display = glm::inverse(display->transform().LocalToWorldMatrix());
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::CombinedMeshRenderer::SubMesh> entries;
    std::vector<engine::SceneObject*> merged;
    for (engine::MeshRenderer* renderer :
         display->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::SceneObject& object = renderer->object();
        // Applies to every renderer found, before the name test, so labels and other parts become
        // static too.
        object.SetStatic(true);
        if (object.name() != kSurfaceName) {
            continue;
        }
        materials.push_back(renderer->shared_material());
        if (!renderer->mesh.empty()) {
            entries.push_back(
                {renderer->mesh, into_display * object.transform().LocalToWorldMatrix()});
            merged.push_back(&object);
        }
    }
    // Done after the scan, so no object is destroyed while its renderers are still being visited.
    // Each is hidden first, so a destruction that takes effect later does not leave it drawn along
    // with the road.
    for (engine::SceneObject* object : merged) {
        object->SetActive(false);
        display->scene().Destroy(object);
    }
    engine::SceneObject* road = display->scene().CreateObject("road", display);
    // The identity pose is required: the sub-mesh matrices are relative to the display, and an
    // offset here would move the whole road.
    road->transform().SetLocalPosition(glm::vec3(0.0f));
    road->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    road->transform().SetLocalScale(glm::vec3(1.0f));
    road->SetStatic(true);
    auto* combined = road->AddComponent<engine::CombinedMeshRenderer>();
    combined->sub_meshes = std::move(entries);
    combined->materials = std::move(materials);
    if (combined->materials.size() > 1) {
        // Its own copy: the segments still alive share the template's material.
        auto& second = combined->materials[1];
        // An empty slot gets a new material, so the colour below has something to be set on.
        second = second ? std::make_shared<engine::Material>(*second)
                        : std::make_shared<engine::Material>();
        second->SetMainColor(kGreen);
    }
}

engine::SceneObject* QxCombatSettlement::GetTargetSettlement(int32_t lv) const {
    // The sign is tested before the cast, which would turn a negative number into a huge one. With
    // two entries, 0 and 1 are in range, and -1 and 2 are not.
    if (lv < 0 || static_cast<size_t>(lv) >= m_settlements.size()) {
        return nullptr;
    }
    return m_settlements[static_cast<size_t>(lv)].Get();
}

}  // namespace play
