#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/render/material.h"

namespace engine {

// The base of what draws an object: one material. `shared_material` may be shared between
// renderers; `material()` is this renderer's own copy, made from the shared one on first use,
// so changing it changes this renderer only. Headless this is state only. Main thread only.
class Renderer : public Component {
  public:
    // The shared material (nullptr when none).
    const std::shared_ptr<Material>& shared_material() const { return shared_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material (a copy of the shared one, or a new one); valid while the
    // renderer lives.
    Material& material();
    // True once material() made this renderer's copy.
    bool HasOwnMaterial() const { return own_; }
    // What the renderer draws with, without making a copy: its own material once made, else the
    // shared one; nullptr when it has neither. For readers such as the screen.
    const Material* drawn_material() const { return shared_.get(); }

  private:
    std::shared_ptr<Material> shared_;
    bool own_ = false;
};

// Draws a mesh named by its resource path.
class MeshRenderer : public Renderer {
  public:
    std::string mesh;
};

// Draws a skinned mesh (a character model) named by its resource path.
class SkinnedMeshRenderer : public Renderer {
  public:
    std::string mesh;
};

// A text label placed in the world (the finish road's multipliers).
class TextLabel : public Component {
  public:
    std::string text;
    float font_size = 4;
    glm::vec4 color{1.0f};
};

}  // namespace engine
