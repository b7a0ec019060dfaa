/*
 * Empties and fills the row containers of the list windows.
 */
#include "screens/common/screen_widgets.h"

#include <vector>

#include "core/utils/qx_utils.h"
#include "engine/scene.h"

namespace screens {

void ClearRows(engine::SceneObject* parent) {
    if (parent == nullptr) {
        return;
    }
    // Loops over a copy of the child list, so changes to the parent's children cannot disturb the
    // loop.
    for (engine::SceneObject* row : std::vector<engine::SceneObject*>(parent->children())) {
        row->SetActive(false);
        parent->scene().Destroy(row);
    }
}

engine::SceneObject* AddRow(engine::SceneObject* prefab, engine::SceneObject* parent) {
    if (prefab == nullptr || parent == nullptr) {
        return nullptr;
    }
    engine::SceneObject* row = core::QxUtils::InstantiateGo(prefab, parent);
    if (row != nullptr) {
        // The quaternion takes w first, so this is the identity, whatever rotation the template
        // has.
        row->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return row;
}

}  // namespace screens
