#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/render/material.h"

namespace engine {

// Several meshes drawn as one object, as a mesh combine leaves them: each sub-mesh keeps its
// mesh (by its resource path) and where it stood, in this object's local space, and is drawn
// with the material of its index (the last material for sub-meshes past the list). Headless
// this is state only; the windowed front end draws it. Main thread only.
class CombinedMeshRenderer : public Component {
  public:
    struct SubMesh {
        std::string mesh;
        glm::mat4 local{1.0f};  // from the sub-mesh's own space into this object's
    };

    std::vector<SubMesh> sub_meshes;
    std::vector<std::shared_ptr<Material>> materials;

    // The material sub-mesh `index` is drawn with; nullptr when there are no materials.
    const Material* MaterialOf(size_t index) const;
};

}  // namespace engine
