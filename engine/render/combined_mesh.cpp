/*
 * Clamps an index into the material list; the empty check comes first because size() - 1 would
 * wrap around.
 */
#include "engine/render/combined_mesh.h"

#include <algorithm>

namespace engine {

const Material* CombinedMeshRenderer::MaterialOf(size_t index) const {
    if (materials.empty()) {
        return nullptr;
    }
    return materials[std::min(index, materials.size() - 1)].get();
}

}  // namespace engine
