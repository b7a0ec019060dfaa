#pragma once

#include "core/anim/animation_base.h"
#include "engine/handle.h"

namespace engine {
class Renderer;
}

namespace core {

// Plays a sprite sheet of USize columns and VSize rows on the "_MainTex" texture of its
// object's renderer: CostTime seconds (scaled) for all frames, left to right, top row first;
// once (stopping on the last frame) or looping. Main thread only.
class AnimationUVSpriteMovie : public AnimationBase {
  public:
    float CostTime = 1;
    bool IsLoop = false;
    int USize = 1;
    int VSize = 1;
    int m_curIndex = 0;
    float m_perFrameTime = 0;
    float m_curPassTime = 0;
    int m_sumFrame = 0;
    bool m_isStop = true;

    // Starts from frame 0, shown at once.
    void BeginPlay() override;
    void Stop() override { m_isStop = true; }

  private:
    void Start() override;
    void Update() override;
    void Reset();
    void ShowFrame(int i);

    engine::Handle<engine::Renderer> m_renderer;
};

}  // namespace core
