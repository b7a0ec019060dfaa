#include "screens/common/find_widget.h"

namespace screens {

engine::SceneObject* FindWidget(const engine::SceneObject& root, std::string_view name) {
    for (engine::SceneObject* child : root.children()) {
        if (child->name() == name) {
            return child;
        }
        if (engine::SceneObject* below = FindWidget(*child, name)) {
            return below;
        }
    }
    return nullptr;
}

}  // namespace screens
