/*
 * Keeps a renderer's material in one pointer plus a flag: material() swaps a shared one for a
 * private copy when first asked.
 */
#include "engine/render/renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    own_ = false;
}

Material& Renderer::material() {
    if (!own_) {
        shared_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
        own_ = true;
    }
    return *shared_;
}

}  // namespace engine
