#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/anim/animation_base.h"
#include "engine/handle.h"

namespace engine {
class Renderer;
}

namespace core {

// Steps the main colour ("_Color") of its object's mesh renderer through colorArray,
// `changeTime` seconds of scaled time per colour, once or looping. Headless every renderer
// counts as visible, so isUnvisibleStop changes nothing here. Main thread only.
class AnimationColorChange : public AnimationBase {
  public:
    engine::Handle<engine::Renderer> m_renderer;
    std::vector<glm::vec4> colorArray{glm::vec4(1.0f)};
    float changeTime = 1;
    bool loop = false;
    bool isUnvisibleStop = true;
    bool m_isStart = false;
    int index = 0;
    float timeCount = 0;

    // Starts (or resumes) the cycle and shows the current colour.
    void BeginPlay() override;
    void Stop() override { m_isStart = false; }

  private:
    void Start() override;
    void Update() override;
    void Show(engine::Renderer& renderer, size_t i);
};

}  // namespace core
