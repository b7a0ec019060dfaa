/*
 * Turns a scene object's position in the hierarchy into the name path an ObjectRef stores, and
 * tests whether text has that form.
 */
#include "engine/templates/object_ref.h"

#include <vector>

#include "engine/relative_path.h"

namespace engine {

std::string PathBelow(const SceneObject& root, const SceneObject& target) {
    std::vector<const SceneObject*> chain;
    const SceneObject* o = &target;
    for (; o != nullptr && o != &root; o = o->parent()) {
        chain.push_back(o);
    }
    if (o == nullptr) {
        return "";
    }
    if (chain.empty()) {
        return ".";
    }
    std::string path;
    // `chain` runs from `target` upwards, so for "Door/Wall" it holds Wall, Door and is read
    // backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name();
    }
    return path;
}

bool IsObjectRefPath(std::string_view path) {
    return path.empty() || path == "." || (IsSafeRelativePath(path) && path.back() != '/');
}

}  // namespace engine
